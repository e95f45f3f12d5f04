/*
 * Builds one HTML page from the shown tables. It starts with a fixed style head. Each table then
 * adds a heading with the exchange name, the escaped title and the count of imported rows, a
 * header row of its fields, and one row per data row, with imported rows given the highlighted
 * class.
 */
#include "exchange/answer_page.h"

namespace exchange {
namespace {

const char* const pageHead = R"(<!DOCTYPE html>
<html><head><meta charset="UTF-8"><style>
body { font-family: Arial, sans-serif; font-size: 12px; margin: 6px; }
h2 { font-size: 14px; margin: 8px 0 4px; }
table { border-collapse: collapse; }
th, td { border: 1px solid #C8C8C8; padding: 1px 4px; white-space: nowrap; }
th { background: #EEEEEE; }
tr.imported td { background: #FFF2B3; }
</style></head><body>
)";

void appendCells(QString& page, const std::vector<std::string>& cells, const char* tag)
{
    for (const std::string& cell : cells)
        page += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), QString::fromStdString(cell).toHtmlEscaped());
}

void appendTable(QString& page, const ShownTable& shown)
{
    // Counting the true entries gives the number of rows that went into the trade table, so {true,
    // false, true} gives 2.
    const auto imported = std::count(shown.imported.begin(), shown.imported.end(), true);
    page += QStringLiteral("<h2>%1：%2（匯入 %3 筆，以底色標示）</h2>\n<table><tr>")
                .arg(exchangeName(shown.market), QString::fromStdString(shown.table.title).toHtmlEscaped())
                .arg(imported);
    appendCells(page, shown.table.fields, "th");
    page += u"</tr>\n";
    for (std::size_t row = 0; row < shown.table.rows.size(); ++row) {
        // imported is indexed by row, so it must hold at least as many entries as table.rows.
        page += shown.imported[row] ? u"<tr class=\"imported\">" : u"<tr>";
        appendCells(page, shown.table.rows[row], "td");
        page += u"</tr>\n";
    }
    page += u"</table>\n";
}

}  // namespace

QString answerPage(const std::vector<ShownTable>& tables)
{
    QString page = QString::fromUtf8(pageHead);
    for (const ShownTable& shown : tables)
        appendTable(page, shown);
    page += u"</body></html>\n";
    return page;
}

}  // namespace exchange
