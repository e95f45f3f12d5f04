/*
 * Runs the save dialog with four export formats, then calls the writer that matches the chosen
 * filter entry.
 */
#include "app/grid_export.h"

#include "exporters/writers.h"

#include <algorithm>
#include <utility>

namespace {

const char* const exportFilter =
    "HTML files (*.htm)|*.htm|Excel Worksheet (*.xls)|*.xls|Text files (*.txt)|*.txt|XML files (*.xml)|*.xml";

}  // namespace

void exportGrid(QWidget* parent, dialogs::SaveDialog& dialog, const grid::GridModel& grid)
{
    // The name is cleared each time so a previous export's name is not offered again.
    dialog.fileName.clear();
    dialog.filter = exportFilter;
    if (!dialog.execute(parent))
        return;
    using Writer = void (*)(const exporters::ExportRows&, const std::filesystem::path&);
    const std::pair<const char*, Writer> formats[] = {{".htm", exporters::writeHtmlExport},
                                                      {".xls", exporters::writeExcelExport},
                                                      {".txt", exporters::writeTextExport},
                                                      {".xml", exporters::writeXmlExport}};
    // filterIndex counts from 1 and is clamped to 1..4, so 2 picks .xls with writeExcelExport, and
    // an index outside the range falls to the nearest end.
    const auto& [extension, write] = formats[std::clamp(dialog.filterIndex, 1, 4) - 1];
    // The entry's extension is appended to the name exactly as typed.
    write(*grid.exportRows(), (dialog.fileName + extension).toStdString());
}
