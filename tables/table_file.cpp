#include "tables/table_file.h"

#include "tables/at_scope_end.h"
#include "tables/atomic_file.h"
#include "tables/errors.h"
#include "tables/file_text.h"
#include "tables/lines.h"
#include "tables/record_batch.h"
#include "tables/side_by_side.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <future>
#include <span>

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
    const std::vector<int> fields = storedFields(table);
    const auto buildPart = [&](int first) {
        std::string part;
        for (int row = first; row < std::min(first + rowsPerPart, table.recordCount()); ++row)
            appendRecord(part, table, fields, row);
        return part;
    };
    std::string header;
    appendHeader(header, table, fields);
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

// The first TAB from first on, or last. Eight bytes to a step: values are
// of every length, and a byte at a time the end of each is guessed wrong.
const char* findDelimiter(const char* first, const char* last)
{
    static_assert(std::endian::native == std::endian::little, "the first match is the lowest byte");
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t highBits = ones * 0x80;
    for (; last - first >= 8; first += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, first, sizeof word);
        const std::uint64_t tabsZeroed = word ^ (ones * static_cast<unsigned char>(delimiter));
        // Marks each zero byte, and maybe bytes after the first: never one before it.
        if (const std::uint64_t zeros = (tabsZeroed - ones) & ~tabsZeroed & highBits)
            return first + std::countr_zero(zeros) / 8;
    }
    while (first != last && *first != delimiter)
        ++first;
    return first;
}

// Values are cut at each TAB; a TAB at the very end of a line starts no
// further value, and an empty line has none.
template <typename Consume>
void forEachValue(std::string_view line, Consume consume)
{
    const char* const end = line.data() + line.size();
    std::size_t index = 0;
    for (const char* start = line.data(); start != end; ++index) {
        const char* const stop = findDelimiter(start, end);
        consume(index, std::string_view(start, static_cast<std::size_t>(stop - start)));
        start = stop == end ? end : stop + 1;
    }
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

void fillRecord(RecordBatch::Part& part, const std::vector<int>& slots, std::string_view line)
{
    forEachValue(line, [&](std::size_t index, std::string_view value) {
        if (index >= slots.size())
            throw listIndexError(static_cast<long>(slots.size()));
        if (slots[index] >= 0)
            part.setText(slots[index], value);
    });
}

// Where a part's filling stopped: at its end, or at the record of the
// first line that failed, with the failure.
struct PartOutcome {
    int end;
    std::exception_ptr failure;
};

PartOutcome fillPart(RecordBatch::Part& part, const std::vector<int>& slots, std::span<const std::string_view> lines,
                     const FileText& file)
{
    const char* released = lines.empty() ? nullptr : lines.front().data();
    for (int row = part.first(); row < part.end(); ++row) {
        const std::string_view line = lines[static_cast<std::size_t>(row - part.first())];
        try {
            part.startRecord(row);
            fillRecord(part, slots, line);
        } catch (...) {
            return {row, std::current_exception()};
        }
        released = file.release(released, line.data());
    }
    return {part.end(), nullptr};
}

// The records of runs of lines, each run filled by a part of its own; the
// first line that fails ends the reading, and the records of the lines
// before it stay.
void readRecords(Table& table, const std::vector<int>& slots, const std::vector<std::span<const std::string_view>>& runs,
                 const FileText& file)
{
    std::size_t count = 0;
    for (const auto& run : runs)
        count += run.size();
    // Room for the days collected after the reading: the first append then
    // moves no column, and the room costs no memory until it is filled.
    table.reserve(table.recordCount() + static_cast<int>(count + count / 8));
    RecordBatch batch(table, static_cast<int>(count));
    std::vector<RecordBatch::Part> parts;
    for (int first = 0; const auto& run : runs) {
        parts.emplace_back(batch, first, first + static_cast<int>(run.size()));
        first = parts.back().end();
    }
    const std::vector<PartOutcome> outcomes =
        sideBySide(parts.size(), [&](std::size_t part) { return fillPart(parts[part], slots, runs[part], file); });
    const auto failed = std::ranges::find_if(outcomes, [](const PartOutcome& outcome) { return outcome.failure != nullptr; });
    batch.keep(failed == outcomes.end() ? batch.count() : failed->end, parts);
    if (failed != outcomes.end())
        std::rethrow_exception(failed->failure);
}

}  // namespace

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

FileFingerprint readTableFile(Table& table, const std::filesystem::path& path)
{
    FileText file(path);
    const auto runs = splitLinesInRuns(file.text(), chunkCount(file.text().size()));
    if (runs.front().empty())
        return file.fingerprint();

    NotificationPause pause(table);
    table.close();
    table.open();
    std::vector<std::span<const std::string_view>> records(runs.begin(), runs.end());
    records.front() = records.front().subspan(1);  // after the header
    readRecords(table, headerSlots(table, runs.front().front()), records, file);
    table.setCurrentRecord(0);
    return file.fingerprint();
}

std::optional<FileFingerprint> openTableFile(Table& table, const std::filesystem::path& path)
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

}  // namespace tables
