// The opening of a calculated project by each program, as its main window opens it: the archive
// unpacked, the tables checked and opened, the model read back from them and the state stored.
// Every iteration opens the project afresh in a new data module, from the archive the closing
// left. Each run also unpacks the very same archive with libzip alone, every entry read and
// written whole to its file in a folder empty as the closing leaves the project's, which is what
// an opening cannot go below; "veces_libzip" is the ratio the opening is judged by. The closing
// that follows each opening is not timed.

#include "bench/programa_nuevo.h"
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
    Carpeta carpeta, copias, programa;
    shared::DirPrograma = programa.path().string() + "/";
    sesion::Motor motor;
    const fs::path archivo = CalculaYCierra<P>(carpeta.path(), caso);
    double apertura = 0, libzip = 0;
    int vuelta = 0;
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
        const fs::path destino = copias.path() / std::to_string(vuelta++);
        fs::create_directory(destino);
        libzip += DesempaquetaConLibzip(archivo, destino);
        fs::remove_all(destino);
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

// What one process measured: the time, the processor time of all its threads and the minor page
// faults of its work.
struct Medida {
    double segundos = 0;
    double cpu = 0;
    long faltas = 0;
    bool calculado = false;
    char archivo[1024] = {};
    char error[512] = {};
};

// The projects a program started anew opens, each calculated once by a program of its own.
struct CasoNuevo {
    Caso caso;
    void (*calcula)(const std::string& carpeta, const Caso& caso, Medida& m);
    void (*abre)(const std::string& carpeta, const Caso& caso, Medida& m);
};

template <class P> void CalculaComoPrograma(const std::string& carpeta, const Caso& caso, Medida& m)
{
    sesion::Motor motor;
    std::snprintf(m.archivo, sizeof m.archivo, "%s", CalculaYCierra<P>(carpeta, caso).c_str());
}

template <class P> void AbreComoPrograma(const std::string& carpeta, const Caso& caso, Medida& m)
{
    sesion::Motor motor;
    sesion::Sesion<P> s(carpeta, caso.nombre, std::string());
    const long faltas = bench::FaltasDePagina();
    const double cpu = bench::SegundosDeProcesador();
    const auto desde = sesion::Reloj::now();
    s.AbreProyecto();
    m.segundos = sesion::Segundos(desde);
    m.cpu = bench::SegundosDeProcesador() - cpu;
    m.faltas = bench::FaltasDePagina() - faltas;
    m.calculado = shared::EstadoProyecto >= shared::EstadoCalculado;
    s.CierraProyecto();
}

const CasoNuevo kCasosNuevos[] = {
    {{"PORTICO", bench::Portico, 15, 30}, CalculaComoPrograma<sesion::Ktx>, AbreComoPrograma<sesion::Ktx>},
    {{"LOSA", bench::Emparrillado, 22, 0}, CalculaComoPrograma<sesion::Gvx>, AbreComoPrograma<sesion::Gvx>},
    {{"BOVEDA", bench::Boveda, 6, 250}, CalculaComoPrograma<sesion::Zmx>, AbreComoPrograma<sesion::Zmx>},
};

// What a process executed anew does: "calcula|abre <case> <folder> <program folder>" or
// "libzip <archive> <empty folder>".
void ComoProgramaNuevo(const std::vector<std::string>& a, Medida& m)
{
    if (a.size() == 3 && a[0] == "libzip") {
        const long faltas = bench::FaltasDePagina();
        const double cpu = bench::SegundosDeProcesador();
        m.segundos = DesempaquetaConLibzip(a[1], a[2]);
        m.cpu = bench::SegundosDeProcesador() - cpu;
        m.faltas = bench::FaltasDePagina() - faltas;
        return;
    }
    if (a.size() != 4)
        throw std::runtime_error("unknown measuring process");
    const CasoNuevo& c = kCasosNuevos[std::stoul(a[1])];
    shared::DirPrograma = a[3];
    if (a[0] == "calcula")
        c.calcula(a[2], c.caso, m);
    else if (a[0] == "abre")
        c.abre(a[2], c.caso, m);
    else
        throw std::runtime_error("unknown measuring process " + a[0]);
}

// Empty files of the names `otros` ZMX projects leave in their folder beside this one's: the text,
// the archive and a file for each of the project's own tables.
void PonOtrosProyectos(const fs::path& carpeta, int otros)
{
    std::vector<std::string> archivos{".ZMX", ".ZRW"};
    for (const shared::EsquemaTabla& e : zmx::EsquemasZmx())
        if (!e.comun())
            archivos.push_back("_" + e.sufijo + ".DBF");
    for (int p = 1; p <= otros; ++p)
        for (const std::string& archivo : archivos)
            if (std::FILE* f = std::fopen((carpeta / ("OTRO" + std::to_string(p) + archivo)).c_str(), "wb"))
                std::fclose(f);
}

