// "&Calcular" (F11) of each program as its main window runs it, on a project text generated here,
// from the saved text to the stored state; and the closing of the calculated project (tables
// written, archive packed). Each run also times, on the same machine and moment, what the work
// cannot go below: the bare banded solve of the same system, one per hypothesis, and one buffered
// write of the very bytes the run left in the project's tables; for the closing, one buffered write
// of the archived tables and their packing by libzip alone. The counters "veces_*" are the ratios
// the run is judged by; "veces_calculo_y_escritura" takes instead the calculation as the run timed
// it (solutions, station values, envelope and whatever else no other phase counts). The time the run waits for the disk
// (fsync) is counted apart, and a second floor makes the same bytes durable: written once and
// synced together, as the program syncs what a calculated state vouches for. "PrimerF11" measures
// what the user meets first: F11 right after a calculated project is opened, in a process of its
// own, against the F11 after it in that process ("veces_primero_sobre_repetido"), with the minor
// page faults each of the two takes: memory the process touches for the first time, which on a
// loaded machine tells the two apart more steadily than their times.

#include "bench/proceso_nuevo.h"
#include "bench/proyectos_bench.h"
#include "platform/core/zip_engine.h"
#include "structure/calc/banda.h"
#include "testdata/support/huellas_archivos.h"
#include "testdata/support/sesion_gvx.h"
#include "testdata/support/sesion_ktx.h"
#include "testdata/support/sesion_zmx.h"
#include "testdata/support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Every fsync of the process passes here on its way to the C library's: the wall time during which
// at least one is waiting (the program syncs several files at once, on threads) and their number.
namespace {
namespace esperas {

std::mutex cerrojo;
int activos = 0;
sesion::Reloj::time_point desde;
double segundos = 0;
std::atomic<long> cuenta{0};

void Empieza()
{
    ++cuenta;
    std::lock_guard<std::mutex> l(cerrojo);
    if (activos++ == 0)
        desde = sesion::Reloj::now();
}

void Termina()
{
    std::lock_guard<std::mutex> l(cerrojo);
    if (--activos == 0)
        segundos += sesion::Segundos(desde);
}

double Segundos()
{
    std::lock_guard<std::mutex> l(cerrojo);
    return segundos;
}

} // namespace esperas
} // namespace

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    esperas::Empieza();
    const int r = real(fd);
    const int err = errno;
    esperas::Termina();
    errno = err;
    return r;
}

namespace {

namespace fs = std::filesystem;

using Carpeta = testsupport::TempDir;

using Archivos = std::map<std::string, std::string>;

// The table files a run leaves in the project folder (not its text, archive, lock or index
// semaphores).
Archivos TablasDe(const fs::path& carpeta, const std::string& nombre)
{
    Archivos a;
    for (const auto& e : fs::directory_iterator(carpeta)) {
        const std::string n = e.path().filename().string();
        if (!e.is_regular_file() || n.rfind(nombre + ".", 0) == 0 || n.ends_with(".@S@"))
            continue;
        a[n] = testsupport::readFile(e.path());
    }
    return a;
}

// Every file written whole with one buffered write and closed.
double EscribeUnaVez(const Archivos& archivos, const fs::path& carpeta)
{
    const auto desde = sesion::Reloj::now();
    for (const auto& [nombre, bytes] : archivos) {
        FILE* f = std::fopen((carpeta / nombre).c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0)
            throw std::runtime_error("cannot write " + nombre);
    }
    return sesion::Segundos(desde);
}

// Every file written whole with one buffered write, then all made durable together: synced at once
// and their folder synced, as the program makes durable what a calculated state vouches for.
double EscribeUnaVezDurable(const Archivos& archivos, const fs::path& carpeta)
{
    const auto desde = sesion::Reloj::now();
    std::vector<int> abiertos;
    for (const auto& [nombre, bytes] : archivos) {
        const int fd = ::open((carpeta / nombre).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write " + nombre);
        abiertos.push_back(fd);
    }
    {
        std::vector<std::jthread> syncs;
        for (int fd : abiertos)
            syncs.emplace_back([fd] { ::fsync(fd); });
    }
    for (int fd : abiertos)
        ::close(fd);
    const int dir = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
    return sesion::Segundos(desde);
}

// The files of `carpeta` packed by libzip alone, at the level the project archive uses.
double Empaqueta(const Archivos& archivos, const fs::path& carpeta, const fs::path& zipDestino)
{
    const auto desde = sesion::Reloj::now();
    int err = 0;
    zip_t* z = zip_open(zipDestino.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw std::runtime_error("zip_open");
    for (const auto& a : archivos) {
        zip_source_t* s = zip_source_file(z, (carpeta / a.first).c_str(), 0, -1);
        const zip_int64_t i = s ? zip_file_add(z, a.first.c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_RAW) : -1;
        if (i < 0)
            throw std::runtime_error("zip_file_add");
        zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 6);
    }
    if (zip_close(z) != 0)
        throw std::runtime_error("zip_close");
    return sesion::Segundos(desde);
}

// The entries of the project archive, by name.
Archivos Entradas(const fs::path& archivo)
{
    Archivos a;
    int err = 0;
    zip_t* z = zip_open(archivo.c_str(), ZIP_RDONLY, &err);
    if (!z)
        throw std::runtime_error("no archive " + archivo.string());
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st);
        std::string bytes(static_cast<std::size_t>(st.size), '\0');
        zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
        zip_fread(f, bytes.data(), bytes.size());
        zip_fclose(f);
        a[st.name] = std::move(bytes);
    }
    zip_discard(z);
    return a;
}

