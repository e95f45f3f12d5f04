#pragma once

#include "grid/grid_view.h"

#include <QWidget>

namespace grid {

// A strip above or below the grid's rows that lines its texts up with the
// columns, following them as they resize and as the view scrolls sideways.
class ColumnStrip : public QWidget {
    Q_OBJECT

public:
    ColumnStrip(GridView* view, QWidget* parent);

protected:
    // The x range of a column, in this strip's coordinates.
    QRect columnRect(int column) const;
    GridView* view() const { return m_view; }

private:
    GridView* m_view;
};

// The band captions over the column headers.
class BandBar : public ColumnStrip {
    Q_OBJECT

public:
    BandBar(GridView* view, std::vector<QString> bandCaptions, QWidget* parent = nullptr);
    QString bandCaption(int band) const { return m_captions[band]; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QString> m_captions;
};

// The count and the sums under the rows. A value wider than its cell ends
// in "…" and shows whole in the cell's tool tip.
class FooterBar : public ColumnStrip {
    Q_OBJECT

public:
    explicit FooterBar(GridView* view, QWidget* parent = nullptr);

    // The text painted in a column's cell.
    QString shownText(int column) const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect cellRect(int column) const;
};

}  // namespace grid
