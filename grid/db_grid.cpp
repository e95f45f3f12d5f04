/*
 * Builds the grid widget over one GridModel, which the view and group panel share. The band and
 * footer strips follow the view, and all are stacked with no margins or spacing; the rows take any
 * spare height.
 */
#include "grid/db_grid.h"

#include <QVBoxLayout>

namespace grid {

DBGrid::DBGrid(tables::Table& table, std::vector<GridColumn> columns, std::vector<QString> bandCaptions,
               std::vector<int> groupFields, QWidget* parent)
    : QWidget(parent), m_model(new GridModel(table, std::move(columns), std::move(groupFields), this))
{
    m_view = new GridView(m_model, this);
    m_groupPanel = new GroupPanel(m_model, this);
    m_bandBar = new BandBar(m_view, std::move(bandCaptions), this);
    m_footerBar = new FooterBar(m_view, this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupPanel);
    layout->addWidget(m_bandBar);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footerBar);
}

}  // namespace grid
