/*
 * Checks that the errors for a file that cannot be opened or created quote the path and add the C
 * library's description of the error number in the thread's locale, converted to code page 950.
 * Each case sets its locale with a ThreadLocale that restores the previous one when the iteration
 * ends.
 */
#include "tests/support/big5.h"
#include "tests/support/thread_locale.h"

#include "tables/errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(FileErrors, DescribeTheCauseReadablyInTheUsersLocale)
{
    const struct {
        const char* locale;
        int errorNumber;
        const char* description;
    } cases[] = {
        {"C", ENOENT, "No such file or directory"},
        {"zh_TW.UTF-8", ENOENT, "沒有此一檔案或目錄"},
        {"zh_TW.UTF-8", EACCES, "拒絕不符權限的操作"},
        {"fr_FR.UTF-8", EISDIR, "est un dossier"},
        {"fr_FR.UTF-8", EACCES, "Permission denied"},  // "accordée" has no code page 950 form
    };
    for (const auto& c : cases) {
        const ThreadLocale locale(c.locale);
        EXPECT_EQ(tables::cannotOpenFileError("/data/Trade", c.errorNumber).what(),
                  "Cannot open file \"/data/Trade\". " + big5(c.description))
            << c.locale;
        EXPECT_EQ(tables::cannotCreateFileError("/data/Trade", c.errorNumber).what(),
                  "Cannot create file \"/data/Trade\". " + big5(c.description))
            << c.locale;
    }
}

}  // namespace
