/*
 * Builds a fixed-height band holding a tool bar widget with a tight horizontal layout, and flat
 * buttons that are appended to that layout.
 */
#include "app/tool_band.h"

#include <QHBoxLayout>

QFont pixelFont(const QString& family, int pixels, bool bold)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QFrame* toolBand(QWidget* parent, QWidget*& toolBar)
{
    auto* band = new QFrame(parent);
    band->setFrameShape(QFrame::NoFrame);
    band->setFixedHeight(32);
    toolBar = new QWidget(band);
    auto* layout = new QHBoxLayout(band);
    // 32 pixels less 4 above and 4 below leaves 24, the height flatButton gives each button.
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(toolBar);
    auto* buttons = new QHBoxLayout(toolBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    return band;
}

QToolButton* flatButton(QWidget* toolBar, const QString& caption, const QIcon& glyph, int width)
{
    auto* button = new QToolButton(toolBar);
    button->setText(caption);
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    // A null icon shows text only.
    button->setToolButtonStyle(glyph.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);  // the border shows only under the mouse
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(width, 24);
    // toolBar needs a layout, such as the one toolBand gives it, to receive the button.
    toolBar->layout()->addWidget(button);
    return button;
}
