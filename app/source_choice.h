#pragma once

#include "app/program_options.h"

#include <QComboBox>

#include <optional>

// Where RUN collects: "證交所" (today's exchanges) or "舊版網頁" (the old
// quote page). The choice is remembered between runs; one given on the
// command line wins for that run and is not remembered.
class SourceChoice : public QComboBox {
    Q_OBJECT

public:
    SourceChoice(std::optional<QuoteSource> given, QWidget* parent);

    QuoteSource source() const;
};
