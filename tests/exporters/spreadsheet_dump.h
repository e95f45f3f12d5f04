/*
 * Runs an external Python script on a written spreadsheet and returns its printed lines, so the
 * export tests check what another reader finds in the file rather than the writer's own bytes.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// The lines spreadsheet_dump.py prints for file: what an independent reader
// finds in it.
inline std::vector<std::string> dumpSpreadsheet(const std::filesystem::path& file)
{
    // SYSTEM_PYTHON and SPREADSHEET_DUMP come from the build; the path is single-quoted for the
    // shell that popen runs.
    const std::string command = std::string(SYSTEM_PYTHON) + " " + SPREADSHEET_DUMP + " '" + file.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    std::string output;
    char buffer[65536];
    // Reads in 64 KiB chunks until fread returns zero at the end of the output.
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, count);
    // A nonzero exit status fails the test, but the lines read so far are still returned.
    EXPECT_EQ(::pclose(pipe), 0) << command;
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}
