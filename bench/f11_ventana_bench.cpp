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

#include "frame/ui/aplicacion.h"
#include "frame/ui/editor.h"
#include "frame/ui/kt_main.h"
#include "frame/ui/kt_programa.h"
#include "frame/util/project_context.h"
#include "platform/core/file_io.h"
#include "platform/core/message_box.h"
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
// kRepeticiones runs.
Medida SinVentana(const std::string& texto)
{
    Carpeta carpeta, programa;
    frame::DirPrograma = programa.path().string() + "/";
    sesion::Motor motor;
    sesion::Sesion<sesion::Ktx> s(carpeta.path().string(), "PORTICO", texto);
    s.AbreProyecto();
    s.F11();
    Medida suma;
    for (int i = 0; i < kRepeticiones; ++i) {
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
    frame::EstadoProyecto = 0;
    principal.CCal->trigger();
    const auto desde = sesion::Reloj::now();
    const double procesador = SegundosProcesador();
    QApplication::processEvents();
    tras.procesador += SegundosProcesador() - procesador;
    tras.real += sesion::Segundos(desde);
    if (frame::EstadoProyecto != frame::EstadoCalculado)
        throw std::runtime_error("the main window's F11 did not calculate the project");
}

void VentanaKtx(benchmark::State& state, int vanos, int pisos, bool vistas)
{
    const std::string texto = generados::TextoPortico(vanos, pisos);
    const Medida sinVentana = SinVentana(texto);

    Carpeta programa;
    const fs::path proyectos = programa.path() / "Proyectos";
    fs::create_directories(proyectos);
    const fs::path archivo = proyectos / "PORTICO.KTX";
    std::ofstream(archivo, std::ios::binary) << texto;
    const std::string aviso = frame::IniciaContexto(frame::kKtx, programa.path().string() + "/", {archivo.string()});
    auto cuerpo = std::make_unique<ktx::ProgramaKtx>(aviso);
    SinMensajes mensajes;
    platform::setMessageBoxService(&mensajes);
    cuerpo->Muestra();
    QApplication::processEvents();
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
        const auto desde = sesion::Reloj::now();
        const double procesador = SegundosProcesador();
        F11Ventana(cuerpo->Principal(), tras);
        conVentana.procesador += SegundosProcesador() - procesador;
        conVentana.real += sesion::Segundos(desde);
        // What the window does once it waits for the user, which the loop above never lets it do.
        platform::LetGoKeptFiles();
    }
    conVentana.real /= static_cast<double>(state.iterations());
    conVentana.procesador /= static_cast<double>(state.iterations());
    cuerpo->Principal().close();
    cuerpo.reset();
    platform::setMessageBoxService(nullptr);
    state.counters["ms_sin_ventana"] = sinVentana.real * 1e3;
    state.counters["ms_ventana"] = conVentana.real * 1e3;
    state.counters["veces_ventana_sobre_sin_ventana"] = conVentana.real / sinVentana.real;
    state.counters["ms_cpu_sin_ventana"] = sinVentana.procesador * 1e3;
    state.counters["ms_cpu_ventana"] = conVentana.procesador * 1e3;
    state.counters["veces_cpu_ventana_sobre_sin_ventana"] = conVentana.procesador / sinVentana.procesador;
    state.counters["ms_bucle_tras_ventana"] = tras.real / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ms_cpu_bucle_tras_ventana"] = tras.procesador / static_cast<double>(state.iterations()) * 1e3;
}

