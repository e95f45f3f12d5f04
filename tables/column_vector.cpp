/*
 * Asks for huge pages over the whole 2 MiB pages that lie within a memory block.
 */
#include "tables/column_vector.h"

#include <cstdint>
#include <sys/mman.h>

namespace tables {

void adviseHugePages(void* memory, std::size_t bytes)
{
    constexpr std::uintptr_t hugePage = 2 << 20;
    // Start rounds up and end rounds down: a block from 1 MiB to 5 MiB advises 2 MiB to 4 MiB.
    const auto start = (reinterpret_cast<std::uintptr_t>(memory) + hugePage - 1) / hugePage * hugePage;
    const auto end = (reinterpret_cast<std::uintptr_t>(memory) + bytes) / hugePage * hugePage;
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

}  // namespace tables
