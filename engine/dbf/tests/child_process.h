#pragma once

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

// Runs a check in a forked process and returns its exit status (0 when the check held). The
// child opens every table itself: a descriptor inherited from the parent shares the parent's
// locks and would never conflict with them.
inline int inChildProcess(const std::function<bool()>& check)
{
    pid_t pid = fork();
    if (pid == 0) {
        bool held = false;
        try {
            held = check();
        } catch (...) {
            held = false;
        }
        _exit(held ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
