#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs job(0) to job(count - 1) at once, on the calling thread and on threads kept waiting for such
// work, and returns when all have ended. A job no thread is free for runs on the calling thread.
// The jobs must not throw.
void RunAtOnce(std::size_t count, const std::function<void(std::size_t)>& job);

} // namespace platform
