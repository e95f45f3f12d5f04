#pragma once

#include <QIcon>

// The 16 x 16 pictures left of the button captions, drawn here.
namespace glyphs {

QIcon run();         // a white arrow pointing right on a blue square
QIcon openFolder();  // an open yellow folder
QIcon floppyDisk();  // a blue floppy disk
QIcon exportDisk();  // a floppy disk with a dark blue arrow pointing right
QIcon dropDown();    // a small black triangle pointing down

}  // namespace glyphs