std::size_t Bytes(const Archivos& a)
{
    std::size_t n = 0;
    for (const auto& e : a)
        n += e.second.size();
    return n;
}

// The bare banded solve of a calculated model's system, as many times as it has hypotheses: the
// band of the same nodes, numbering and width taken, every bar's element added, the system
// eliminated and one load solved. The element is a unit spring per degree of freedom, and every
// node has one more to the ground, so the system is sound whatever the model's supports: the
// elimination's cost depends only on the band's size, not on its values. As in the run, the
// triangulation of the first hypothesis is kept for the others, whose matrix is the same, and
// they only eliminate their load.
template <class M> double SolucionDesnuda(const M& m, long long semiBanda)
{
    std::vector<int> numeracion;
    if constexpr (requires { m.Numeracion; })
        for (int k = 1; k <= m.NumNodos; ++k)
            numeracion.push_back(m.Numeracion[k]);
    shared::MatrizBarra k{};
    for (int g = 0; g < 3; ++g) {
        k[g][g] = k[g + 3][g + 3] = 1;
        k[g][g + 3] = k[g + 3][g] = -1;
    }
    shared::LimitesBanda limites;
    limites.SemiBandaMaxima = static_cast<int>(semiBanda);
    const auto desde = sesion::Reloj::now();
    shared::SolverBanda banda(limites);
    banda.ConservaTriangulacion(true);
    for (int h = 1; h <= m.NumHipotesis; ++h) {
        if (banda.Prepara(m.NumNodos, semiBanda, numeracion) != shared::EstadoBanda::Correcto)
            throw std::runtime_error("the bare band could not be taken");
        for (int b = 1; b <= m.NumBarras; ++b)
            banda.SumaBarra(m.BarraI[b], m.BarraJ[b], k);
        for (int n = 1; n <= m.NumNodos; ++n)
            for (int g = 1; g <= 3; ++g)
                banda.SumaDiagonal(n, g, 1);
        banda.SumaCarga(m.NumNodos, 1, 1);
        if (banda.Triangula() != shared::EstadoBanda::Correcto)
            throw std::runtime_error("the bare band is singular");
        banda.Retrosustituye();
        benchmark::DoNotOptimize(banda.Desplazamiento(1, 1));
        banda.Libera();
    }
    return sesion::Segundos(desde);
}

struct Carga {
    const char* nombre;
    std::string (*texto)(int, int);
    int a, b;
    // The fingerprint of the fingerprints of the tables F11 leaves, pinned before any speed work:
    // a faster run must write the same bytes.
    const char* huella;
};

