// "&Calcular" (F11) of each program's main window against the same run without windows, each in a
// program started anew: this executable executed again, which starts the program on its project as
// the user starts it (the program body, its main window shown, the project opened), or opens the
// same project without windows. In each process the first F11 after the calculated project is
// opened is timed, then kRepetidos more ("repetido"). Before each F11 the user changes the text,
// untimed: a character of its first line, a comment, comes or goes, in the editor or in the text
// the run without windows saves; each F11 then saves, checks, calculates and stores it whole. A
// window's F11 lasts until its message loop is idle and the window system has done what it was
// sent: with a screen named by DISPLAY, a real X server; without one, the offscreen window
// system, which paints nothing anyone could be sent. Every iteration runs one process of each
// kind, alternating which goes first, so that both meet the same machine; the counters are the
// medians of the iterations, and "veces_*" the window's median over the median without windows.
// The processor time of each process ("cpu_*") counts its helper threads too; on a shared machine
// it moves less than the clock time.

#include "bench/programa_nuevo.h"
#include "bench/proyectos_bench.h"
#include "desktop/aplicacion.h"
#include "desktop/editor.h"
#include "frame/ui/ktx_dimensionado.h"
#include "grid/ui/gvx_programa.h"
#include "platform/core/file_io.h"
#include "platform/core/message_box.h"
#include "structure/util/project_context.h"
#include "testdata/support/sesion_gvx.h"
#include "testdata/support/sesion_ktx.h"
#include "testdata/support/sesion_zmx.h"
#include "testdata/support/temp_dir.h"
#include "truss/ui/zmx_programa.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRepetidos = 3;

struct Medida {
    double real = 0;
    double procesador = 0;
};

// What one process measured: its first F11 and the mean of the kRepetidos after it.
struct Resultado {
    Medida primero, repetido;
    char plataforma[32] = {}; // the window system the windows went to
    char error[512] = {};
};

// What the user does between two runs, untimed: changes the text, or waits.
struct Usuario {
    std::function<void()> cambia, reposa;
};

// Times `f11`, once and then kRepetidos times, each after the user changed the text; once it has
// run, the program waits for the user again.
void MideF11(Resultado& r, const std::function<void()>& f11, const Usuario& usuario)
{
    for (int i = 0; i <= kRepetidos; ++i) {
        usuario.cambia();
        const auto desde = sesion::Reloj::now();
        const double procesador = bench::SegundosDeProcesador();
        f11();
        Medida m{sesion::Segundos(desde), bench::SegundosDeProcesador() - procesador};
        usuario.reposa();
        Medida& suma = i == 0 ? r.primero : r.repetido;
        suma.real += m.real / (i == 0 ? 1 : kRepetidos);
        suma.procesador += m.procesador / (i == 0 ? 1 : kRepetidos);
    }
}

using TrabajoVentana = std::function<void(shared::TFMain&, const std::function<void()>& f11)>;
using TrabajoSinVentana = std::function<void(const std::function<void()>& f11, const Usuario& usuario)>;

// A program of the three, as the benchmark starts it and as it runs without windows.
struct Programa {
    const char* nombre;    // of the project, and of the program on the command line
    const char* extension; // of the project text
    std::string (*texto)(int, int);
    int a, b;
    // The program started on the project text `archivo` of its folder `carpeta`, its main window
    // shown and its events handled; then `trabajo` on it.
    void (*ventana)(const std::string& carpeta, const std::string& archivo, bool vistas, const TrabajoVentana& trabajo);
    // The project `nombre` of folder `carpeta` opened without windows, then `trabajo` on it.
    void (*sinVentana)(const std::string& carpeta, const std::string& nombre, const TrabajoSinVentana& trabajo);
};

// Every message box answered at once, as the user who only reads it would.
class SinMensajes : public platform::MessageBoxService {
public:
    int show(const std::string&, const std::string&, uint16_t) override { return platform::IdOk; }
};

