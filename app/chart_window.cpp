/*
 * Moves the price chart between its tab and a top-level window whose geometry is kept in QSettings
 * under one key. The constructor puts the chart in the tab's layout, above a hidden note whose
 * button closes the window. open reparents the chart into the window and shows the note;
 * closeEvent puts the chart back in the tab. Geometry is saved on each close and, when still open,
 * on destruction.
 */
#include "app/chart_window.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString geometryKey = QStringLiteral("chart/window");

}  // namespace

ChartWindow::ChartWindow(chart::PriceChart* chart, QWidget* page, QWidget* owner)
    : QWidget(owner, Qt::Window), m_chart(chart), m_page(page), m_away(new QWidget(page))
{
    setWindowTitle("走勢圖");
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(chart);
    pageLayout->addWidget(m_away);
    auto* awayLayout = new QVBoxLayout(m_away);
    awayLayout->addStretch();
    awayLayout->addWidget(new QLabel("走勢圖已在獨立視窗中開啟。", m_away), 0, Qt::AlignHCenter);
    auto* back = new QPushButton("收回走勢圖", m_away);
    awayLayout->addWidget(back, 0, Qt::AlignHCenter);
    awayLayout->addStretch();
    m_away->hide();
    connect(back, &QPushButton::clicked, this, &QWidget::close);
    connect(chart, &chart::PriceChart::windowRequested, this, &ChartWindow::open);
    resize(1000, 620);
    // With nothing saved yet, the restore fails and the 1000 by 620 size stays.
    restoreGeometry(QSettings().value(geometryKey).toByteArray());
}

// The window goes with its owner, closed or not: where it was is kept either way.
ChartWindow::~ChartWindow()
{
    if (isVisible())
        saveGeometry();
}

void ChartWindow::open()
{
    // Opening an open window only raises and focuses it; opened is emitted once per actual
    // opening.
    if (!isVisible()) {
        layout()->addWidget(m_chart);
        m_chart->windowButton->hide();
        m_away->show();
        show();
        emit opened();
    }
    raise();
    activateWindow();
    m_chart->setFocus();
}

void ChartWindow::closeEvent(QCloseEvent* event)
{
    saveGeometry();
    m_away->hide();
    m_page->layout()->addWidget(m_chart);
    m_chart->windowButton->show();
    QWidget::closeEvent(event);
}

void ChartWindow::saveGeometry() const
{
    QSettings().setValue(geometryKey, QWidget::saveGeometry());
}
