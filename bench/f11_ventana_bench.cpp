// "&Calcular" (F11) of the plane-frame program's main window, shown on the offscreen window
// system, and the same run without windows on the same project text, in the same process and
// moment. The counter "veces_ventana_sobre_sin_ventana" is what the windows (the progress box,
// the views the run refreshes, the message loop) add to the run; the time per iteration is the
// window's run until its message loop is idle again. The run waits on the disk for much of its
// time, and on a shared machine those waits vary more than anything the windows do: the
// processor time of the whole process ("veces_cpu_...") is the steadier measure of the windows'
// own work. "ms_cpu_bucle_tras_ventana" is the part of it the message loop takes once the run has
// returned, painting what the run changed. "PrimeroVentanaKtx" times instead the first F11 of a
// program started on a calculated project, with the editor showing the check's report, beside
// the first F11 without windows after the project is opened again.

#include "desktop/aplicacion.h"
#include "desktop/editor.h"
#include "frame/ui/ktx_main.h"
#include "frame/ui/ktx_programa.h"
#include "platform/core/file_io.h"
#include "platform/core/large_pages.h"
#include "platform/core/message_box.h"
#include "structure/util/project_context.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_ktx.h"
#include "testdata/support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTextDocument>
#include <QPlainTextEdit>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

using Carpeta = testsupport::TempDir;

// Every message box answered at once, as the user who only reads it would.
class SinMensajes : public platform::MessageBoxService {
public:
    int show(const std::string&, const std::string&, uint16_t) override { return platform::IdOk; }
};

constexpr int kRepeticiones = 3;

// Seconds of processor time the whole process has used, its helper threads included.
double SegundosProcesador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Medida {
    double real = 0;
    double procesador = 0;
};

// The mean seconds of F11 without windows: the project opened, one run to warm up, then
// kRepeticiones runs; with `reabre` each run is the first after the project is closed (its archive
// packed) and opened again.
Medida SinVentana(const std::string& texto, bool reabre)
{
    Carpeta carpeta, programa;
    shared::DirPrograma = programa.path().string() + "/";
    sesion::Motor motor;
    sesion::Sesion<sesion::Ktx> s(carpeta.path().string(), "PORTICO", texto);
    s.AbreProyecto();
    s.F11();
    Medida suma;
    for (int i = 0; i < kRepeticiones; ++i) {
        if (reabre) {
            s.CierraProyecto();
            s.AbreProyecto();
        }
        const double procesador = SegundosProcesador();
        suma.real += s.F11().total;
        suma.procesador += SegundosProcesador() - procesador;
        s.Reposa();
    }
    s.CierraProyecto();
    return {suma.real / kRepeticiones, suma.procesador / kRepeticiones};
}

// One F11 of the window on a changed text, until its message loop is idle again; what the loop
// took once the run had returned (painting what the run changed) is added to `tras`. Never
// inlined: callgrind's --toggle-collect='*F11Ventana*' measures the window's runs alone, as
// --toggle-collect='sesion::Sesion<*>::F11()' measures the runs without windows.
[[gnu::noinline]] void F11Ventana(ktx::TFMain& principal, Medida& tras)
{
    shared::EstadoProyecto = 0;
    principal.CCal->trigger();
    const auto desde = sesion::Reloj::now();
    const double procesador = SegundosProcesador();
    QApplication::processEvents();
    tras.procesador += SegundosProcesador() - procesador;
    tras.real += sesion::Segundos(desde);
    if (shared::EstadoProyecto != shared::EstadoCalculado)
        throw std::runtime_error("the main window's F11 did not calculate the project");
}

// F11Ventana timed whole, added to `conVentana`.
void MideF11Ventana(ktx::TFMain& principal, Medida& conVentana, Medida& tras)
{
    const auto desde = sesion::Reloj::now();
    const double procesador = SegundosProcesador();
    F11Ventana(principal, tras);
    conVentana.procesador += SegundosProcesador() - procesador;
    conVentana.real += sesion::Segundos(desde);
}

// A program folder holding the project PORTICO.KTX of a text in its folder Proyectos, and the
// message box that answers every window with OK while it lives.
class ProgramaEnBanco {
public:
    explicit ProgramaEnBanco(const std::string& texto) : archivo_(programa_.path() / "Proyectos" / "PORTICO.KTX")
    {
        fs::create_directories(archivo_.parent_path());
        std::ofstream(archivo_, std::ios::binary) << texto;
        platform::setMessageBoxService(&mensajes_);
    }
    ~ProgramaEnBanco() { platform::setMessageBoxService(nullptr); }
    ProgramaEnBanco(const ProgramaEnBanco&) = delete;
    ProgramaEnBanco& operator=(const ProgramaEnBanco&) = delete;