// The opening the user meets first: the program just started opens the project, in a process
// executed anew, and so does the floor, libzip unpacking the same archive into an empty folder in
// another, as the opening unpacks it into the folder the last closing emptied.
// With `otros` other projects in the project's folder: their texts, archives and tables, as in a
// user's folder of projects, which every look for a name still to be made there reads through.
void AperturaNueva(benchmark::State& state, std::size_t caso, int otros)
{
    Carpeta carpeta, copias, programa;
    const std::string dirPrograma = programa.path().string() + "/";
    const std::string indice = std::to_string(caso);
    const Medida calculo = bench::EnProgramaNuevo<Medida>({"calcula", indice, carpeta.str(), dirPrograma});
    PonOtrosProyectos(carpeta.path(), otros);
    const fs::path archivo = calculo.archivo;
    std::vector<double> aperturas, libzips, cpuAperturas, cpuLibzips;
    long faltasApertura = 0, faltasLibzip = 0;
    for (auto _ : state) {
        const std::size_t vuelta = aperturas.size();
        const fs::path destino = copias.path() / std::to_string(vuelta);
        const auto abre = [&] {
            const Medida m = bench::EnProgramaNuevo<Medida>({"abre", indice, carpeta.str(), dirPrograma});
            if (!m.calculado)
                state.SkipWithError("the project opened uncalculated");
            aperturas.push_back(m.segundos);
            cpuAperturas.push_back(m.cpu);
            faltasApertura += m.faltas;
        };
        const auto desempaqueta = [&] {
            fs::create_directory(destino);
            const Medida m = bench::EnProgramaNuevo<Medida>({"libzip", archivo.string(), destino.string()});
            fs::remove_all(destino);
            libzips.push_back(m.segundos);
            cpuLibzips.push_back(m.cpu);
            faltasLibzip += m.faltas;
        };
        // Each goes first every other time: neither always finds the disk busy with the other.
        if (vuelta % 2 == 0) {
            abre();
            desempaqueta();
        } else {
            desempaqueta();
            abre();
        }
        state.SetIterationTime(aperturas.back());
    }
    // On a machine shared with other work, a run the system set aside weighs on the mean; the
    // median tells what a user meets most of the time.
    const double apertura = bench::Mediana(aperturas);
    const double libzip = bench::Mediana(libzips);
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_apertura"] = apertura * 1e3;
    state.counters["ms_libzip"] = libzip * 1e3;
    state.counters["veces_libzip"] = libzip > 0 ? apertura / libzip : 0;
    // The processor time of all the opening's threads against libzip's: what the opening asks of a
    // machine whose every core is busy.
    const double cpuApertura = bench::Mediana(cpuAperturas);
    const double cpuLibzip = bench::Mediana(cpuLibzips);
    state.counters["ms_cpu_apertura"] = cpuApertura * 1e3;
    state.counters["ms_cpu_libzip"] = cpuLibzip * 1e3;
    state.counters["veces_cpu_libzip"] = cpuLibzip > 0 ? cpuApertura / cpuLibzip : 0;
    state.counters["faltas_apertura"] = static_cast<double>(faltasApertura) / n;
    state.counters["faltas_libzip"] = static_cast<double>(faltasLibzip) / n;
}

BENCHMARK_CAPTURE(AperturaNueva, ktx_portico_15x30, std::size_t{0}, 0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK_CAPTURE(AperturaNueva, gvx_emparrillado_22x22, std::size_t{1}, 0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK_CAPTURE(AperturaNueva, zmx_boveda_6x250, std::size_t{2}, 0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK_CAPTURE(AperturaNueva, zmx_boveda_6x250_entre_100_proyectos, std::size_t{2}, 100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(11);
BENCHMARK_CAPTURE(AperturaKtx, portico_15x30, (Caso{"PORTICO", bench::Portico, 15, 30}))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AperturaGvx, emparrillado_22x22, (Caso{"LOSA", bench::Emparrillado, 22, 0}))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(AperturaZmx, boveda_6x250, (Caso{"BOVEDA", bench::Boveda, 6, 250}))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (bench::EsProgramaNuevo(argc, argv))
        return bench::ComoProgramaNuevo<Medida>(argc, argv, ComoProgramaNuevo);
    return bench::CorreBenchmarks(argc, argv);
}
