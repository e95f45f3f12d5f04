// Exporting the grid's rows over a million records (1,250 securities on 800
// trade dates): one group row per trade date, then its records.
// Run: build/bench/export_bench
#include "bench/trade_data.h"

#include "exporters/writers.h"
#include "tables/trade_tables.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <map>

namespace {

// 1,250 securities on 800 dates gives 1,000,000 records, the size the file's heading names.
constexpr int securities = 1250;
constexpr int tradeDates = 800;

// The grid's rows over the trade table: a group row per date text, in text
// order, each followed by the records of that date in table order.
class TradeGridRows : public exporters::ExportRows {
public:
    // Columns run from StockId through Per in field order, so column 0 is StockId. Records are
    // grouped by date text in a std::map, which orders the groups by the text itself rather than
    // by record order.
    explicit TradeGridRows(const tables::Table& trades) : m_trades(trades)
    {
        for (int field = firstColumnField; field <= tables::TradeField::Per; ++field)
            m_columns.push_back({trades.field(field).label, trades.field(field).displayFormat});
        std::map<std::string_view, std::vector<int>> recordsByDate;
        for (int record = 0; record < trades.recordCount(); ++record)
            recordsByDate[trades.text(record, tables::TradeField::TradeDate)].push_back(record);
        const std::string& dateCaption = trades.field(tables::TradeField::TradeDate).label;
        for (const auto& [date, records] : recordsByDate) {
            // A group row is stored as a negative index into m_groupTexts: the first group is -1
            // and the second -2. Record numbers are never negative, so isGroup only has to test
            // the sign.
            m_rows.push_back(-1 - static_cast<int>(m_groupTexts.size()));
            // For example, a label "Date" and a date "2023/01/30" give "Date : 2023/01/30 ", with
            // a trailing space.
            m_groupTexts.push_back(dateCaption + " : " + std::string(date) + " ");
            m_rows.insert(m_rows.end(), records.begin(), records.end());
        }
    }

    const std::vector<Column>& columns() const override { return m_columns; }
    std::size_t rowCount() const override { return m_rows.size(); }
    bool isGroup(std::size_t row) const override { return m_rows[row] < 0; }
    int groupLevel(std::size_t) const override { return 0; }
    // This undoes the encoding: -1 - (-2) = 1, the second group's text.
    std::string groupText(std::size_t row) const override { return m_groupTexts[-1 - m_rows[row]]; }

    std::string cellText(std::size_t row, int column) const override
    {
        // Column is shifted by firstColumnField, so column 0 reads the StockId field.
        return m_trades.fieldText(m_rows[row], firstColumnField + column);
    }

    std::optional<double> cellNumber(std::size_t row, int column) const override
    {
        const int field = firstColumnField + column;
        // A null field yields no number, so a writer can tell it apart from a zero.
        if (m_trades.isNull(m_rows[row], field))
            return std::nullopt;
        return m_trades.number(m_rows[row], field);
    }

private:
    static constexpr int firstColumnField = tables::TradeField::StockId;

    // Only a reference is held, so the table must outlive these rows; gridRows keeps both as
    // statics.
    const tables::Table& m_trades;
    std::vector<Column> m_columns;
    std::vector<int> m_rows;  // a record, or -1 - the group's index
    std::vector<std::string> m_groupTexts;
};

const TradeGridRows& gridRows()
{
    // Function-local statics are built once, on the first call, so filling a million records stays
    // outside every timed loop.
    static const tables::Table trades = [] {
        tables::Table table = tables::makeTradeTable(tables::RegionalSettings{});
        table.open();
        bench::fillTradeTable(table, securities, tradeDates);
        return table;
    }();
    static const TradeGridRows rows(trades);
    return rows;
}

void exportRows(benchmark::State& state, void (*writeExport)(const exporters::ExportRows&, const std::filesystem::path&),
                const char* extension)
{
    const TradeGridRows& rows = gridRows();
    // Each iteration overwrites the same file. Its size is read after the loop and the file is
    // then removed.
    const auto file = std::filesystem::temp_directory_path() / (std::string("project1-bench-export") + extension);
    for (auto _ : state)
        writeExport(rows, file);
    state.counters["rows"] = static_cast<double>(rows.rowCount());
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / (1024 * 1024);
    std::filesystem::remove(file);
}

}  // namespace

// One iteration per repetition times a single whole export; only the aggregates across the seven
// repetitions are reported.
BENCHMARK_CAPTURE(exportRows, text, exporters::writeTextExport, ".txt")
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exportRows, excel, exporters::writeExcelExport, ".xls")
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exportRows, html, exporters::writeHtmlExport, ".htm")
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(exportRows, xml, exporters::writeXmlExport, ".xml")
    ->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
