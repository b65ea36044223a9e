#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

// The read calls this process has made so far, as the system counts them; -1 where it does not.
inline long ReadCallsOfThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value)
        if (key == "syscr:")
            return value;
    return -1;
}

// The threads this process has now, as the system counts them.
inline std::size_t ThreadsOfThisProcess()
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// The threads of this process that bear the name `name` now; a thread that ends while they are
// counted may be left out.
inline std::size_t ThreadsNamed(const std::string& name)
{
    std::size_t n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string bears;
        if (std::getline(comm, bears) && bears == name)
            ++n;
    }
    return n;
}

// The times the threads of this process have given up their processor to wait, as the system
// counts them: each thread woken that waits again adds one.
inline long WaitsOfThisProcess()
{
    long waits = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream status(task.path() / "status");
        std::string key;
        while (status >> key)
            if (key == "voluntary_ctxt_switches:") {
                long value = 0;
                status >> value;
                waits += value;
            }
    }
    return waits;
}

} // namespace testsupport