    // The program started on the project, its windows shown and their events handled.
    std::unique_ptr<ktx::ProgramaKtx> Inicia() const
    {
        const std::string aviso =
            shared::IniciaContexto(shared::kKtx, programa_.path().string() + "/", {archivo_.string()});
        auto cuerpo = std::make_unique<ktx::ProgramaKtx>(aviso);
        cuerpo->Muestra();
        QApplication::processEvents();
        return cuerpo;
    }

private:
    Carpeta programa_;
    fs::path archivo_;
    SinMensajes mensajes_;
};

// The counters of the window's runs against those without windows: `conVentana` and `tras` are
// sums over the benchmark's iterations, `sinVentana` a mean.
void Informa(benchmark::State& state, const Medida& sinVentana, Medida conVentana, const Medida& tras)
{
    const auto iteraciones = static_cast<double>(state.iterations());
    conVentana.real /= iteraciones;
    conVentana.procesador /= iteraciones;
    state.counters["ms_sin_ventana"] = sinVentana.real * 1e3;
    state.counters["ms_ventana"] = conVentana.real * 1e3;
    state.counters["veces_ventana_sobre_sin_ventana"] = conVentana.real / sinVentana.real;
    state.counters["ms_cpu_sin_ventana"] = sinVentana.procesador * 1e3;
    state.counters["ms_cpu_ventana"] = conVentana.procesador * 1e3;
    state.counters["veces_cpu_ventana_sobre_sin_ventana"] = conVentana.procesador / sinVentana.procesador;
    state.counters["ms_bucle_tras_ventana"] = tras.real / iteraciones * 1e3;
    state.counters["ms_cpu_bucle_tras_ventana"] = tras.procesador / iteraciones * 1e3;
}

void VentanaKtx(benchmark::State& state, int vanos, int pisos, bool vistas)
{
    const std::string texto = generados::TextoPortico(vanos, pisos);
    const Medida sinVentana = SinVentana(texto, false);

    const ProgramaEnBanco programa(texto);
    auto cuerpo = programa.Inicia();
    Medida trasCalentar;
    F11Ventana(cuerpo->Principal(), trasCalentar);
    // The bar view and the drawing window open, as a user who looks at the results keeps them.
    if (vistas) {
        auto& principal = cuerpo->Principal();
        for (QAction* vista : {principal.EBar, principal.EGra})
            vista->trigger();
        QApplication::processEvents();
    }
    Medida conVentana, tras;
    for (auto _ : state) {
        MideF11Ventana(cuerpo->Principal(), conVentana, tras);
        // What the window does once it waits for the user, which the loop above never lets it do.
        platform::LetGoKeptFiles();
    }
    cuerpo->Principal().close();
    cuerpo.reset();
    Informa(state, sinVentana, conVentana, tras);
}

// The first F11 of the window after it opened a calculated project, with the editor showing the
// check's report, until its message loop is idle again; beside the same first run without windows.
// Every iteration starts the program anew on the project the last one left calculated.
void PrimeroVentanaKtx(benchmark::State& state, int vanos, int pisos)
{
    const std::string texto = generados::TextoPortico(vanos, pisos);
    const Medida sinVentana = SinVentana(texto, true);

    const ProgramaEnBanco programa(texto);
    {
        auto cuerpo = programa.Inicia();
        Medida calentar;
        F11Ventana(cuerpo->Principal(), calentar);
        cuerpo->Principal().close();
    }
    Medida conVentana, tras;
    std::size_t lineasInforme = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cuerpo = programa.Inicia();
        if (shared::EstadoProyecto != shared::EstadoCalculado)
            throw std::runtime_error("the window did not open the project calculated");
        state.ResumeTiming();
        MideF11Ventana(cuerpo->Principal(), conVentana, tras);
        state.PauseTiming();
        if (shared::FEdt)
            lineasInforme = static_cast<std::size_t>(shared::FEdt->RHint->document()->blockCount());
        platform::LetGoKeptFiles();
        cuerpo->Principal().close();
        cuerpo.reset();
        state.ResumeTiming();
    }
    state.counters["lineas_informe"] = static_cast<double>(lineasInforme);
    Informa(state, sinVentana, conVentana, tras);
}

BENCHMARK_CAPTURE(VentanaKtx, portico_15x30, 15, 30, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VentanaKtx, portico_15x30_vistas, 15, 30, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PrimeroVentanaKtx, portico_15x30, 15, 30)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The process starts as the program's does (its heap in large pages), and the windows need the
// application before any benchmark runs; without a screen named, the offscreen window system.
int main(int argc, char** argv)
{
    platform::HeapInLargePages();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    shared::TAplicacion aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
