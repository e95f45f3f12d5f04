#pragma once

#include <filesystem>

namespace tables {

// The save lock of a data folder, held for a scope: every writer of the
// trade file takes it to look at the file, merge and replace it, so that
// no two of them do so at once. The kernel lets go of it when a process
// ends, so a killed writer leaves nothing that blocks the others.
class FolderLock {
public:
    // Waits for the lock; a folder that cannot be opened is not locked, and
    // the save that follows fails with its own error.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_descriptor;
};

}  // namespace tables
