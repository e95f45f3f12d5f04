/*
 * Builds the core's Error values, whose text is code page 950. System descriptions are converted
 * from the locale's encoding, paths are made absolute, and values and names are set in single
 * quotes. The read-only message is written in Chinese through toCp950; the others use fixed
 * English wording.
 */
#include "tables/errors.h"

#include "tables/cp950.h"

#include <clocale>
#include <cstring>
#include <string>

namespace tables {
namespace {

std::string quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

std::string fileText(const std::filesystem::path& path, int errorNumber)
{
    std::error_code ignored;
    // With an error_code, a path whose absolute form cannot be found gives an empty path instead
    // of a throw, so building the message does not fail for that reason.
    const auto fullPath = std::filesystem::absolute(path, ignored);
    // The path goes through toCp950 like any UTF-8 text, so characters without a code page 950
    // form show as "?".
    return "\"" + toCp950(fullPath.string()) + "\". " + systemDescription(errorNumber);
}

}  // namespace

// The system describes a failure in the user's language, in the locale's
// encoding. Where code page 950 cannot carry that description (accented
// letters, say), the English one stands in, so the box stays readable.
std::string systemDescription(int errorNumber)
{
    if (auto described = toCp950FromLocale(std::strerror(errorNumber)))
        return *std::move(described);
    // Made once and kept for the whole process. The "C" locale gives plain ASCII English
    // descriptions, and code page 950 carries ASCII byte for byte.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return ::strerror_l(errorNumber, english);
}

Error closedDatasetError(std::string_view tableName)
{
    return Error(std::string(tableName) + ": Cannot perform this operation on a closed dataset");
}

Error notEditingError(std::string_view tableName)
{
    return Error(std::string(tableName) + ": Dataset not in edit or insert mode");
}

Error fieldNotFoundError(std::string_view tableName, std::string_view fieldName)
{
    return Error(std::string(tableName) + ": Field " + quoted(fieldName) + " not found");
}

Error cannotOpenFileError(const std::filesystem::path& path, int errorNumber)
{
    return Error("Cannot open file " + fileText(path, errorNumber));
}

Error cannotCreateFileError(const std::filesystem::path& path, int errorNumber)
{
    return Error("Cannot create file " + fileText(path, errorNumber));
}

Error streamWriteError(const std::filesystem::path& path, int errorNumber)
{
    return Error("Stream write error " + fileText(path, errorNumber));
}

Error readOnlyFileError(const std::filesystem::path& path)
{
    return Error(toCp950("「" + std::filesystem::absolute(path).string() +
                         "」是唯讀檔案，沒有改寫：若要讓本程式更新它，請先取消唯讀（chmod u+w）。"));
}

Error invalidFloatError(std::string_view value)
{
    return Error(quoted(value) + " is not a valid floating point value");
}

Error invalidFloatForFieldError(std::string_view value, std::string_view fieldLabel)
{
    return Error(quoted(value) + " is not a valid floating point value for field " + quoted(fieldLabel));
}

Error invalidDateError(std::string_view value)
{
    return Error(quoted(value) + " is not a valid date");
}

Error listIndexError(long index)
{
    return Error("List index out of bounds (" + std::to_string(index) + ")");
}

Error noDocumentBodyError()
{
    return Error("The page has no document body to read");
}

}  // namespace tables
