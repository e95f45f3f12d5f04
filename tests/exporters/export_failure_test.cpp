/*
 * Runs two failure cases against each of the four export writers through a value-parameterized
 * suite: a target whose directory does not exist must raise tables::Error naming the full path,
 * and rows that throw midway must leave the file that was there before untouched with no extra
 * file beside it. Writer pairs a display name with the writer function; PrintTo and the name
 * generator put that name into test output and test names.
 */
#include "exporters/writers.h"

#include "tests/support/fake_export_rows.h"
#include "tests/support/temp_dir.h"

#include "tables/errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace exporters {
namespace {

using ::testing::StartsWith;

struct Writer {
    const char* name;
    void (*write)(const ExportRows&, const std::filesystem::path&);
};

void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.name;
}

class ExportFailure : public ::testing::TestWithParam<Writer> {};

// Rows whose records cannot be read, as when the grid goes away mid-export.
class FailingRows : public FakeExportRows {
public:
    // One record is added so the writers get past the captions and reach cellText or cellNumber,
    // where the throw happens.
    FailingRows() : FakeExportRows({{"Code", ""}, {"Volume", "#,##0"}}) { record({{"2330"}, {"1", 1}}); }
    std::string cellText(std::size_t, int) const override { throw std::runtime_error("rows gone"); }
    std::optional<double> cellNumber(std::size_t, int) const override { throw std::runtime_error("rows gone"); }
};

TEST_P(ExportFailure, FileThatCannotBeCreatedIsReportedWithItsFullPath)
{
    TempDir dir;
    // The parent directory "missing" is never created, so creating the file fails.
    const auto file = dir.path("missing") / "quotes";
    try {
        GetParam().write(FakeExportRows({{"Code", ""}}), file);
        FAIL() << "no error";
    } catch (const tables::Error& error) {
        // The message quotes the full path and then appends the system's error text.
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + file.string() + "\". No such file or directory");
    }
}

TEST_P(ExportFailure, ExportStoppedMidwayLeavesTheEarlierFileAndNoTemporaryFile)
{
    TempDir dir;
    const auto file = dir.path("quotes");
    writeFile(file, "earlier");
    // The exception that escapes is the rows' own runtime_error, not one turned into
    // tables::Error.
    EXPECT_THROW(GetParam().write(FailingRows(), file), std::runtime_error);
    EXPECT_EQ(readFile(file), "earlier");
    // The directory is listed to show that no temporary or partial file was left behind.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, testing::ElementsAre("quotes"));
}

INSTANTIATE_TEST_SUITE_P(Writers, ExportFailure,
                         testing::Values(Writer{"Text", writeTextExport}, Writer{"Html", writeHtmlExport},
                                         Writer{"Excel", writeExcelExport}, Writer{"Xml", writeXmlExport}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace exporters
