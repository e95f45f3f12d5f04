#include "exporters/compound_file.h"

#include "exporters/little_endian.h"

#include <algorithm>
#include <string_view>

namespace exporters {
namespace {

constexpr std::uint32_t sectorSize = 512;
constexpr std::uint32_t idsPerSector = sectorSize / 4;
constexpr std::uint32_t headerFatIds = 109;
// A DIFAT sector ends with the number of the next one.
constexpr std::uint32_t fatIdsPerDifatSector = idsPerSector - 1;
// A smaller stream would belong in the mini stream, which we never write.
constexpr std::uint32_t miniStreamCutoff = 4096;

constexpr std::uint32_t difatSector = 0xFFFFFFFC;
constexpr std::uint32_t fatSector = 0xFFFFFFFD;
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t freeSector = 0xFFFFFFFF;
constexpr std::uint32_t noStream = 0xFFFFFFFF;

enum EntryType : std::uint8_t { unusedEntry = 0, streamEntry = 2, rootEntry = 5 };

using little_endian::put16;
using little_endian::put32;

std::uint32_t sectorsFor(std::uint64_t count, std::uint64_t perSector)
{
    return static_cast<std::uint32_t>((count + perSector - 1) / perSector);
}

struct DirectoryEntry {
    std::string_view name;  // ASCII
    EntryType type;
    std::uint32_t child;
    std::uint32_t startSector;
    std::uint64_t size;
};

void appendEntry(std::string& out, const DirectoryEntry& entry)
{
    const std::size_t start = out.size();
    for (const char letter : entry.name)
        put16(out, static_cast<std::uint16_t>(letter));
    out.resize(start + 64, '\0');
    put16(out, static_cast<std::uint16_t>(entry.name.empty() ? 0 : (entry.name.size() + 1) * 2));
    out += static_cast<char>(entry.type);
    out += static_cast<char>(entry.type == unusedEntry ? 0 : 1);  // black: the tree is one node deep
    put32(out, noStream);  // no siblings
    put32(out, noStream);
    put32(out, entry.child);
    out.append(36, '\0');  // class id, state bits, creation and change times
    put32(out, entry.startSector);
    put32(out, static_cast<std::uint32_t>(entry.size));
    put32(out, static_cast<std::uint32_t>(entry.size >> 32));
}

}  // namespace

CompoundFile::CompoundFile(std::uint64_t contentSize)
    : m_contentSize(contentSize),
      m_streamSize(std::max<std::uint64_t>(contentSize, miniStreamCutoff)),
      m_streamSectors(sectorsFor(m_streamSize, sectorSize))
{
    // The allocation tables cover their own sectors too, so grow them until
    // they cover everything.
    for (;;) {
        const std::uint32_t fat = sectorsFor(sectorCount(), idsPerSector);
        const std::uint32_t difat = fat > headerFatIds ? sectorsFor(fat - headerFatIds, fatIdsPerDifatSector) : 0;
        if (fat == m_fatSectors && difat == m_difatSectors)
            break;
        m_fatSectors = fat;
        m_difatSectors = difat;
    }
}

std::string CompoundFile::header() const
{
    std::string out("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');  // class id
    put16(out, 0x003E);  // minor and major version: 3, with 512-byte sectors
    put16(out, 0x0003);
    put16(out, 0xFFFE);  // little-endian
    put16(out, 9);  // sector size 2^9
    put16(out, 6);  // mini sector size 2^6
    out.append(6, '\0');
    put32(out, 0);  // directory sectors are not counted in version 3
    put32(out, m_fatSectors);
    put32(out, directorySector());
    put32(out, 0);  // no transactions
    put32(out, miniStreamCutoff);
    put32(out, endOfChain);  // no mini FAT
    put32(out, 0);
    put32(out, m_difatSectors > 0 ? firstDifatSector() : endOfChain);
    put32(out, m_difatSectors);
    for (std::uint32_t index = 0; index < headerFatIds; ++index)
        put32(out, index < m_fatSectors ? firstFatSector() + index : freeSector);
    return out;
}

std::string CompoundFile::trailer() const
{
    std::string out(std::uint64_t{m_streamSectors} * sectorSize - m_contentSize, '\0');
    out.reserve(out.size() + std::uint64_t{sectorSize} * (sectorCount() - m_streamSectors));
    appendDirectory(out);
    appendFat(out);
    appendDifat(out);
    return out;
}

void CompoundFile::appendDirectory(std::string& out) const
{
    appendEntry(out, {"Root Entry", rootEntry, 1, endOfChain, 0});
    appendEntry(out, {"Workbook", streamEntry, noStream, 0, m_streamSize});
    appendEntry(out, {"", unusedEntry, noStream, 0, 0});
    appendEntry(out, {"", unusedEntry, noStream, 0, 0});
}

void CompoundFile::appendFat(std::string& out) const
{
    for (std::uint32_t sector = 1; sector < m_streamSectors; ++sector)
        put32(out, sector);
    put32(out, endOfChain);  // the stream's last sector
    put32(out, endOfChain);  // the directory
    for (std::uint32_t index = 0; index < m_fatSectors; ++index)
        put32(out, fatSector);
    for (std::uint32_t index = 0; index < m_difatSectors; ++index)
        put32(out, difatSector);
    for (std::uint32_t index = sectorCount(); index < m_fatSectors * idsPerSector; ++index)
        put32(out, freeSector);
}

// The FAT sectors that the header has no room for.
void CompoundFile::appendDifat(std::string& out) const
{
    for (std::uint32_t difat = 0; difat < m_difatSectors; ++difat) {
        for (std::uint32_t slot = 0; slot < fatIdsPerDifatSector; ++slot) {
            const std::uint32_t fat = headerFatIds + difat * fatIdsPerDifatSector + slot;
            put32(out, fat < m_fatSectors ? firstFatSector() + fat : freeSector);
        }
        put32(out, difat + 1 < m_difatSectors ? firstDifatSector() + difat + 1 : endOfChain);
    }
}

}  // namespace exporters
