#include "tables/table_file.h"

#include "tables/atomic_file.h"
#include "tables/errors.h"
#include "tables/lines.h"
#include "tables/record_batch.h"

#include <cerrno>
#include <fcntl.h>
#include <deque>
#include <exception>
#include <future>
#include <span>
#include <thread>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The whole file, mapped rather than copied: a trade file runs to a hundred
// megabytes, and the reader takes it all in before it touches the table.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& path)
    {
        const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw cannotOpenFileError(path, errno);
        struct stat status {};
        int error = ::fstat(descriptor, &status) != 0 ? errno : S_ISDIR(status.st_mode) ? EISDIR : 0;
        if (error == 0 && status.st_size > 0) {
            m_size = static_cast<std::size_t>(status.st_size);
            m_data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, descriptor, 0);
            if (m_data == MAP_FAILED) {
                error = errno;
                m_data = nullptr;
            }
        }
        ::close(descriptor);
        if (error != 0)
            throw cannotOpenFileError(path, error);
    }
    ~MappedFile()
    {
        if (m_data)
            ::munmap(m_data, m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view text() const { return m_data ? std::string_view(static_cast<const char*>(m_data), m_size) : ""; }

    // Gives back the pages wholly between from and to once they span enough
    // to be worth a call, and says where the pages not given back start:
    // the records hold copies of their values, and a file that stayed
    // resident as the table grows would double what reading it costs.
    const char* release(const char* from, const char* to) const
    {
        static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto start = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
        const auto end = reinterpret_cast<std::uintptr_t>(to) / page * page;
        if (end < start + releaseStep)
            return from;
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
        return reinterpret_cast<const char*>(end);
    }

private:
    static constexpr std::size_t releaseStep = 8 << 20;

    void* m_data = nullptr;
    std::size_t m_size = 0;
};

// Values are cut at each TAB; a TAB at the very end of a line starts no
// further value, and an empty line has none.
template <typename Consume>
void forEachValue(std::string_view line, Consume consume)
{
    for (std::size_t index = 0; !line.empty(); ++index) {
        const std::size_t tab = line.find(delimiter);
        consume(index, line.substr(0, tab));
        line = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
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
                     const MappedFile& file)
{
    const char* released = part.first() < part.end() ? lines[static_cast<std::size_t>(part.first())].data() : nullptr;
    for (int row = part.first(); row < part.end(); ++row) {
        const std::string_view line = lines[static_cast<std::size_t>(row)];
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

// Records are filled in as many parts as there are cores, each on its own
// thread; a small file is one part, as a thread would cost more than it saves.
std::vector<RecordBatch::Part> partsOf(RecordBatch& batch)
{
    constexpr int leastPerPart = 65536;
    const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    const int count = std::clamp(batch.count() / leastPerPart, 1, cores);
    std::vector<RecordBatch::Part> parts;
    for (int part = 0; part < count; ++part)
        parts.emplace_back(batch, batch.count() * part / count, batch.count() * (part + 1) / count);
    return parts;
}

// The records of lines; the first line that fails ends the reading, and
// the records of the lines before it stay.
void readRecords(Table& table, const std::vector<int>& slots, std::span<const std::string_view> lines,
                 const MappedFile& file)
{
    RecordBatch batch(table, static_cast<int>(lines.size()));
    std::vector<RecordBatch::Part> parts = partsOf(batch);
    std::vector<std::future<PartOutcome>> others;
    for (std::size_t part = 1; part < parts.size(); ++part)
        others.push_back(std::async(std::launch::async, fillPart, std::ref(parts[part]), std::cref(slots), lines,
                                    std::cref(file)));
    std::vector<PartOutcome> outcomes{fillPart(parts.front(), slots, lines, file)};
    for (auto& other : others)
        outcomes.push_back(other.get());
    const auto failed = std::ranges::find_if(outcomes, [](const PartOutcome& outcome) { return outcome.failure != nullptr; });
    batch.keep(failed == outcomes.end() ? batch.count() : failed->end, parts);
    if (failed != outcomes.end())
        std::rethrow_exception(failed->failure);
}

}  // namespace

void writeTableFile(Table& table, const std::filesystem::path& path)
{
    if (!table.isOpen())
        return;
    AtomicFile file(path);
    {
        NotificationPause pause(table);
        table.checkBrowseMode();
        writeTableText(table, file);
    }
    file.commit();
}

void readTableFile(Table& table, const std::filesystem::path& path)
{
    MappedFile file(path);
    const std::vector<std::string_view> lines = splitLines(file.text());
    if (lines.empty())
        return;

    NotificationPause pause(table);
    table.close();
    table.open();
    readRecords(table, headerSlots(table, lines.front()), std::span(lines).subspan(1), file);
    table.setCurrentRecord(0);
}

}  // namespace tables
