#pragma once

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QString>
#include <QToolButton>

// The parts the window's two tool bands are made of.

// A font of a size in pixels, as the window's layout was drawn in.
QFont pixelFont(const QString& family, int pixels, bool bold = false);

// A band 32 pixels high holding a tool bar, whose buttons sit side by side.
QFrame* toolBand(QWidget* parent, QWidget*& toolBar);

// A flat button at the end of toolBar: its border shows only under the mouse.
QToolButton* flatButton(QWidget* toolBar, const QString& caption, const QIcon& glyph, int width);
