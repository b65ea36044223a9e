#pragma once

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

} // namespace testsupport
