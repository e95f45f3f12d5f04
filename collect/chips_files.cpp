/*
 * Reads and writes the per-kind chips files and the hidden memory of answers already asked.
 * chipsHeader and chipsLines produce the text a collected date appends to a kind's file.
 * ChipsAsked holds a set of (date, source, scope) read from the memory file, appends a line to
 * that file when it remembers an answer, and rewrites the file through changeSharedFile when a
 * kind is forgotten. ChipsTables keeps one table per kind and reopens a file only when its entry
 * differs from the one last read. It also caches the last code's chips so that repeated requests
 * for one code skip the search.
 */
#include "collect/chips_files.h"

#include "exchange/answer_dates.h"

#include "tables/cp950.h"
#include "tables/day_file.h"
#include "tables/file_fingerprint.h"
#include "tables/shared_file.h"
#include "tables/table_file.h"


namespace collect {
namespace {

using exchange::ChipsKind;
using exchange::ChipsSource;

std::filesystem::path askedFile(const std::filesystem::path& folder)
{
    return folder / ".Chips.asked";
}

// Written as the memory file's first line; its four captions match the fields askedTable declares.
constexpr std::string_view askedHeader = "TradeDate\tSource\tScope\tRows";

// The memory read as a table, its columns found by their captions.
namespace AskedField {
// The indices follow RecId in declaration order, so they hold only while askedTable lists its
// fields in this same order.
enum : int { RecId = tables::Table::recIdField, TradeDate, Source, Scope, Rows };
}

tables::Table askedTable()
{
    // The three text fields differ only in name and width, so one helper builds them.
    const auto text = [](const char* name, std::size_t width) {
        return tables::Field{name, tables::FieldKind::Text, width, name, "", false, std::nullopt};
    };
    // Default RegionalSettings are used, so the memory reads the same whatever the user's settings
    // are.
    return tables::Table("ChipsAsked",
                         {text("TradeDate", 10), text("Source", 20), text("Scope", 4),
                          {"Rows", tables::FieldKind::Integer, 0, "Rows", "", false, 0}},
                         tables::RegionalSettings{});
}

// A line that does not read only costs asking that answer again, so the
// memory serves what reads.
void readAsked(tables::Table& table, const std::filesystem::path& folder)
{
    tables::openTableFile(table, askedFile(folder));
}

std::string_view scopeName(ChipsAsked::Scope scope)
{
    // Anything other than WholeMarket is written as "list"; read() maps exactly these two names
    // back and drops any other.
    return scope == ChipsAsked::Scope::WholeMarket ? "all" : "list";
}

std::string askedLine(std::chrono::sys_days date, ChipsSource source, ChipsAsked::Scope scope, std::size_t rows)
{
    // Gives one CRLF-ended line whose four tab-separated columns follow askedHeader; for example,
    // a whole-market answer of 12 rows ends in "\tall\t12\r\n".
    return exchange::isoDate(date) + "\t" + std::string(exchange::sourceName(source)) + "\t" +
           std::string(scopeName(scope)) + "\t" + std::to_string(rows) + "\r\n";
}

std::optional<ChipsSource> sourceNamed(std::string_view name)
{
    // This is a linear search by name. An unknown name gives nullopt, so read() skips that row and
    // forget() leaves it in place.
    for (const ChipsSource source : exchange::chipsSources) {
        if (exchange::sourceName(source) == name)
            return source;
    }
    return std::nullopt;
}

// The kind's file read as a table: date and code as texts, the values as
// numbers, after the RecId every table begins with.
constexpr int dateField = 1;
constexpr int codeField = 2;
// Values run from here to the table's last field in the order chipsValues(kind) lists them, which
// is the order CodeChips::Values keeps.
constexpr int firstValueField = 3;

tables::Table chipsTable(ChipsKind kind, const tables::RegionalSettings& settings)
{
    // Date and code come first, so their indices are dateField and codeField; each value becomes a
    // Float field with its own decimals.
    std::vector<tables::Field> fields{{"TradeDate", tables::FieldKind::Text, 10, "TradeDate", "", false, std::nullopt},
                                      {"StockID", tables::FieldKind::Text, 20, "StockID", "", false, std::nullopt}};
    for (const exchange::ChipsValue& value : exchange::chipsValues(kind))
        fields.push_back({std::string(value.field), tables::FieldKind::Float, 0, std::string(value.field), "", false,
                          value.decimals});
    return tables::Table(std::string(exchange::chipsFileName(kind)), std::move(fields), settings);
}

}  // namespace

std::filesystem::path chipsFile(const std::filesystem::path& folder, ChipsKind kind)
{
    return folder / exchange::chipsFileName(kind);
}

std::string chipsHeader(ChipsKind kind)
{
    // The captions equal the field names chipsTable uses, so a file begun with this header reads
    // back into that table.
    std::string header = "TradeDate\tStockID";
    for (const exchange::ChipsValue& value : exchange::chipsValues(kind))
        header += "\t" + std::string(value.field);
    return header;
}

std::string chipsLines(std::chrono::sys_days date, const std::vector<exchange::ChipsRow>& rows)
{
    const std::string day = exchange::isoDate(date);
    std::string lines;
    for (const exchange::ChipsRow& row : rows) {
        // Only the code is converted to code page 950; the values are written as the answer gave
        // them.
        lines += day + "\t" + tables::toCp950(row.code);
        for (const std::string& value : row.values)
            lines += "\t" + value;
        lines += "\r\n";
    }
    return lines;
}

ChipsAsked ChipsAsked::read(const std::filesystem::path& folder)
{
    ChipsAsked asked;
    tables::Table table = askedTable();
    readAsked(table, folder);
    // Rows with an unreadable date, an unknown source or any other scope are dropped without
    // error; the Rows column is never read back.
    for (int row = 0; row < table.recordCount(); ++row) {
        const auto date = exchange::readIsoDate(table.text(row, AskedField::TradeDate));
        const auto source = sourceNamed(table.text(row, AskedField::Source));
        const std::string_view scope = table.text(row, AskedField::Scope);
        if (date && source && (scope == "all" || scope == "list"))
            asked.m_asked.insert({*date, *source, scope == "all" ? Scope::WholeMarket : Scope::List});
    }
    return asked;
}

bool ChipsAsked::holds(std::chrono::sys_days date, ChipsSource source, Scope scope) const
{
    // If a list run finds WholeMarket remembered, the first test makes this true. If a
    // whole-market run finds only List remembered, it gets false and asks again.
    return m_asked.contains({date, source, Scope::WholeMarket}) || m_asked.contains({date, source, scope});
}

void ChipsAsked::remember(const std::filesystem::path& folder, std::chrono::sys_days date, ChipsSource source,
                          Scope scope, std::size_t rows)
{
    // The file is appended before the set is changed, so if the append throws, the set does not
    // claim an answer the file lacks.
    tables::appendDayLines(askedFile(folder), askedHeader, askedLine(date, source, scope, rows));
    m_asked.insert({date, source, scope});
}

// The file as it is now, under the folder's lock: what another writer
// remembered meanwhile stays.
void ChipsAsked::forget(const std::filesystem::path& folder, ChipsKind kind)
{
    // The source is the tuple's second element; the kind is dropped from the set before the file
    // is changed.
    std::erase_if(m_asked, [&](const auto& asked) { return exchange::kindOf(std::get<1>(asked)) == kind; });
    tables::Table table = askedTable();
    // The first callback reads the file into the table. The second deletes the kind's rows and
    // reports whether it deleted any.
    tables::changeSharedFile(
        table, askedFile(folder), [&](tables::Table& read) { readAsked(read, folder); },
        [&](tables::Table& asked) {
            bool changed = false;
            // Rows are walked from the last one down, so a deletion never shifts a row still to be
            // visited.
            for (int row = asked.recordCount() - 1; row >= 0; --row) {
                const auto source = sourceNamed(asked.text(row, AskedField::Source));
                if (source && exchange::kindOf(*source) == kind) {
                    asked.setCurrentRecord(row);
                    asked.deleteRecord();
                    changed = true;
                }
            }
            return changed;
        });
}

struct ChipsTables::Followed {
    tables::Table table;
    // The inner value is entryOf's result, which may itself be empty. This tells a file that was
    // absent at its last reading apart from one never read.
    std::optional<std::optional<tables::FileFingerprint>> readEntry;  // nothing before the first reading
};

ChipsTables::ChipsTables(std::filesystem::path folder, const tables::RegionalSettings& settings)
    : m_folder(std::move(folder))
{
    // of() and chipsOf index m_files by the kind's value, so this push order must match the kinds'
    // enum order from zero.
    for (const ChipsKind kind : exchange::chipsKinds)
        m_files.push_back({chipsTable(kind, settings), std::nullopt});
}

ChipsTables::~ChipsTables() = default;
// These are defaulted here, where Followed is complete.
ChipsTables::ChipsTables(ChipsTables&&) noexcept = default;

// A file's lines that did not read are told when it is read, once; the
// same code asked again of unchanged files is the answer given last.
CodeChips ChipsTables::of(std::string_view code)
{
    std::vector<std::string> notices;
    for (const ChipsKind kind : exchange::chipsKinds) {
        Followed& file = m_files[static_cast<std::size_t>(kind)];
        const std::filesystem::path path = chipsFile(m_folder, kind);
        // A file is reread when it was never read or its entry changed; the cached chips are then
        // dropped, since they may be stale.
        if (const auto entry = tables::entryOf(path); !file.readEntry || !tables::sameEntry(entry, *file.readEntry)) {
            const auto reading = tables::openTableFile(file.table, path);
            // An empty reading gives no notice; a reading that was not whole adds its problems.
            if (reading && !reading->whole())
                notices.push_back(tables::problemsText(path, reading->problems));
            file.readEntry = entry;
            m_last.reset();
        }
    }
    // The cache serves only the same code when no file was reread in this call.
    if (!m_last || m_last->first != code)
        m_last = {std::string(code), chipsOf(tables::toCp950(std::string(code)))};
    CodeChips chips = m_last->second;
    // The notices replace the cached copy's, so a file's problems are told only by the call that
    // read it.
    chips.notices = std::move(notices);
    return chips;
}

CodeChips ChipsTables::chipsOf(const std::string& code) const
{
    CodeChips chips;
    for (const ChipsKind kind : exchange::chipsKinds) {
        const tables::Table& table = m_files[static_cast<std::size_t>(kind)].table;
        auto& byDate = chips.kinds[kind];
        for (const int row : table.findAll(codeField, code)) {
            const auto date = exchange::readIsoDate(table.text(row, dateField));
            if (!date)
                continue;
            // A later line of the same date clears and overwrites the earlier values, so a date's
            // last line counts.
            CodeChips::Values& values = byDate[*date];
            values.clear();
            for (int field = firstValueField; field < table.fieldCount(); ++field)
                values.push_back(table.optionalNumber(row, field));
        }
    }
    return chips;
}

CodeChips readCodeChips(const std::filesystem::path& folder, std::string_view code,
                        const tables::RegionalSettings& settings)
{
    // The tables are temporary, so no cache outlives the call.
    return ChipsTables(folder, settings).of(code);
}

}  // namespace collect
