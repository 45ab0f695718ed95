#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace ParallelChunks {

/**
 * Runs `work(first, end)` over [0, count) in up to four chunks of at least `minimum` items,
 * side by side on threads of their own and this one, and returns when all have ended. What a
 * chunk throws is thrown then, the earliest chunk's first. `work` must be safe to run on
 * several threads at once.
 */
template <typename Work>
void run(std::size_t count, std::size_t minimum, Work &&work)
{
    const std::size_t threads = std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
    const std::size_t chunks = std::clamp<std::size_t>(count / std::max<std::size_t>(minimum, 1), 1, threads);
    if (chunks == 1) {
        if (count > 0)
            work(std::size_t(0), count);
        return;
    }
    std::vector<std::exception_ptr> errors(chunks);
    const auto chunk = [&](std::size_t index) {
        try {
            work(count * index / chunks, count * (index + 1) / chunks);
        } catch (...) {
            errors[index] = std::current_exception();
        }
    };
    std::vector<std::thread> running;
    for (std::size_t index = 1; index < chunks; ++index) {
        try {
            running.emplace_back(chunk, index);
        } catch (const std::system_error &) {
            // Without another thread the chunk runs here.
            chunk(index);
        }
    }
    chunk(0);
    for (std::thread &thread : running)
        thread.join();
    for (const std::exception_ptr &error : errors) {
        if (error)
            std::rethrow_exception(error);
    }
}

} // namespace ParallelChunks
