#pragma once

#include <cstddef>
#include <future>
#include <vector>

namespace tables {

// Calls work(0) to work(count - 1) side by side, each on a thread of its
// own but the first, which runs on the calling thread; gives their results
// in order once all are done.
template <typename Work>
auto sideBySide(std::size_t count, Work work)
{
    using Result = decltype(work(std::size_t{}));
    std::vector<std::future<Result>> others;
    for (std::size_t index = 1; index < count; ++index)
        others.push_back(std::async(std::launch::async, work, index));
    std::vector<Result> results;
    results.push_back(work(0));
    for (auto& other : others)
        results.push_back(other.get());
    return results;
}

}  // namespace tables