// The events a step posted handled, and the window system done with what it was sent.
void HastaQuieto()
{
    QApplication::processEvents();
    QGuiApplication::sync();
    QApplication::processEvents();
}

// The program body `Cuerpo` started as its main() starts it, by `inicia` (the program's start
// before its body), on the project text `archivo` of the program folder `carpeta`.
template <class Cuerpo>
void EnVentana(std::string (*inicia)(std::string_view, const std::vector<std::string>&), const std::string& carpeta,
    const std::string& archivo, bool vistas, const TrabajoVentana& trabajo)
{
    SinMensajes mensajes;
    platform::setMessageBoxService(&mensajes);
    const std::string aviso = inicia(carpeta + "/", {archivo});
    int argc = 1;
    char nombre[] = "bench";
    char* argv[] = {nombre, nullptr};
    shared::TAplicacion aplicacion(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    {
        auto cuerpo = std::make_unique<Cuerpo>(aviso);
        cuerpo->Muestra();
        HastaQuieto();
        auto& principal = cuerpo->Principal();
        bench::FijaSemilla(*principal.Calculo);
        // The bar view and the drawing window open, as a user who looks at the results keeps them.
        if (vistas) {
            for (QAction* vista : {principal.EBar, principal.EGra})
                vista->trigger();
            HastaQuieto();
        }
        trabajo(principal, [&principal] {
            principal.CCal->trigger();
            HastaQuieto();
        });
        principal.close();
        HastaQuieto();
    }
    platform::setMessageBoxService(nullptr);
}

// The text with a character at the end of its first line, a comment, added or taken away again.
void ConCambio(std::string& texto)
{
    const std::size_t fin = texto.find("\r\n");
    if (texto[fin - 1] == '+')
        texto.erase(fin - 1, 1);
    else
        texto.insert(fin, "+");
}

// The same change typed in the editor.
void CambiaEnEditor()
{
    if (!shared::FEdt)
        throw std::runtime_error("the window shows no text editor");
    QTextCursor c(shared::FEdt->RTexto->document()->firstBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    if (c.block().text().endsWith(QLatin1Char('+')))
        c.deletePreviousChar();
    else
        c.insertText(QStringLiteral("+"));
    HastaQuieto();
    if (shared::EstadoProyecto != shared::EstadoModificado)
        throw std::runtime_error("the editor did not take the text as changed");
}

template <class P>
void SinVentana(const std::string& carpeta, const std::string& nombre, const TrabajoSinVentana& trabajo)
{
    shared::DirPrograma = carpeta + "/";
    sesion::Motor motor;
    const std::string archivo = carpeta + "/" + nombre + "." + std::string(P::Extension);
    std::ifstream entrada(archivo, std::ios::binary);
    std::ostringstream texto;
    texto << entrada.rdbuf();
    sesion::Sesion<P> s(carpeta, nombre, texto.str());
    bench::FijaSemilla(s.Calculo());
    s.AbreProyecto();
    std::string cambiado = texto.str();
    const auto cambia = [&] {
        ConCambio(cambiado);
        s.CambiaTexto(cambiado);
        // The editor stores the state a change leaves as soon as the text changes.
        shared::EstadoProyecto = s.Datos().GuardaEstado(shared::EstadoModificado);
    };
    trabajo([&s] { s.F11(); }, {cambia, [&s] { s.Reposa(); }});
    s.CierraProyecto();
}

std::string IniciaGvx(std::string_view dir, const std::vector<std::string>& argumentos)
{
    return shared::IniciaContexto(shared::kGvx, dir, argumentos);
}

struct Ktx : sesion::Ktx {
    static constexpr const char* Extension = "KTX";
};
struct Gvx : sesion::Gvx {
    static constexpr const char* Extension = "GVX";
};
struct Zmx : sesion::Zmx {
    static constexpr const char* Extension = "ZMX";
};

const Programa kProgramas[] = {
    {"PORTICO", Ktx::Extension, bench::Portico, 15, 30,
        [](const std::string& c, const std::string& a, bool v, const TrabajoVentana& t) {
            EnVentana<ktx::ProgramaKtxConDimensionado>(ktx::IniciaProgramaKtx, c, a, v, t);
        },
        SinVentana<Ktx>},
    {"LOSA", Gvx::Extension, bench::Emparrillado, 22, 0,
        [](const std::string& c, const std::string& a, bool v, const TrabajoVentana& t) {
            EnVentana<gvx::ProgramaGvx>(IniciaGvx, c, a, v, t);
        },
        SinVentana<Gvx>},
    {"BOVEDA", Zmx::Extension, bench::Boveda, 6, 250,
        [](const std::string& c, const std::string& a, bool v, const TrabajoVentana& t) {
            EnVentana<zmx::ProgramaZmx>(zmx::IniciaProgramaZmx, c, a, v, t);
        },
        SinVentana<Zmx>},
};

const Programa& ProgramaDe(const std::string& nombre)
{
    for (const Programa& p : kProgramas)
        if (nombre == p.nombre)
            return p;
    throw std::runtime_error("no program for the project " + nombre);
}

// The measuring process: `argumentos` are the project's name, the mode ("ventana", "vistas" or
// "sin_ventana") and the folder: the program folder whose folder Proyectos holds the project text,
// or the project folder itself without windows.
void Mide(const std::vector<std::string>& argumentos, Resultado& r)
{
    if (argumentos.size() != 3)
        throw std::runtime_error("the measuring process takes a project, a mode and a folder");
    const Programa& p = ProgramaDe(argumentos[0]);
    const std::string& modo = argumentos[1];
    const std::string& carpeta = argumentos[2];
    if (modo == "sin_ventana") {
        p.sinVentana(carpeta, p.nombre, [&](const auto& f11, const Usuario& usuario) {
            if (shared::EstadoProyecto != shared::EstadoCalculado)
                throw std::runtime_error("the project did not open calculated");
            MideF11(r, f11, usuario);
        });
        return;
    }
    const std::string archivo = carpeta + "/Proyectos/" + p.nombre + "." + p.extension;
    p.ventana(carpeta, archivo, modo == "vistas", [&](shared::TFMain&, const auto& f11) {
        if (shared::EstadoProyecto != shared::EstadoCalculado)
            throw std::runtime_error("the window did not open the project calculated");
        std::snprintf(r.plataforma, sizeof r.plataforma, "%s", QGuiApplication::platformName().toUtf8().constData());
        MideF11(r, [&] {
            f11();
            if (shared::EstadoProyecto != shared::EstadoCalculado)
                throw std::runtime_error("the main window's F11 did not calculate the project");
        }, {CambiaEnEditor, [] { platform::LetGoKeptFiles(); }});
    });
}

// The first process of each kind finds the project uncalculated: it calculates it, and closing it
// packs the archive that the processes after it open.
void Prepara(const std::vector<std::string>& argumentos)
{
    const Programa& p = ProgramaDe(argumentos[0]);
    const std::string& carpeta = argumentos[2];
    if (argumentos[1] == "sin_ventana") {
        p.sinVentana(carpeta, p.nombre, [](const auto& f11, const auto&) { f11(); });
        return;
    }
    p.ventana(carpeta, carpeta + "/Proyectos/" + p.nombre + "." + p.extension, false,
        [](shared::TFMain&, const auto& f11) {
            shared::EstadoProyecto = 0;
            f11();
        });
}

struct Serie {
    std::vector<double> real, procesador;
    void Agrega(const Medida& m)
    {
        real.push_back(m.real);
        procesador.push_back(m.procesador);
    }
};

void Informa(benchmark::State& state, const std::string& caso, const Serie& ventana, const Serie& sinVentana)
{
    const double v = bench::Mediana(ventana.real), s = bench::Mediana(sinVentana.real);
    const double vc = bench::Mediana(ventana.procesador), sc = bench::Mediana(sinVentana.procesador);
    state.counters["ms_" + caso + "_ventana"] = v * 1e3;
    state.counters["ms_" + caso + "_sin_ventana"] = s * 1e3;
    state.counters["veces_" + caso] = v / s;
    state.counters["ms_cpu_" + caso + "_ventana"] = vc * 1e3;
    state.counters["ms_cpu_" + caso + "_sin_ventana"] = sc * 1e3;
    state.counters["veces_cpu_" + caso] = vc / sc;
}

void F11Ventana(benchmark::State& state, const char* proyecto, bool vistas)
{
    const Programa& p = ProgramaDe(proyecto);
    const testsupport::TempDir programa, sinVentana;
    const std::string texto = p.texto(p.a, p.b);
    fs::create_directories(programa.path() / "Proyectos");
    std::ofstream(programa.path() / "Proyectos" / (std::string(p.nombre) + "." + p.extension), std::ios::binary) << texto;
    std::ofstream(sinVentana.path() / (std::string(p.nombre) + "." + p.extension), std::ios::binary) << texto;
    const std::vector<std::string> conVentana{p.nombre, vistas ? "vistas" : "ventana", programa.path().string()};
    const std::vector<std::string> sinVentanas{p.nombre, "sin_ventana", sinVentana.path().string()};
    for (const auto* argumentos : {&conVentana, &sinVentanas})
        bench::EnProgramaNuevo<Resultado>([&] {
            std::vector<std::string> a{"prepara"};
            a.insert(a.end(), argumentos->begin(), argumentos->end());
            return a;
        }());
    Serie primeroV, primeroS, repetidoV, repetidoS;
    std::string plataforma;
    bool ventanaPrimero = true;
    for (auto _ : state) {
        Resultado v, s;
        for (int turno = 0; turno < 2; ++turno) {
            if ((turno == 0) == ventanaPrimero)
                v = bench::EnProgramaNuevo<Resultado>(conVentana);
            else
                s = bench::EnProgramaNuevo<Resultado>(sinVentanas);
        }
        ventanaPrimero = !ventanaPrimero;
        state.SetIterationTime(v.primero.real);
        plataforma = v.plataforma;
        primeroV.Agrega(v.primero);
        primeroS.Agrega(s.primero);
        repetidoV.Agrega(v.repetido);
        repetidoS.Agrega(s.repetido);
    }
    Informa(state, "primero", primeroV, primeroS);
    Informa(state, "repetido", repetidoV, repetidoS);
    state.SetLabel(plataforma);
}

// The processes of each kind a case runs. On a shared machine a whole process now and then runs
// half as slow again as the others (the same solve taking 12 ms rather than 8.5), window or not;
// the median of five turned on two such processes, that of eleven stands on the rest.
constexpr int kProcesos = 11;

BENCHMARK_CAPTURE(F11Ventana, portico_15x30, "PORTICO", false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kProcesos);
BENCHMARK_CAPTURE(F11Ventana, emparrillado_22x22, "LOSA", false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kProcesos);
BENCHMARK_CAPTURE(F11Ventana, boveda_6x250, "BOVEDA", false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kProcesos);
BENCHMARK_CAPTURE(F11Ventana, portico_15x30_vistas, "PORTICO", true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kProcesos);

} // namespace

// Without a screen named, the windows go to the offscreen window system. A process executed by
// the benchmark measures, or prepares the project, and ends.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (bench::EsProgramaNuevo(argc, argv))
        return bench::ComoProgramaNuevo<Resultado>(argc, argv, [](std::vector<std::string> argumentos, Resultado& r) {
            if (!argumentos.empty() && argumentos.front() == "prepara") {
                argumentos.erase(argumentos.begin());
                Prepara(argumentos);
            } else {
                Mide(argumentos, r);
            }
        });
    return bench::CorreBenchmarks(argc, argv);
}
