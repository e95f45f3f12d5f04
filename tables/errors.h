#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tables {

// Every failure of the core; what() is the user's message in code page 950.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The system's description of an error number, in the user's language (code page 950).
std::string systemDescription(int errorNumber);

Error closedDatasetError(std::string_view tableName);
Error notEditingError(std::string_view tableName);
Error fieldNotFoundError(std::string_view tableName, std::string_view fieldName);
Error cannotOpenFileError(const std::filesystem::path& path, int errorNumber);
Error cannotCreateFileError(const std::filesystem::path& path, int errorNumber);
// A write that did not complete: the file and the cause (a full disk, say).
Error streamWriteError(const std::filesystem::path& path, int errorNumber);
// A file its owner made read-only, which no save of ours replaces.
Error readOnlyFileError(const std::filesystem::path& path);
Error invalidFloatError(std::string_view value);
Error invalidFloatForFieldError(std::string_view value, std::string_view fieldLabel);
Error invalidDateError(std::string_view value);
Error listIndexError(long index);
Error noDocumentBodyError();

}  // namespace tables
