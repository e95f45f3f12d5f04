#pragma once

#include <cstdint>
#include <string>

namespace exporters {

// The container of an Excel 97-2003 workbook: a compound file (version 3,
// 512-byte sectors) holding the one stream "Workbook". Its layout follows
// from the stream's size alone: header(), then the stream's bytes, then
// trailer() make the whole file, so it is written front to back.
class CompoundFile {
public:
    explicit CompoundFile(std::uint64_t contentSize);

    std::string header() const;
    // The stream's padding, then the directory and the allocation tables.
    std::string trailer() const;

private:
    std::uint32_t directorySector() const { return m_streamSectors; }
    std::uint32_t firstFatSector() const { return m_streamSectors + 1; }
    std::uint32_t firstDifatSector() const { return firstFatSector() + m_fatSectors; }
    std::uint32_t sectorCount() const { return firstDifatSector() + m_difatSectors; }

    void appendDirectory(std::string& out) const;
    void appendFat(std::string& out) const;
    void appendDifat(std::string& out) const;

    std::uint64_t m_contentSize;
    std::uint64_t m_streamSize;
    std::uint32_t m_streamSectors;
    std::uint32_t m_fatSectors = 0;
    std::uint32_t m_difatSectors = 0;
};

}  // namespace exporters
