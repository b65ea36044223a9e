#pragma once

// What the user meets first is measured in a process of its own, as a program started anew would
// be: its heap, its pages and the engine's state its own.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace bench {

// The `R` the child `hijo` writes to the pipe `tubo` once it ends: what it threw raised again
// here, a child that wrote no whole result or ended otherwise a failure of the measuring.
template <class R> R ResultadoDelHijo(const int tubo[2], pid_t hijo)
{
    ::close(tubo[1]);
    R r;
    const ssize_t leidos = ::read(tubo[0], &r, sizeof r);
    ::close(tubo[0]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    if (leidos != static_cast<ssize_t>(sizeof r) || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0)
        throw std::runtime_error("the measuring process failed");
    if (r.error[0])
        throw std::runtime_error(r.error);
    return r;
}

// Forks with the pipe `tubo` open: the child, told by 0, keeps only its end to write to.
inline pid_t Bifurca(const int tubo[2])
{
    std::fflush(nullptr);
    const pid_t hijo = ::fork();
    if (hijo < 0)
        throw std::runtime_error("fork");
    if (hijo == 0)
        ::close(tubo[0]);
    return hijo;
}

// Runs the benchmarks the command line names, as a benchmark's own main() does.
inline int CorreBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The minor page faults the process has taken so far.
inline long FaltasDePagina()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_minflt;
}

// Runs `trabajo(r)` in a child process and hands back the `R` it filled: a plain struct with a
// `char error[512]` where the child leaves what it threw.
template <class R, class Trabajo> R EnProcesoNuevo(Trabajo trabajo)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        throw std::runtime_error("pipe");
    const pid_t hijo = Bifurca(tubo);
    if (hijo == 0) {
        R r;
        try {
            trabajo(r);
        } catch (const std::exception& e) {
            std::snprintf(r.error, sizeof r.error, "%s", e.what());
        }
        const ssize_t escritos = ::write(tubo[1], &r, sizeof r);
        ::_exit(escritos == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    return ResultadoDelHijo<R>(tubo, hijo);
}

} // namespace bench
