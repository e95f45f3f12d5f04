#pragma once

#include <QWidget>

// A horizontal bar under a panel: dragging it changes the panel's height;
// a click on the hot zone in its middle collapses the panel, and the next
// click restores its former height.
class SplitterBar : public QWidget {
    Q_OBJECT

public:
    SplitterBar(QWidget* panel, QWidget* parent = nullptr);

    QRect hotZone() const;
    void toggleCollapsed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_panel;
    int m_restoredHeight = 0;  // the panel's height before it collapsed
    int m_pressY = -1;
    int m_pressHeight = 0;
    bool m_dragged = false;
};
