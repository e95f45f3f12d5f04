/*
 * Offers the two quote sources as combo items whose data are the keys today and legacy. The
 * starting item comes from the command-line choice when one is given, else from the remembered
 * setting, and defaults to today.
 */
#include "app/source_choice.h"

#include <QSettings>

namespace {

const char* const sourceSetting = "source";

QString keyOf(QuoteSource source)
{
    return source == QuoteSource::Today ? QStringLiteral("today") : QStringLiteral("legacy");
}

}  // namespace

SourceChoice::SourceChoice(std::optional<QuoteSource> given, QWidget* parent) : QComboBox(parent)
{
    addItem("證交所", keyOf(QuoteSource::Today));
    addItem("舊版網頁", keyOf(QuoteSource::Legacy));
    const QString chosen = given ? keyOf(*given) : QSettings().value(sourceSetting, keyOf(QuoteSource::Today)).toString();
    // An unknown stored key makes findData return -1, so index 0 is chosen.
    setCurrentIndex(std::max(findData(chosen), 0));
    connect(this, &QComboBox::activated, this, [this] { QSettings().setValue(sourceSetting, currentData()); });
}

QuoteSource SourceChoice::source() const
{
    return currentData().toString() == keyOf(QuoteSource::Legacy) ? QuoteSource::Legacy : QuoteSource::Today;
}
