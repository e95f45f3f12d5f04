#pragma once

#include "grid/grid_bars.h"
#include "grid/grid_model.h"
#include "grid/grid_view.h"
#include "grid/group_panel.h"

#include <QWidget>

namespace grid {

// The banded grid: the group panel, the band captions over the column
// headers, the rows, and the footer.
class DBGrid : public QWidget {
    Q_OBJECT

public:
    DBGrid(tables::Table& table, std::vector<GridColumn> columns, std::vector<QString> bandCaptions,
           std::vector<int> groupFields, QWidget* parent = nullptr);

    GridModel* model() const { return m_model; }
    GridView* view() const { return m_view; }
    GroupPanel* groupPanel() const { return m_groupPanel; }
    BandBar* bandBar() const { return m_bandBar; }
    FooterBar* footerBar() const { return m_footerBar; }

private:
    GridModel* m_model;
    GridView* m_view;
    GroupPanel* m_groupPanel;
    BandBar* m_bandBar;
    FooterBar* m_footerBar;
};

}  // namespace grid
