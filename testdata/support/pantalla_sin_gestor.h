#pragma once

// An X display of its own without a window manager, for the tests that must meet a window system
// that makes no window active by itself, as a bare X server does (Qt's offscreen platform makes
// every window it shows active). Xvfb picks a free display and says which; it ends with the object.

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {

class PantallaSinGestor {
public:
    PantallaSinGestor()
    {
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        posix_spawn_file_actions_t acciones;
        posix_spawn_file_actions_init(&acciones);
        posix_spawn_file_actions_addclose(&acciones, tubo[0]);
        posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(tubo[1]);
        const char* argumentos[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", &acciones, nullptr, const_cast<char* const*>(argumentos), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&acciones);
        ::close(tubo[1]);
        // Xvfb writes the display's number once it takes clients; nothing when it could not start.
        char c = 0;
        std::string numero;
        while (pid_ > 0 && ::read(tubo[0], &c, 1) == 1 && c != '\n')
            numero += c;
        ::close(tubo[0]);
        if (!numero.empty())
            nombre_ = ":" + numero;
    }
    ~PantallaSinGestor()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    PantallaSinGestor(const PantallaSinGestor&) = delete;
    PantallaSinGestor& operator=(const PantallaSinGestor&) = delete;

    // ":N", empty when Xvfb is not installed or did not start.
    const std::string& Nombre() const { return nombre_; }

private:
    pid_t pid_ = -1;
    std::string nombre_;
};

} // namespace testsupport
