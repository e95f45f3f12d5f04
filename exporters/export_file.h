#pragma once

#include "tables/atomic_file.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace exporters {

// An export's file, handed to disk a part at a time so that the disk is busy
// while the next part is built, through an atomic file so that a failed
// export leaves nothing under the chosen name.
class ExportFile {
public:
    explicit ExportFile(const std::filesystem::path& path) : m_file(path) { m_part.reserve(partSize + partSize / 4); }

    void append(std::string_view bytes)
    {
        m_part.append(bytes);
        if (m_part.size() >= partSize)
            flush();
    }

    void commit()
    {
        flush();
        m_file.commit();
    }

private:
    static constexpr std::size_t partSize = 1 << 20;

    void flush()
    {
        m_file.write(m_part);
        m_part.clear();
    }

    tables::AtomicFile m_file;
    std::string m_part;
};

}  // namespace exporters
