#include "tables/table_file.h"

#include "tables/at_scope_end.h"
#include "tables/atomic_file.h"
#include "tables/byte_search.h"
#include "tables/cp950.h"
#include "tables/errors.h"
#include "tables/file_text.h"
#include "tables/lines.h"
#include "tables/number_text.h"
#include "tables/record_batch.h"
#include "tables/side_by_side.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <future>
#include <span>
#include <thread>

namespace tables {
namespace {

constexpr char delimiter = '\t';

std::vector<int> storedFields(const Table& table)
{
    std::vector<int> fields;
    for (int field = 0; field < table.fieldCount(); ++field) {
        if (!table.field(field).calculated)
            fields.push_back(field);
    }
    return fields;
}

// A TAB, line break or NUL inside a value would shift the columns or end the
// reading early, so such bytes are saved as blanks.
void appendSafeText(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    out += text;
    for (std::size_t i = start; i < out.size(); ++i) {
        if (out[i] == '\t' || out[i] == '\r' || out[i] == '\n' || out[i] == '\0')
            out[i] = ' ';
    }
}

void appendHeader(std::string& out, const Table& table, const std::vector<int>& fields)
{
    for (const int field : fields) {
        if (field != fields.front())
            out += delimiter;
        out += table.field(field).name;
    }
    out += "\r\n";
}

void appendRecord(std::string& out, const Table& table, const std::vector<int>& fields, int row)
{
    for (const int field : fields) {
        if (field != fields.front())
            out += delimiter;
        if (table.field(field).kind == FieldKind::Text)
            appendSafeText(out, table.text(row, field));
        else
            out += table.fieldText(row, field);
    }
    out += "\r\n";
}

// The text is built a part at a time, two parts at once on two cores, and
// each part goes to disk as soon as it and those before it are done.
void writeTableText(const Table& table, AtomicFile& file)
{
    constexpr int rowsPerPart = 8192;
    constexpr int partsAhead = 2;
    const auto buildPart = [&](int first) {
        return tableLines(table, first, std::min(first + rowsPerPart, table.recordCount()));
    };
    std::string header;
    appendHeader(header, table, storedFields(table));
    file.write(header);
    std::deque<std::future<std::string>> parts;
    int nextFirst = 0;
    const auto startParts = [&] {
        for (; parts.size() < partsAhead && nextFirst < table.recordCount(); nextFirst += rowsPerPart)
            parts.push_back(std::async(std::launch::async, buildPart, nextFirst));
    };
    for (startParts(); !parts.empty(); startParts()) {
        const std::string part = parts.front().get();
        parts.pop_front();
        file.write(part);
    }
}

// Values are cut at each TAB; a TAB at the very end of a line starts no
// further value, and an empty line has none. The line is one of a file's
// block, whose padding lets the TABs be searched a step of bytes at a time.
// Gives the count of values.
template <typename Consume>
std::size_t forEachValue(std::string_view line, Consume consume)
{
    static_assert(FileBlocks::padding >= forEachBytePadding);
    const char* const end = line.data() + line.size();
    const char* start = line.data();
    std::size_t index = 0;
    forEachByte<delimiter>(start, end, [&](const char* tab) {
        consume(index++, std::string_view(start, static_cast<std::size_t>(tab - start)));
        start = tab + 1;
    });
    if (start != end)
        consume(index++, std::string_view(start, static_cast<std::size_t>(end - start)));
    return index;
}

// One slot per header name: the field it fills, or -1 for a name that
// matches no stored field.
std::vector<int> headerSlots(const Table& table, std::string_view header)
{
    std::vector<int> slots;
    forEachValue(header, [&](std::size_t, std::string_view name) {
        const int field = table.findField(name);
        slots.push_back(field >= 0 && !table.field(field).calculated ? field : -1);
    });
    return slots;
}

// How many fields a line holds as the program writes them, a TAB between
// each two.
std::size_t fieldCount(std::string_view line)
{
    return static_cast<std::size_t>(std::ranges::count(line, delimiter)) + 1;
}

std::string fieldCountCause(std::size_t values, std::size_t names)
{
    return toCp950("有 " + std::to_string(values) + " 個值，標題列有 " + std::to_string(names) + " 個欄位");
}

std::string encodingCause(std::string_view line)
{
    return toCp950(looksLikeUtf8(line) ? "是 UTF-8 編碼，不是 Big5（CP950）" : "含有不是 Big5（CP950）的位元組");
}

struct FilledRecord {
    std::size_t values = 0;  // as read, those past the slots too
    bool cp950 = true;       // every byte of the line is code page 950 text
};

// A line of a file's block: its values are followed by the block's padding.
FilledRecord fillRecord(RecordBatch::Part& part, std::string_view line)
{
    static_assert(FileBlocks::padding >= plainDecimalPadding);
    FilledRecord record;
    record.values = forEachValue(line, [&](std::size_t index, std::string_view value) {
        if (index < part.slotCount())
            record.cp950 &= part.setSlotText(index, value);
    });
    return record;
}

// The records of a run of lines, the first of them line firstLine of the
// file. A line that does not convert, or holds more values than the header
// names, makes no record; one with fewer, or with bytes that are not code
// page 950, makes its record all the same, so that the codes of a list
// saved by another editor still serve. Each is a problem. Without a header
// line (named: false) a short line is no news: that file is read by position
// and is already unwritable for its missing header.
std::vector<LineProblem> fillPart(RecordBatch::Part& part, bool named, std::span<const std::string_view> lines,
                                  std::size_t firstLine)
{
    std::vector<LineProblem> problems;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string_view line = lines[index];
        const auto problem = [&](std::string cause) { problems.push_back({firstLine + index, std::move(cause)}); };
        if (line.empty())
            continue;  // holds nothing to lose
        // As values are read, a TAB at the very end of a line starts none.
        const std::size_t endingTab = line.ends_with(delimiter) ? 1 : 0;
        FilledRecord record;
        try {
            part.startRecord();
            record = fillRecord(part, line);
        } catch (const Error& error) {
            const std::size_t fields = fieldCount(line);
            problem(fields - endingTab > part.slotCount() ? fieldCountCause(fields, part.slotCount()) : error.what());
            continue;
        }
        const std::size_t fields = record.values + endingTab;
        if (record.values > part.slotCount()) {
            problem(fieldCountCause(fields, part.slotCount()));
            continue;
        }
        part.finishRecord();
        if (fields != part.slotCount() && named)
            problem(fieldCountCause(fields, part.slotCount()));
        else if (!record.cp950)
            problem(encodingCause(line));
    }
    return problems;
}

// The records of runs of lines, each run filled by a part of its own, side
// by side; returns the lines that did not read, in order.
std::vector<LineProblem> readRecords(Table& table, const std::vector<int>& slots, bool named,
                                     const std::vector<std::span<const std::string_view>>& runs, std::size_t firstLine)
{
    std::size_t count = 0;
    for (const auto& run : runs)
        count += run.size();
    RecordBatch batch(table, static_cast<int>(count));
    std::vector<RecordBatch::Part> parts;
    std::vector<std::size_t> firstLines;
    for (int first = 0; const auto& run : runs) {
        parts.emplace_back(batch, first, first + static_cast<int>(run.size()), slots);
        firstLines.push_back(firstLine + static_cast<std::size_t>(first));
        first = parts.back().end();
    }
    const auto outcomes =
        sideBySide(parts.size(), [&](std::size_t part) { return fillPart(parts[part], named, runs[part], firstLines[part]); });
    batch.keep(parts);
    std::vector<LineProblem> problems;
    for (const auto& outcome : outcomes)
        problems.insert(problems.end(), outcome.begin(), outcome.end());
    return problems;
}

// The lines of a block in runs to read side by side, and what the block's
// end says: lines end before the block does only at a NUL, and the file's
// last line is cut short when no line break follows it (a copy or a write
// that did not finish), as is one a NUL cuts. Such a line is dropped from
// the runs and named.
struct BlockLines {
    std::vector<std::vector<std::string_view>> runs;
    std::size_t count = 0;
    std::vector<LineProblem> endProblems;
    bool endsAtNul = false;
};

// How many runs a block of so many bytes is read in, side by side on a
// thread each: one per core, and one for a small block, where a thread
// would cost more than it saves.
std::size_t runCount(std::size_t bytes)
{
    constexpr std::size_t leastBytesPerRun = 4 << 20;
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(bytes / leastBytesPerRun, 1, cores);
}

// Into lines, whose runs keep their room from one block to the next.
void splitBlock(std::string_view block, std::size_t linesBefore, BlockLines& lines)
{
    splitLinesInRuns(block, runCount(block.size()), lines.runs);
    lines.count = 0;
    lines.endProblems.clear();
    std::vector<std::string_view>* lastRun = nullptr;
    for (auto& run : lines.runs) {
        lines.count += run.size();
        if (!run.empty())
            lastRun = &run;
    }
    const std::size_t lineCount = linesBefore + lines.count;
    const char* linesEnd = lastRun ? lastRun->back().data() + lastRun->back().size() : block.data();
    std::string_view rest = block.substr(static_cast<std::size_t>(linesEnd - block.data()));
    // Every block but the last ends with a line feed.
    const bool brokenOff = lastRun && !rest.starts_with('\r') && !rest.starts_with('\n');
    rest.remove_prefix(rest.starts_with("\r\n") ? 2 : rest.starts_with('\r') || rest.starts_with('\n') ? 1 : 0);
    lines.endsAtNul = !rest.empty();
    if (lines.endsAtNul)
        lines.endProblems.push_back({std::max<std::size_t>(lineCount, 1), toCp950("含有 NUL 位元組，之後的內容沒有讀入")});
    else if (brokenOff && lineCount > 1)
        lines.endProblems.push_back({lineCount, toCp950("最後一行沒有換行結尾，可能沒有寫完")});
    if (brokenOff && lineCount > 1) {
        lastRun->pop_back();
        --lines.count;
    }
}

// The header's slots, and what is wrong with it, from the first line.
std::vector<int> readHeader(const Table& table, std::string_view line, TableFileReading& reading)
{
    const std::vector<int> fields = storedFields(table);
    std::vector<int> slots = headerSlots(table, line);
    reading.hasHeader = std::ranges::count(slots, fields.front()) > 0;
    if (!reading.hasHeader) {
        // Read as the lines of a file written without its header.
        reading.problems.push_back({1, toCp950("第一行不是標題列（沒有 " + table.field(fields.front()).name + " 欄）")});
        return fields;
    }
    if (std::ranges::count(slots, -1) > 0)
        reading.problems.push_back({1, toCp950("標題列有不是欄位名稱的欄，那些欄沒有讀入")});
    if (!isCp950Text(line))
        reading.problems.push_back({1, encodingCause(line)});
    return slots;
}

// Room for all the file's records, guessed from the first block, and for the
// days collected after the reading: then no column moves as the blocks come
// or at the first append, and the room costs no memory until it is filled.
void reserveFor(Table& table, std::size_t linesInBlock, std::size_t blockBytes, std::size_t fileBytes)
{
    const double perByte = blockBytes ? static_cast<double>(linesInBlock) / static_cast<double>(blockBytes) : 0;
    const auto expected = static_cast<std::size_t>(perByte * static_cast<double>(fileBytes));
    table.reserve(static_cast<int>(std::min<std::size_t>(expected + expected / 8 + linesInBlock, INT32_MAX)));
}

}  // namespace

