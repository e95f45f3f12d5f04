#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace tables {

// Every failure of the core; what() is the user's message in code page 950.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Error closedDatasetError(std::string_view tableName);
Error notEditingError(std::string_view tableName);
Error fieldNotFoundError(std::string_view tableName, std::string_view fieldName);
Error cannotOpenFileError(const std::filesystem::path& path, int errorNumber);
Error cannotCreateFileError(const std::filesystem::path& path, int errorNumber);
Error streamWriteError();
Error invalidFloatError(std::string_view value);
Error invalidFloatForFieldError(std::string_view value, std::string_view fieldLabel);
Error invalidDateError(std::string_view value);
Error listIndexError(long index);
Error noDocumentBodyError();

}  // namespace tables
