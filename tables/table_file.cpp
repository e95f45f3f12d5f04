#include "table_file.h"

#include "errors.h"
#include "lines.h"

#include <cerrno>
#include <fcntl.h>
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
    for (const char c : text)
        out += (c == '\t' || c == '\r' || c == '\n' || c == '\0') ? ' ' : c;
}

std::string tableText(const Table& table)
{
    const std::vector<int> fields = storedFields(table);
    std::string text;
    text.reserve(128 * static_cast<std::size_t>(table.recordCount() + 1));
    for (const int field : fields) {
        if (field != fields.front())
            text += delimiter;
        text += table.field(field).name;
    }
    text += "\r\n";
    for (int row = 0; row < table.recordCount(); ++row) {
        for (const int field : fields) {
            if (field != fields.front())
                text += delimiter;
            if (table.field(field).kind == FieldKind::Text)
                appendSafeText(text, table.text(row, field));
            else
                text += table.fieldText(row, field);
        }
        text += "\r\n";
    }
    return text;
}

bool writeAll(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    const std::filesystem::path temporary =
        path.parent_path() / ("." + path.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0)
        throw cannotCreateFileError(path, errno);
    bool complete = writeAll(descriptor, content) && ::fsync(descriptor) == 0;
    complete = ::close(descriptor) == 0 && complete;
    if (!complete) {
        ::unlink(temporary.c_str());
        throw streamWriteError();
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw cannotCreateFileError(path, error);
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

private:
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

void fillRecord(Table& table, const std::vector<int>& slots, std::string_view line)
{
    forEachValue(line, [&](std::size_t index, std::string_view value) {
        if (index >= slots.size())
            throw listIndexError(static_cast<long>(slots.size()));
        if (slots[index] >= 0 && !value.empty())
            table.setText(slots[index], value);
    });
}

}  // namespace

void writeTableFile(Table& table, const std::filesystem::path& path)
{
    if (!table.isOpen())
        return;
    std::string content;
    {
        NotificationPause pause(table);
        table.checkBrowseMode();
        content = tableText(table);
    }
    writeFileAtomically(path, content);
}

void readTableFile(Table& table, const std::filesystem::path& path)
{
    const MappedFile file(path);
    const std::vector<std::string_view> lines = splitLines(file.text());
    if (lines.empty())
        return;

    NotificationPause pause(table);
    table.close();
    table.open();
    table.reserve(static_cast<int>(lines.size() - 1));
    const std::vector<int> slots = headerSlots(table, lines.front());
    for (std::size_t line = 1; line < lines.size(); ++line) {
        table.append();
        try {
            fillRecord(table, slots, lines[line]);
        } catch (...) {
            table.cancel();  // a partly read record never reaches the table
            throw;
        }
        table.post();
    }
    table.setCurrentRecord(0);
}

}  // namespace tables
