#pragma once

#include "dialogs/save_dialog.h"

#include "grid/grid_model.h"

class QWidget;

// 匯出: the grid as HTML, Excel 97-2003, text or XML, in the format of the
// dialog's chosen entry, under the name given there with the entry's
// extension added. Nothing is written when the dialog is cancelled.
void exportGrid(QWidget* parent, dialogs::SaveDialog& dialog, const grid::GridModel& grid);
