#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir()
        : m_path(std::filesystem::temp_directory_path() / ("project1-test-" + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() { std::filesystem::remove_all(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::filesystem::path path(std::string_view name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeFile(const std::filesystem::path& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// The TradeDate of each record of a saved trade file, in file order (its
// last field, as the trade table is saved); none when there is no file.
inline std::vector<std::string> savedTradeDates(const std::filesystem::path& tradeFile)
{
    std::vector<std::string> dates;
    const std::string saved = readFile(tradeFile);
    for (std::size_t start = saved.find('\n'); start != std::string::npos && start + 1 < saved.size();) {
        const std::size_t end = saved.find("\r\n", start + 1);
        const std::string line = saved.substr(start + 1, end - start - 1);
        dates.push_back(line.substr(line.rfind('\t') + 1));
        start = end == std::string::npos ? end : end + 1;
    }
    return dates;
}
