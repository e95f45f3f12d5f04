#pragma once

#include "grid/grid_model.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace grid {

// The panel above the grid's headers with a button per group column: a
// column header dropped on it groups by that column as well, a button
// dragged off it ends that grouping.
class GroupPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* columnMimeType = "application/x-project1-grid-column";

    explicit GroupPanel(GridModel* model, QWidget* parent = nullptr);

    QStringList buttonCaptions() const;
    void groupByColumn(int column);
    void ungroup(int level);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void showButtons();

    GridModel* m_model;
    QHBoxLayout* m_layout;
    QLabel* m_hint;
};

}  // namespace grid