std::string tableHeaderLine(const Table& table)
{
    std::string header;
    appendHeader(header, table, storedFields(table));
    return header.substr(0, header.size() - 2);
}

std::string tableLines(const Table& table, int first, int end)
{
    const std::vector<int> fields = storedFields(table);
    std::string lines;
    for (int row = first; row < end; ++row)
        appendRecord(lines, table, fields, row);
    return lines;
}

std::optional<FileFingerprint> writeTableFile(Table& table, const std::filesystem::path& path)
{
    if (!table.isOpen())
        return std::nullopt;
    AtomicFile file(path);
    {
        NotificationPause pause(table);
        table.checkBrowseMode();
        writeTableText(table, file);
    }
    return file.commit();
}

TableFileReading readTableFile(Table& table, const std::filesystem::path& path, std::size_t blockBytes)
{
    FileBlocks file(path, blockBytes);
    std::string_view block = file.next();
    BlockLines lines;
    splitBlock(block, 0, lines);
    TableFileReading reading;
    if (lines.count == 0) {
        file.skipRest();
        reading.problems = lines.endProblems;
        reading.hasHeader = reading.whole();
        reading.file = file.fingerprint();
        return reading;
    }
    NotificationPause pause(table);
    table.close();
    table.open();
    auto& firstRun = lines.runs.front();
    reading.headerLine = firstRun.front();
    const std::vector<int> slots = readHeader(table, firstRun.front(), reading);
    std::size_t linesBefore = 0;
    std::size_t firstLine = 1;
    if (reading.hasHeader) {
        firstRun.erase(firstRun.begin());
        ++firstLine;
    }
    reserveFor(table, lines.count, block.size(), file.fileSize());
    for (;;) {
        const std::vector<LineProblem> problems =
            readRecords(table, slots, reading.hasHeader, {lines.runs.begin(), lines.runs.end()}, firstLine);
        reading.problems.insert(reading.problems.end(), problems.begin(), problems.end());
        reading.problems.insert(reading.problems.end(), lines.endProblems.begin(), lines.endProblems.end());
        linesBefore += lines.count;
        if (file.atEnd() || lines.endsAtNul)
            break;
        block = file.next();
        splitBlock(block, linesBefore, lines);
        firstLine = linesBefore + 1;
    }
    file.skipRest();
    reading.file = file.fingerprint();
    table.setCurrentRecord(0);
    return reading;
}