void Milisegundos(benchmark::State& state, const char* nombre, double suma)
{
    state.counters[nombre] = benchmark::Counter(suma * 1e3 / static_cast<double>(state.iterations()));
}

template <class P> void F11(benchmark::State& state, Carga carga)
{
    Carpeta carpeta, copia, programa;
    shared::DirPrograma = programa.path().string() + "/";
    sesion::Motor motor;
    sesion::Sesion<P> s(carpeta.path().string(), carga.nombre, carga.texto(carga.a, carga.b));
    bench::FijaSemilla(s.Calculo());
    s.AbreProyecto();
    s.F11();
    sesion::Fases suma;
    double escritura = 0, durable = 0, espera = 0, desnuda = 0;
    long fsyncs = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const double esperaAntes = esperas::Segundos();
        const long cuentaAntes = esperas::cuenta;
        const sesion::Fases f = s.F11();
        state.PauseTiming();
        s.Reposa();
        espera += esperas::Segundos() - esperaAntes;
        fsyncs += esperas::cuenta - cuentaAntes;
        const Archivos tablas = TablasDe(carpeta.path(), carga.nombre);
        bytes = Bytes(tablas);
        escritura += EscribeUnaVez(tablas, copia.path());
        durable += EscribeUnaVezDurable(tablas, copia.path());
        desnuda += SolucionDesnuda(*s.Calculo().Modelo, s.Calculo().SemiBanda());
        state.ResumeTiming();
        suma += f;
    }
    Milisegundos(state, "ms_analisis", suma.analisis);
    Milisegundos(state, "ms_copia", suma.copia);
    Milisegundos(state, "ms_cargas", suma.cargas);
    Milisegundos(state, "ms_calculo", suma.calculo);
    Milisegundos(state, "ms_guardado", suma.guardado);
    Milisegundos(state, "ms_estados", suma.estados);
    Milisegundos(state, "ms_fsync", espera);
    state.counters["fsyncs"] = benchmark::Counter(static_cast<double>(fsyncs) / static_cast<double>(state.iterations()));
    Milisegundos(state, "ms_escritura_unica", escritura);
    Milisegundos(state, "ms_escritura_durable", durable);
    Milisegundos(state, "ms_solucion_desnuda", desnuda);
    state.counters["MB_tablas"] = static_cast<double>(bytes) / 1e6;
    // Constant along workloads when the cost grows linearly with what is written.
    state.counters["ms_por_MB"] = benchmark::Counter(suma.total * 1e3 / static_cast<double>(state.iterations())
        / (static_cast<double>(bytes) / 1e6));
    state.counters["veces_calculo_y_escritura"] = suma.total / (suma.calculo + escritura);
    state.counters["veces_calculo_y_escritura_durable"] = suma.total / (suma.calculo + durable);
    state.counters["veces_solucion_y_escritura"] = suma.total / (desnuda + escritura);
    state.counters["veces_solucion_y_escritura_durable"] = suma.total / (desnuda + durable);
    const std::string huella = huellas::Huella(huellas::DeCarpeta(carpeta.path(),
        platform::BareName(s.Datos().ArchivoBloqueo())));
    if (huella != carga.huella)
        state.SkipWithError(("the tables written changed: " + huella).c_str());
    const auto& m = *s.Calculo().Modelo;
    state.counters["nodos"] = m.NumNodos;
    state.counters["barras"] = m.NumBarras;
    s.CierraProyecto();
}