// The first F11 after a calculated project is opened: without windows, the project closed (its
// archive packed), opened again and calculated on the changed text; the mean of kRepeticiones.
Medida PrimeroSinVentana(const std::string& texto)
{
    Carpeta carpeta, programa;
    frame::DirPrograma = programa.path().string() + "/";
    sesion::Motor motor;
    sesion::Sesion<sesion::Ktx> s(carpeta.path().string(), "PORTICO", texto);
    s.AbreProyecto();
    s.F11();
    Medida suma;
    for (int i = 0; i < kRepeticiones; ++i) {
        s.CierraProyecto();
        s.AbreProyecto();
        const double procesador = SegundosProcesador();
        suma.real += s.F11().total;
        suma.procesador += SegundosProcesador() - procesador;
        s.Reposa();
    }
    s.CierraProyecto();
    return {suma.real / kRepeticiones, suma.procesador / kRepeticiones};
}

// The first F11 of the window after it opened a calculated project, with the editor showing the
// check's report, until its message loop is idle again; beside the same first run without windows.
// Every iteration starts the program anew on the project the last one left calculated.
void PrimeroVentanaKtx(benchmark::State& state, int vanos, int pisos)
{
    const std::string texto = generados::TextoPortico(vanos, pisos);
    const Medida sinVentana = PrimeroSinVentana(texto);

    Carpeta programa;
    const fs::path proyectos = programa.path() / "Proyectos";
    fs::create_directories(proyectos);
    const fs::path archivo = proyectos / "PORTICO.KTX";
    std::ofstream(archivo, std::ios::binary) << texto;
    SinMensajes mensajes;
    platform::setMessageBoxService(&mensajes);
    auto abre = [&] {
        const std::string aviso = frame::IniciaContexto(frame::kKtx, programa.path().string() + "/", {archivo.string()});
        auto cuerpo = std::make_unique<ktx::ProgramaKtx>(aviso);
        cuerpo->Muestra();
        QApplication::processEvents();
        return cuerpo;
    };
    {
        auto cuerpo = abre();
        Medida calentar;
        F11Ventana(cuerpo->Principal(), calentar);
        cuerpo->Principal().close();
    }
    Medida conVentana, tras;
    std::size_t lineasInforme = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto cuerpo = abre();
        if (frame::EstadoProyecto != frame::EstadoCalculado)
            throw std::runtime_error("the window did not open the project calculated");
        state.ResumeTiming();
        const auto desde = sesion::Reloj::now();
        const double procesador = SegundosProcesador();
        F11Ventana(cuerpo->Principal(), tras);
        conVentana.procesador += SegundosProcesador() - procesador;
        conVentana.real += sesion::Segundos(desde);
        state.PauseTiming();
        if (frame::FEdt)
            lineasInforme = static_cast<std::size_t>(frame::FEdt->RHint->document()->blockCount());
        platform::LetGoKeptFiles();
        cuerpo->Principal().close();
        cuerpo.reset();
        state.ResumeTiming();
    }
    conVentana.real /= static_cast<double>(state.iterations());
    conVentana.procesador /= static_cast<double>(state.iterations());
    platform::setMessageBoxService(nullptr);
    state.counters["lineas_informe"] = static_cast<double>(lineasInforme);
    state.counters["ms_sin_ventana"] = sinVentana.real * 1e3;
    state.counters["ms_ventana"] = conVentana.real * 1e3;
    state.counters["veces_ventana_sobre_sin_ventana"] = conVentana.real / sinVentana.real;
    state.counters["ms_cpu_sin_ventana"] = sinVentana.procesador * 1e3;
    state.counters["ms_cpu_ventana"] = conVentana.procesador * 1e3;
    state.counters["veces_cpu_ventana_sobre_sin_ventana"] = conVentana.procesador / sinVentana.procesador;
    state.counters["ms_bucle_tras_ventana"] = tras.real / static_cast<double>(state.iterations()) * 1e3;
}

BENCHMARK_CAPTURE(VentanaKtx, portico_15x30, 15, 30, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(VentanaKtx, portico_15x30_vistas, 15, 30, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(PrimeroVentanaKtx, portico_15x30, 15, 30)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The windows need the application before any benchmark runs; without a screen named, the
// offscreen window system.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    frame::TAplicacion aplicacion(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