std::optional<TableFileReading> openTableFile(Table& table, const std::filesystem::path& path)
{
    table.close();
    const AtScopeEnd openAtEnd([&] { table.open(); });
    // A file that cannot even be looked at is read all the same, so that the
    // reading names what is wrong with it.
    std::error_code unknown;
    if (std::filesystem::exists(path, unknown) || unknown)
        return readTableFile(table, path);
    return std::nullopt;
}

std::string problemsText(const std::filesystem::path& path, const std::vector<LineProblem>& problems)
{
    constexpr std::size_t shown = 3;
    std::string text = toCp950("「" + path.string() + "」");
    for (std::size_t index = 0; index < std::min(shown, problems.size()); ++index) {
        text += (index ? toCp950("；") : "") + toCp950("第 " + std::to_string(problems[index].line) + " 行") +
                toCp950("：") + problems[index].cause;
    }
    if (problems.size() > shown)
        text += toCp950("；另有 " + std::to_string(problems.size() - shown) + " 行");
    return text;
}

void requireWhole(const std::filesystem::path& path, const TableFileReading& reading)
{
    if (!reading.whole())
        throw Error(problemsText(path, reading.problems) +
                    toCp950("。這個檔案沒有完整讀入，為免遺失資料不會改寫它：請用文字編輯器修正或刪除這些行"
                            "（存成 Big5 編碼），或把檔案移到別處，再試一次。"));
}

}  // namespace tables
