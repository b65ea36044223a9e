#pragma once

// A program the user starts is a process executed anew: its libraries loaded, its heap, its pages,
// its threads and the engine's state all its own, none of them inherited from a parent that has
// already run. A benchmark measures what such a program does by executing itself again, told by
// its arguments what to do, and reading back what the new process measured.

#include "bench/proceso_nuevo.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The first argument that makes the benchmark's executable a measuring process; the second is the
// descriptor it writes its result to, the rest what it is asked to do.
inline constexpr const char* kComoProgramaNuevo = "--como-programa-nuevo";

// Executes this benchmark again with `argumentos` and hands back the `R` that process filled: a
// plain struct with a `char error[512]` where it leaves what it threw.
template <class R> R EnProgramaNuevo(const std::vector<std::string>& argumentos)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        throw std::runtime_error("pipe");
    std::vector<std::string> textos{"bench", kComoProgramaNuevo, std::to_string(tubo[1])};
    textos.insert(textos.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& t : textos)
        argv.push_back(t.data());
    argv.push_back(nullptr);
    const pid_t hijo = Bifurca(tubo);
    if (hijo == 0) {
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    return ResultadoDelHijo<R>(tubo, hijo);
}

// The processor time (user and system) all the threads of the process have taken so far.
inline double SegundosDeProcesador()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    const auto segundos = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return segundos(uso.ru_utime) + segundos(uso.ru_stime);
}

// The median of some times (0 for none).
inline double Mediana(std::vector<double> tiempos)
{
    if (tiempos.empty())
        return 0;
    const auto medio = tiempos.begin() + static_cast<std::ptrdiff_t>(tiempos.size() / 2);
    std::nth_element(tiempos.begin(), medio, tiempos.end());
    return *medio;
}

// Whether this process was executed by EnProgramaNuevo.
inline bool EsProgramaNuevo(int argc, char** argv)
{
    return argc >= 3 && std::strcmp(argv[1], kComoProgramaNuevo) == 0;
}

// In a process executed by EnProgramaNuevo: does `trabajo(argumentos, r)` and writes `r` back;
// the process's exit status.
template <class R, class Trabajo> int ComoProgramaNuevo(int argc, char** argv, Trabajo trabajo)
{
    const int salida = std::atoi(argv[2]);
    R r;
    try {
        trabajo(std::vector<std::string>(argv + 3, argv + argc), r);
    } catch (const std::exception& e) {
        std::snprintf(r.error, sizeof r.error, "%s", e.what());
    }
    const ssize_t escritos = ::write(salida, &r, sizeof r);
    std::fflush(nullptr);
    // The process ends as a program that is closed: what it holds is the system's to free.
    ::_exit(escritos == static_cast<ssize_t>(sizeof r) ? 0 : 1);
}

} // namespace bench
