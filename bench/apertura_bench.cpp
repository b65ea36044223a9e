// The opening of a calculated project by each program, as its main window opens it: the archive
// unpacked, the tables checked and opened, the model read back from them and the state stored.
// Every iteration opens the project afresh in a new data module, from the archive the closing
// left. Each run also unpacks the very same archive with libzip alone, every entry read and
// written whole to its file, which is what an opening cannot go below; "veces_libzip" is the
// ratio the opening is judged by. The closing that follows each opening is not timed.

#include "bench/proceso_nuevo.h"
#include "bench/proyectos_bench.h"
#include "platform/core/file_paths.h"
#include "testdata/support/sesion_gvx.h"
#include "testdata/support/sesion_ktx.h"
#include "testdata/support/sesion_zmx.h"
#include "testdata/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Carpeta = testsupport::TempDir;

// Every entry of the archive read and written whole to a file of its name in `destino`.
double DesempaquetaConLibzip(const fs::path& archivo, const fs::path& destino)
{
    const auto desde = sesion::Reloj::now();
    int err = 0;
    zip_t* z = zip_open(archivo.c_str(), ZIP_RDONLY, &err);
    if (!z)
        throw std::runtime_error("no archive " + archivo.string());
    std::vector<char> bytes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            throw std::runtime_error("zip_stat_index");
        bytes.resize(static_cast<std::size_t>(st.size));
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        if (!f || zip_fread(f, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(bytes.size()))
            throw std::runtime_error("zip_fread");
        zip_fclose(f);
        FILE* out = std::fopen((destino / st.name).c_str(), "wb");
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
            throw std::runtime_error(std::string("cannot write ") + st.name);
    }
    zip_discard(z);
    return sesion::Segundos(desde);
}

struct Caso {
    const char* nombre;
    std::string (*texto)(int, int);
    int a, b;
};

// The case's project calculated and closed in `carpeta`, as the user leaves it: the archive its
// closing packed. The engine must be started.
template <class P> fs::path CalculaYCierra(const fs::path& carpeta, const Caso& caso)
{
    sesion::Sesion<P> s(carpeta.string(), caso.nombre, caso.texto(caso.a, caso.b));
    bench::FijaSemilla(s.Calculo());
    s.AbreProyecto();
    s.F11();
    s.Reposa();
    s.CierraProyecto();
    return platform::systemPath(s.Datos().ArchivoCalculo());
}

template <class P> void Apertura(benchmark::State& state, Caso caso)
{
    Carpeta carpeta, copia, programa;
    shared::DirPrograma = programa.path().string() + "/";
    sesion::Motor motor;
    const fs::path archivo = CalculaYCierra<P>(carpeta.path(), caso);
    double apertura = 0, libzip = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<sesion::Sesion<P>>(carpeta.path().string(), caso.nombre, std::string());
        state.ResumeTiming();
        const auto desde = sesion::Reloj::now();
        s->AbreProyecto();
        apertura += sesion::Segundos(desde);
        state.PauseTiming();
        if (shared::EstadoProyecto < shared::EstadoCalculado)
            state.SkipWithError("the project opened uncalculated");
        s->CierraProyecto();
        s.reset();
        libzip += DesempaquetaConLibzip(archivo, copia.path());
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_apertura"] = apertura * 1e3 / n;
    state.counters["ms_libzip"] = libzip * 1e3 / n;
    state.counters["veces_libzip"] = libzip > 0 ? apertura / libzip : 0;
    state.counters["MB_archivo"] = static_cast<double>(fs::file_size(archivo)) / 1e6;
}

void AperturaKtx(benchmark::State& state, Caso c) { Apertura<sesion::Ktx>(state, c); }
void AperturaGvx(benchmark::State& state, Caso c) { Apertura<sesion::Gvx>(state, c); }
void AperturaZmx(benchmark::State& state, Caso c) { Apertura<sesion::Zmx>(state, c); }