template <class P> void Cierre(benchmark::State& state, Carga carga)
{
    Carpeta carpeta, copia, programa;
    shared::DirPrograma = programa.path().string() + "/";
    sesion::Motor motor;
    sesion::Sesion<P> s(carpeta.path().string(), carga.nombre, carga.texto(carga.a, carga.b));
    bench::FijaSemilla(s.Calculo());
    const fs::path archivo = platform::systemPath(s.Datos().ArchivoCalculo());
    double cierre = 0, escritura = 0, empaque = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.AbreProyecto();
        shared::EstadoProyecto = 0;
        s.F11();
        s.Reposa();
        state.ResumeTiming();
        const auto desde = sesion::Reloj::now();
        s.CierraProyecto();
        cierre += sesion::Segundos(desde);
        state.PauseTiming();
        const Archivos entradas = Entradas(archivo);
        bytes = Bytes(entradas);
        escritura += EscribeUnaVez(entradas, copia.path());
        empaque += Empaqueta(entradas, copia.path(), copia.path() / "copia.zip");
        state.ResumeTiming();
    }
    Milisegundos(state, "ms_cierre", cierre);
    Milisegundos(state, "ms_escritura_unica", escritura);
    Milisegundos(state, "ms_libzip", empaque);
    state.counters["MB_tablas"] = static_cast<double>(bytes) / 1e6;
    state.counters["veces_escritura_y_libzip"] = cierre / (escritura + empaque);
}

// What a process that opens a calculated project and presses F11 twice measures: the phases and
// the minor page faults of both runs, and the fingerprint of the tables they left.
struct PrimeraYSegunda {
    sesion::Fases primera, segunda;
    long faltasPrimera = 0, faltasSegunda = 0;
    char huella[24] = {};
    char error[512] = {};
};

// F11 in `s`, its minor page faults added to `faltas`.
template <class P> sesion::Fases F11ContandoFaltas(sesion::Sesion<P>& s, long& faltas)
{
    const long antes = bench::FaltasDePagina();
    const sesion::Fases f = s.F11();
    faltas += bench::FaltasDePagina() - antes;
    return f;
}

// The fingerprint of the tables in the project folder, without its lock and its archive.
std::string HuellaTablas(const fs::path& carpeta, const std::string& bloqueo, const std::string& archivo)
{
    std::string lineas = huellas::DeCarpeta(carpeta, bloqueo);
    const std::string nombre = platform::BareName(archivo) + " ";
    for (std::size_t i = 0; i < lineas.size();) {
        const std::size_t fin = lineas.find('\n', i) + 1;
        if (lineas.compare(i, nombre.size(), nombre) == 0)
            lineas.erase(i, fin - i);
        else
            i = fin;
    }
    return huellas::Huella(lineas);
}

// The first F11 after a calculated project is opened, against the one after it, each in a process
// of its own as the user meets them: the program started, the project opened (its archive
// unpacked, model and results read back), F11 on the changed text, then F11 again, and the project
// closed, which packs the archive the next process opens. The second run is the floor the first
// is judged by ("veces_primero_sobre_repetido"); the phases of both are beside it.
template <class P> void PrimerF11(benchmark::State& state, Carga carga)
{
    Carpeta carpeta, programa;
    const std::string texto = carga.texto(carga.a, carga.b);
    auto sesion = [&](auto&& trabajo) {
        return bench::EnProcesoNuevo<PrimeraYSegunda>([&](PrimeraYSegunda& r) {
            shared::DirPrograma = programa.path().string() + "/";
            sesion::Motor motor;
            sesion::Sesion<P> s(carpeta.path().string(), carga.nombre, texto);
            bench::FijaSemilla(s.Calculo());
            s.AbreProyecto();
            trabajo(s, r);
            s.CierraProyecto();
        });
    };
    sesion([](sesion::Sesion<P>& s, PrimeraYSegunda&) {
        s.F11();
        s.Reposa();
    });
    sesion::Fases primero, repetido;
    long faltasPrimero = 0, faltasRepetido = 0;
    std::string huella;
    for (auto _ : state) {
        const PrimeraYSegunda r = sesion([&](sesion::Sesion<P>& s, PrimeraYSegunda& r) {
            if (shared::EstadoProyecto != shared::EstadoCalculado)
                throw std::runtime_error("the project did not open calculated");
            r.primera = F11ContandoFaltas(s, r.faltasPrimera);
            s.Reposa();
            r.segunda = F11ContandoFaltas(s, r.faltasSegunda);
            s.Reposa();
            std::snprintf(r.huella, sizeof r.huella, "%s",
                HuellaTablas(carpeta.path(), platform::BareName(s.Datos().ArchivoBloqueo()),
                    s.Datos().ArchivoCalculo()).c_str());
        });
        state.SetIterationTime(r.primera.total);
        primero += r.primera;
        repetido += r.segunda;
        faltasPrimero += r.faltasPrimera;
        faltasRepetido += r.faltasSegunda;
        huella = r.huella;
    }
    Milisegundos(state, "ms_primero", primero.total);
    Milisegundos(state, "ms_repetido", repetido.total);
    Milisegundos(state, "ms_primero_analisis", primero.analisis);
    Milisegundos(state, "ms_repetido_analisis", repetido.analisis);
    Milisegundos(state, "ms_primero_calculo", primero.calculo);
    Milisegundos(state, "ms_repetido_calculo", repetido.calculo);
    Milisegundos(state, "ms_primero_guardado", primero.guardado);
    Milisegundos(state, "ms_repetido_guardado", repetido.guardado);
    Milisegundos(state, "ms_primero_estados", primero.estados);
    Milisegundos(state, "ms_repetido_estados", repetido.estados);
    const auto porIteracion = [&](long suma) {
        return benchmark::Counter(static_cast<double>(suma) / static_cast<double>(state.iterations()));
    };
    state.counters["faltas_primero"] = porIteracion(faltasPrimero);
    state.counters["faltas_repetido"] = porIteracion(faltasRepetido);
    state.counters["veces_primero_sobre_repetido"] = primero.total / repetido.total;
    if (huella != carga.huella)
        state.SkipWithError(("the tables written changed: " + huella).c_str());
}