// What one process measured: the time and the minor page faults of its work.
struct Medida {
    double segundos = 0;
    long faltas = 0;
    bool calculado = false;
    char archivo[1024] = {};
    char error[512] = {};
};

// The opening the user meets first: the program just started opens the project, in a process of
// its own, and so does the floor, libzip unpacking the same archive in another. A process started
// anew takes its memory afresh, page by page, which the repeated opening above does not pay.
template <class P> void AperturaNueva(benchmark::State& state, Caso caso)
{
    Carpeta carpeta, copia, programa;
    const std::string dirPrograma = programa.path().string() + "/";
    const Medida calculo = bench::EnProcesoNuevo<Medida>([&](Medida& m) {
        shared::DirPrograma = dirPrograma;
        sesion::Motor motor;
        std::snprintf(m.archivo, sizeof m.archivo, "%s", CalculaYCierra<P>(carpeta.path(), caso).c_str());
    });
    const fs::path archivo = calculo.archivo;
    double apertura = 0, libzip = 0;
    long faltasApertura = 0, faltasLibzip = 0;
    for (auto _ : state) {
        const Medida abre = bench::EnProcesoNuevo<Medida>([&](Medida& m) {
            shared::DirPrograma = dirPrograma;
            sesion::Motor motor;
            sesion::Sesion<P> s(carpeta.path().string(), caso.nombre, std::string());
            const long faltas = bench::FaltasDePagina();
            const auto desde = sesion::Reloj::now();
            s.AbreProyecto();
            m.segundos = sesion::Segundos(desde);
            m.faltas = bench::FaltasDePagina() - faltas;
            m.calculado = shared::EstadoProyecto >= shared::EstadoCalculado;
            s.CierraProyecto();
        });
        if (!abre.calculado)
            state.SkipWithError("the project opened uncalculated");
        const Medida zip = bench::EnProcesoNuevo<Medida>([&](Medida& m) {
            const long faltas = bench::FaltasDePagina();
            m.segundos = DesempaquetaConLibzip(archivo, copia.path());
            m.faltas = bench::FaltasDePagina() - faltas;
        });
        state.SetIterationTime(abre.segundos);
        apertura += abre.segundos;
        libzip += zip.segundos;
        faltasApertura += abre.faltas;
        faltasLibzip += zip.faltas;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_apertura"] = apertura * 1e3 / n;
    state.counters["ms_libzip"] = libzip * 1e3 / n;
    state.counters["veces_libzip"] = libzip > 0 ? apertura / libzip : 0;
    state.counters["faltas_apertura"] = static_cast<double>(faltasApertura) / n;
    state.counters["faltas_libzip"] = static_cast<double>(faltasLibzip) / n;
}

void AperturaNuevaKtx(benchmark::State& state, Caso c) { AperturaNueva<sesion::Ktx>(state, c); }
void AperturaNuevaGvx(benchmark::State& state, Caso c) { AperturaNueva<sesion::Gvx>(state, c); }
void AperturaNuevaZmx(benchmark::State& state, Caso c) { AperturaNueva<sesion::Zmx>(state, c); }

// The opening of a program started anew runs before anything else: its processes fork from this
// one, and copy each page they write of what the runs before them left in its memory.
BENCHMARK_CAPTURE(AperturaNuevaKtx, portico_15x30, (Caso{"PORTICO", bench::Portico, 15, 30}))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(AperturaNuevaGvx, emparrillado_22x22, (Caso{"LOSA", bench::Emparrillado, 22, 0}))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(AperturaNuevaZmx, boveda_6x250, (Caso{"BOVEDA", bench::Boveda, 6, 250}))->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(AperturaKtx, portico_15x30, (Caso{"PORTICO", bench::Portico, 15, 30}))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AperturaGvx, emparrillado_22x22, (Caso{"LOSA", bench::Emparrillado, 22, 0}))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AperturaZmx, boveda_6x250, (Caso{"BOVEDA", bench::Boveda, 6, 250}))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