void F11Ktx(benchmark::State& state, Carga c) { F11<sesion::Ktx>(state, c); }
void F11Gvx(benchmark::State& state, Carga c) { F11<sesion::Gvx>(state, c); }
void F11Zmx(benchmark::State& state, Carga c) { F11<sesion::Zmx>(state, c); }
void PrimerF11Ktx(benchmark::State& state, Carga c) { PrimerF11<sesion::Ktx>(state, c); }
void PrimerF11Gvx(benchmark::State& state, Carga c) { PrimerF11<sesion::Gvx>(state, c); }
void PrimerF11Zmx(benchmark::State& state, Carga c) { PrimerF11<sesion::Zmx>(state, c); }
void CierreKtx(benchmark::State& state, Carga c) { Cierre<sesion::Ktx>(state, c); }
void CierreGvx(benchmark::State& state, Carga c) { Cierre<sesion::Gvx>(state, c); }
void CierreZmx(benchmark::State& state, Carga c) { Cierre<sesion::Zmx>(state, c); }

const Carga kPortico{"PORTICO", bench::Portico, 15, 30, "7fd3dc0d3f6cf5dd"};
const Carga kEmparrillado{"LOSA", bench::Emparrillado, 22, 0, "08e046c8db321cae"};
const Carga kBoveda{"BOVEDA", bench::Boveda, 6, 250, "9deb7d6228aaa4a2"};

// The first F11 of a program started anew runs before anything else: its processes fork from this
// one, and copy each page they write of what the runs before them left in its memory.
BENCHMARK_CAPTURE(PrimerF11Ktx, portico_15x30, kPortico)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(PrimerF11Gvx, emparrillado_22x22, kEmparrillado)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(PrimerF11Zmx, boveda_6x250, kBoveda)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK_CAPTURE(F11Ktx, portico_15x30, kPortico)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(F11Gvx, emparrillado_22x22, kEmparrillado)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(F11Zmx, boveda_6x250, kBoveda)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CierreKtx, portico_15x30, kPortico)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CierreGvx, emparrillado_22x22, kEmparrillado)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(CierreZmx, boveda_6x250, kBoveda)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cost per record written: the frame of 10, 20 and 30 storeys of 15 bays.
BENCHMARK_CAPTURE(F11Ktx, portico_15x10, (Carga{"PORTICO", bench::Portico, 15, 10, "0188dec67ff3afd7"}))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(F11Ktx, portico_15x20, (Carga{"PORTICO", bench::Portico, 15, 20, "c7d0590590a1f626"}))->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
