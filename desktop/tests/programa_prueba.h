#pragma once

#include "desktop/aplicacion.h"
#include "desktop/editor.h"
#include "desktop/programa.h"
#include "engine/dbf/tz_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"
#include "structure/lang/lineas.h"
#include "structure/util/project_context.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace prueba {

// Message boxes answered from a queue (OK, or Yes for a question, when it is empty) and recorded.
class Mensajes : public platform::MessageBoxService {
public:
    struct Mostrado {
        std::string texto;
        uint16_t flags;
        std::string titulo;
    };
    std::vector<Mostrado> mostrados;
    std::deque<int> respuestas;
    // Looks at the windows as the user reads each message.
    std::function<void()> alMostrar;

    int show(const std::string& text, const std::string& caption, uint16_t flags) override
    {
        mostrados.push_back({text, flags, caption});
        if (alMostrar)
            alMostrar();
        if (!respuestas.empty()) {
            const int r = respuestas.front();
            respuestas.pop_front();
            return r;
        }
        // The default button, as Enter presses it.
        if ((flags & 0x000F) == platform::MbYesNo)
            return (flags & platform::MbDefButton2) ? platform::IdNo : platform::IdYes;
        return platform::IdOk;
    }
    std::vector<std::string> Textos() const
    {
        std::vector<std::string> t;
        for (const auto& m : mostrados)
            t.push_back(m.texto);
        return t;
    }
};

// The open and save dialogs: each answers the next path of the queue (nothing: cancelled).
class Dialogos : public platform::FileDialogService {
public:
    std::deque<std::optional<std::string>> respuestas;
    std::vector<platform::FileDialogRequest> pedidos;

    std::optional<std::string> open(const platform::FileDialogRequest& r) override { return Responde(r); }
    std::optional<std::string> save(const platform::FileDialogRequest& r) override { return Responde(r); }

private:
    std::optional<std::string> Responde(const platform::FileDialogRequest& r)
    {
        pedidos.push_back(r);
        if (respuestas.empty())
            return std::nullopt;
        auto a = respuestas.front();
        respuestas.pop_front();
        return a;
    }
};

class Ayuda : public platform::HelpService {
public:
    std::vector<std::string> abiertos;
    bool show(const std::string& archivo, int) override
    {
        if (!std::filesystem::exists(platform::systemPath(archivo)))
            return false;
        abiertos.push_back(archivo);
        return true;
    }
};

// Answers the next modal window of type Dialogo once it is the active modal window: the check runs
// from the event loop until the window is there (the window system's loop may run before it opens).
// A form without its own meta-object is found as well.
template <class Dialogo> void RespondeModal(std::function<void(Dialogo*)> respuesta)
{
    auto* reloj = new QTimer;
    QObject::connect(reloj, &QTimer::timeout, [reloj, respuesta] {
        if (auto* d = dynamic_cast<Dialogo*>(QApplication::activeModalWidget())) {
            reloj->stop();
            reloj->deleteLater();
            respuesta(d);
        }
    });
    reloj->start(5);
}

template <class Dialogo> void Responde(std::function<void(Dialogo*)> respuesta)
{
    RespondeModal<Dialogo>(std::move(respuesta));
}

// The output lines of a shell command.
inline std::vector<std::string> Salida(const std::string& orden)
{
    std::vector<std::string> lineas;
    FILE* p = popen(orden.c_str(), "r");
    if (!p)
        return lineas;
    char linea[512];
    while (std::fgets(linea, sizeof linea, p)) {
        std::string n(linea);
        while (!n.empty() && (n.back() == '\n' || n.back() == '\r'))
            n.pop_back();
        lineas.push_back(n);
    }
    pclose(p);
    return lineas;
}

// The names in a zip archive, as unzip lists them.
inline std::set<std::string> ListaZip(const std::filesystem::path& zip)
{
    const auto lineas = Salida("unzip -Z1 '" + zip.string() + "'");
    return {lineas.begin(), lineas.end()};
}

// The names of the files in a folder.
inline std::set<std::string> Archivos(const std::filesystem::path& carpeta)
{
    std::set<std::string> nombres;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        nombres.insert(e.path().filename().string());
    return nombres;
}

inline std::string LeeArchivo(const std::filesystem::path& ruta)
{
    std::ifstream in(ruta, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of a folder (not its subfolders' contents) by name, with their bytes; a subfolder is
// named with a trailing "/".
inline std::map<std::string, std::string> ContenidoCarpeta(const std::filesystem::path& carpeta)
{
    std::map<std::string, std::string> c;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        c[e.path().filename().string() + (e.is_directory() ? "/" : "")] = e.is_directory() ? "" : LeeArchivo(e.path());
    return c;
}

inline std::set<std::string> Nombres(const std::map<std::string, std::string>& contenido)
{
    std::set<std::string> n;
    for (const auto& [nombre, bytes] : contenido)
        n.insert(nombre);
    return n;
}

// What in a message the programs never say to the user themselves, "" when it has nothing of it:
// the table engine's error texts and numbers ("Error # 1103 (Invalid Operation )"), the names of
// its components (TzBaCE) and the routine labels its messages end in ("[Vacia]"), and the English
// of the dataset layer.
inline std::string TextoAjeno(const std::string& texto)
{
    static const std::vector<std::string> delMotor = [] {
        std::vector<std::string> t;
        for (int codigo = 1; codigo <= 1300; ++codigo) {
            const std::string error = tz::ErrorText(static_cast<uint16_t>(codigo));
            const auto desde = error.find(" (");
            t.push_back(error.substr(desde + 2, error.rfind(')') - desde - 2));
        }
        for (const char* ingles : {"Error #", "Cannot ", "Could not ", "Unable to ", "Database", "dataset", "Record "})
            t.push_back(ingles);
        return t;
    }();
    for (const std::string& ajeno : delMotor)
        if (texto.find(ajeno) != std::string::npos)
            return ajeno;
    for (std::size_t tz = texto.find("Tz"); tz != std::string::npos; tz = texto.find("Tz", tz + 1))
        if (tz + 2 < texto.size() && std::isupper(static_cast<unsigned char>(texto[tz + 2])))
            return texto.substr(tz, 6);
    const auto corchete = texto.find('[');
    if (corchete != std::string::npos && texto.find(']', corchete) != std::string::npos)
        return texto.substr(corchete);
    return {};
}

// A program started on a copy of its example project in a fresh program folder, with the dialogs
// answered by the test. `P` gives the program body `Programa`, the example's file name `Ejemplo`
// in examples/, `IniciaContexto(dirPrograma, argumentos)`, the program's start of its context, and
// `Esquemas()`, the layouts of its tables.
template <class P> class ProgramaEn : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::filesystem::path proyectos;
    Mensajes mensajes;
    Dialogos dialogos;
    Ayuda ayuda;
    std::unique_ptr<typename P::Programa> programa;

    void SetUp() override
    {
        proyectos = dir.path() / "Proyectos";
        std::filesystem::create_directories(proyectos);
        std::filesystem::copy_file(std::filesystem::path(KTX_SOURCE_DIR) / "examples" / P::Ejemplo, proyectos / P::Ejemplo);
        Inicia({(proyectos / P::Ejemplo).string()});
    }

    void TearDown() override
    {
        if (programa && programa->Principal().isVisible())
            programa->Principal().close();
        programa.reset();
        platform::setMessageBoxService(nullptr);
        platform::setFileDialogService(nullptr);
        platform::setHelpService(nullptr);
        // A halt asked the message loop to end outside any loop: until one runs, every modal
        // window of the next test would close as it opens.
        if (shared::CodigoDetencion()) {
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            QCoreApplication::exec();
        }
    }

    // The program started anew in the same program folder, on the command line's project.
    void Inicia(const std::vector<std::string>& argumentos)
    {
        programa.reset();
        const std::string aviso = P::IniciaContexto(dir.str() + "/", argumentos);
        ASSERT_EQ(aviso, "");
        programa = std::make_unique<typename P::Programa>(aviso);
        platform::setMessageBoxService(&mensajes);
        platform::setFileDialogService(&dialogos);
        platform::setHelpService(&ayuda);
    }

    auto& Principal() const { return programa->Principal(); }
    shared::TFEdt& Edt() const { return *shared::FEdt; }

    void Muestra()
    {
        programa->Muestra();
        ASSERT_NE(shared::FEdt, nullptr) << Ultimo();
    }

    // The text of the last message shown, "" when none.
    std::string Ultimo() const { return mensajes.mostrados.empty() ? "" : mensajes.mostrados.back().texto; }

    // A key pressed on the main window, made the active window first.
    void TeclaPrincipal(Qt::Key tecla)
    {
        Principal().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Principal()));
        QTest::keyClick(&Principal(), tecla);
    }
    // F11: the project checked and calculated.
    void Calcula()
    {
        TeclaPrincipal(Qt::Key_F11);
        ASSERT_EQ(shared::EstadoProyecto, 10) << Ultimo();
    }

    // The editor's whole text replaced (an edit), with the caret at line `linea`, column `columna`.
    void Texto(const QString& texto, int linea = 1, int columna = 1)
    {
        Edt().RTexto->setPlainText(texto);
        Caret(linea, columna);
    }
    void Caret(int linea, int columna)
    {
        QTextCursor c(Edt().RTexto->document()->findBlockByNumber(linea - 1));
        c.setPosition(c.block().position() + columna - 1);
        Edt().RTexto->setTextCursor(c);
    }
    QStringList Lineas() const { return Edt().RTexto->toPlainText().split(QLatin1Char('\n')); }
    void Ctrl(Qt::Key tecla) { QTest::keyClick(Edt().RTexto, tecla, Qt::ControlModifier); }

    // The names of the tables that closing packs into the project's archive.
    std::set<std::string> Archivados() const
    {
        const auto nombres = programa->Datos().Nombres().NombresArchivados(P::Esquemas());
        return {nombres.begin(), nombres.end()};
    }

    // F11 with a folder where the project's text is saved: the check fails, says why and leaves
    // the window free for the next command. The folder is gone afterwards.
    void CalculaSinPoderGrabar()
    {
        const std::filesystem::path texto = proyectos / P::Ejemplo;
        std::filesystem::remove(texto);
        std::filesystem::create_directory(texto);
        Principal().CCal->trigger();
        std::filesystem::remove(texto);
        EXPECT_FALSE(Principal().Ocupado.Activo());
        ASSERT_FALSE(mensajes.mostrados.empty());
        EXPECT_NE(Ultimo().find("No se pudo grabar el texto"), std::string::npos);
    }

    // A table as another reader sees it: "<records the header counts> <records read>
    // <1 when the file holds every counted record>".
    static std::string TablaLeida(const std::filesystem::path& tabla)
    {
        const auto lineas = Salida("cd / && /usr/bin/python3 -c \"import sys, os, dbfread; t = dbfread.DBF(sys.argv[1]); "
                                   "h = t.header; print(h.numrecords, len(list(t)), "
                                   "int(h.headerlen + h.numrecords * h.recordlen <= os.path.getsize(sys.argv[1])))\" '" +
                                   tabla.string() + "'");
        return lineas.empty() ? std::string() : lineas.front();
    }

    // F11 while the disk is full for the bar table that the check writes: the user reads in
    // Spanish what happened and what to do, the program goes on, the state shown is no
    // calculation, and the table on disk is whole. Once there is space again the same F11
    // calculates.
    void CalculaConDiscoLleno()
    {
        const auto& esquemas = P::Esquemas();
        const auto bar = std::find_if(esquemas.begin(), esquemas.end(), [](const auto& e) { return e.sufijo == "BAR"; });
        ASSERT_NE(bar, esquemas.end());
        const std::string tabla = programa->Datos().Nombres().Tabla(*bar);
        const std::filesystem::path barras = platform::systemPath(tabla);
        platform::FaultPlan disco;
        disco.OnlyFilesContaining(platform::resolvePath(tabla));
        disco.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
        // The failure is read without the progress box of the check it stopped.
        bool cajaAlAvisar = false;
        mensajes.alMostrar = [&] { cajaAlAvisar = cajaAlAvisar || programa->Progreso().isVisible(); };
        {
            platform::ScopedFileFaults fallas(disco);
            Principal().CCal->trigger();
        }
        mensajes.alMostrar = nullptr;
        ASSERT_TRUE(disco.Struck());
        EXPECT_FALSE(cajaAlAvisar);
        EXPECT_FALSE(programa->Progreso().isVisible());
        EXPECT_FALSE(shared::CodigoDetencion());
        EXPECT_FALSE(Principal().Ocupado.Activo());
        ASSERT_FALSE(mensajes.mostrados.empty());
        const std::string esperado = "No se pudo grabar " + platform::toNativePath(tabla) +
                                     ": el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo. (error 101)";
        const auto falla = std::find_if(mensajes.mostrados.begin(), mensajes.mostrados.end(),
            [&](const Mensajes::Mostrado& m) { return m.texto == esperado; });
        ASSERT_NE(falla, mensajes.mostrados.end()) << Ultimo();
        EXPECT_EQ(falla->flags, platform::MbOk | platform::MbIconWarning);
        EXPECT_LT(shared::EstadoProyecto, 10);
        EXPECT_EQ(Paneles()[1], shared::TextoEstadoProyecto(shared::EstadoProyecto));
        const auto cuentas = TablaLeida(barras);
        ASSERT_FALSE(cuentas.empty());
        std::istringstream leido(cuentas);
        int contadas = -1, leidas = -2, completa = 0;
        leido >> contadas >> leidas >> completa;
        EXPECT_EQ(contadas, leidas) << cuentas;
        EXPECT_EQ(completa, 1) << cuentas;

        mensajes.mostrados.clear();
        Principal().CCal->trigger();
        EXPECT_EQ(shared::EstadoProyecto, 10) << Ultimo();
        EXPECT_EQ(Paneles()[1], "Calculado");
    }

    // F11 on a changed text with every view of the views menu open, the disk refusing to put in
    // place the tables the run wrote whole once they are synced, while the views are painted on
    // them: the user is told the results were not stored, the project is not claimed calculated,
    // and the views that stay open are painted without fault. F11 on a sound disk then calculates.
    void CalculaSinGuardarConLasVistasAbiertas()
    {
        Principal().CCal->trigger();
        ASSERT_EQ(shared::EstadoProyecto, 10) << Ultimo();
        auto& p = Principal();
        for (QAction* vista : {p.ENod, p.EBar, p.EApo, p.EGra, p.EMat, p.ESec, p.ECar, p.ECaN})
            if (vista && vista->isEnabled() && !vista->isChecked())
                vista->trigger();
        QCoreApplication::processEvents();
        shared::EstadoProyecto = 1;
        p.MuestraEstado();
        // The tables a run wrote whole are synced together, several in a row, and then put in
        // place; a check's renames come alone.
        struct RenombreTrasLote : platform::FileFaults {
            int seguidos = 0;
            bool fallado = false;
            int Before(platform::FileStep paso, std::string_view) override
            {
                if (paso == platform::FileStep::Sync) {
                    ++seguidos;
                    return 0;
                }
                const bool falla = paso == platform::FileStep::Rename && seguidos >= 3 && !fallado;
                seguidos = 0;
                fallado = fallado || falla;
                return falla ? EIO : 0;
            }
        } disco;
        {
            platform::ScopedFileFaults fallas(disco);
            p.CCal->trigger();
        }
        ASSERT_TRUE(disco.fallado);
        EXPECT_FALSE(p.Ocupado.Activo());
        EXPECT_LT(shared::EstadoProyecto, 10);
        EXPECT_EQ(Paneles()[1], shared::TextoEstadoProyecto(shared::EstadoProyecto));
        ASSERT_EQ(mensajes.mostrados.size(), 1u) << Ultimo();
        EXPECT_EQ(Ultimo().rfind("No se pudo ", 0), 0u) << Ultimo();
        EXPECT_NE(Ultimo().find("Los resultados no se guardaron"), std::string::npos) << Ultimo();
        QCoreApplication::processEvents();

        mensajes.mostrados.clear();
        p.CCal->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(shared::EstadoProyecto, 10) << Ultimo();
        EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    }

    // F11 on a changed text with each view of the views menu open in turn: the check writes the
    // tables the view shows, the run calculates the project and nothing is reported.
    void CalculaConCadaVistaAbierta()
    {
        Principal().CCal->trigger();
        ASSERT_EQ(shared::EstadoProyecto, 10) << Ultimo();
        auto& p = Principal();
        for (QAction* vista : {p.ENod, p.EBar, p.EApo, p.EGra, p.EMat, p.ESec, p.ECar, p.ECaN}) {
            if (!vista || !vista->isEnabled())
                continue;
            SCOPED_TRACE(vista->text().toStdString());
            vista->trigger();
            QCoreApplication::processEvents();
            ASSERT_TRUE(vista->isChecked());
            shared::EstadoProyecto = 1;
            p.MuestraEstado();
            p.CCal->trigger();
            EXPECT_EQ(shared::EstadoProyecto, 10);
            EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
            mensajes.mostrados.clear();
            // A program may close its data views when the text changes.
            if (vista->isChecked())
                vista->trigger();
            QCoreApplication::processEvents();
            EXPECT_FALSE(vista->isChecked());
        }
    }

    // Every message shown so far is the program's own Spanish text.
    void SoloTextosPropios(const std::string& cuando) const
    {
        for (const Mensajes::Mostrado& m : mensajes.mostrados) {
            EXPECT_FALSE(m.texto.empty()) << cuando;
            EXPECT_EQ(TextoAjeno(m.texto), "") << cuando << ": " << m.texto;
            EXPECT_EQ(TextoAjeno(m.titulo), "") << cuando << ": " << m.titulo;
            EXPECT_NE(m.titulo, "Program halted.") << cuando << ": " << m.texto;
        }
    }

    // The steps that write to the disk: each of them fails on a full disk.
    static constexpr unsigned kPasosQueEscriben = static_cast<unsigned>(platform::FileStep::Create)
        | static_cast<unsigned>(platform::FileStep::Write) | static_cast<unsigned>(platform::FileStep::Truncate)
        | static_cast<unsigned>(platform::FileStep::Sync) | static_cast<unsigned>(platform::FileStep::Rename);

    // The program started on its project with the disk full at any step of the opening: for every
    // N from the first to the last step of an opening that writes to the disk, the N-th such step
    // fails with ENOSPC, and so does every one after it (`lleno`: the disk stays full) or it alone.
    // The project is calculated (its archive beside its text) or not (its text alone). Every
    // message shown is the program's own Spanish text, never the engine's; the program goes on,
    // showing the project's text and the state it is in; what was on the disk is there byte for
    // byte. With space again F11 calculates the project, and closing leaves in its folder the text
    // and the archive, nothing else.
    void AbreConDiscoLleno(bool calculado, bool lleno)
    {
        const std::vector<std::string> argumentos{(proyectos / P::Ejemplo).string()};
        const std::filesystem::path texto = proyectos / P::Ejemplo;
        Muestra();
        Calcula();
        Principal().close();
        ASSERT_FALSE(Principal().isVisible());
        const std::set<std::string> calculados = Nombres(ContenidoCarpeta(proyectos));
        ASSERT_EQ(calculados.size(), 2u);
        if (!calculado)
            for (const std::string& nombre : calculados)
                if (nombre != P::Ejemplo)
                    std::filesystem::remove(proyectos / nombre);
        const auto antes = ContenidoCarpeta(proyectos);
        const auto lineas = shared::LeeTextoProyecto(texto.string()).Lineas();

        // The steps of an opening that goes through.
        platform::FaultPlan cuenta;
        cuenta.FailFrom(std::numeric_limits<int>::max(), ENOSPC, kPasosQueEscriben);
        Inicia(argumentos);
        {
            platform::ScopedFileFaults fallas(cuenta);
            Muestra();
        }
        ASSERT_EQ(shared::EstadoProyecto, calculado ? 10 : 0);
        Principal().close();
        ASSERT_EQ(ContenidoCarpeta(proyectos), antes);
        const int pasos = cuenta.Steps();
        ASSERT_GE(pasos, calculado ? 40 : 20);

        for (int n = 1; n <= pasos; ++n) {
            SCOPED_TRACE((lleno ? "disco lleno desde el paso " : "falla s\xF3lo el paso ") + std::to_string(n)
                         + " de " + std::to_string(pasos));
            mensajes.mostrados.clear();
            Inicia(argumentos);
            platform::FaultPlan disco;
            if (lleno)
                disco.FailFrom(n, ENOSPC, kPasosQueEscriben);
            else
                disco.FailAt(n, ENOSPC, kPasosQueEscriben);
            {
                platform::ScopedFileFaults fallas(disco);
                programa->Muestra();
            }
            ASSERT_TRUE(disco.Struck());
            ASSERT_FALSE(shared::CodigoDetencion()) << Ultimo();
            SoloTextosPropios("al abrir");
            ASSERT_TRUE(Principal().isVisible());
            ASSERT_NE(shared::FEdt, nullptr) << Ultimo();
            EXPECT_EQ(Edt().Lineas(), lineas);
            EXPECT_TRUE(shared::EstadoProyecto == 0 || (calculado && shared::EstadoProyecto == 10))
                << shared::EstadoProyecto;
            EXPECT_EQ(Paneles()[1], shared::TextoEstadoProyecto(shared::EstadoProyecto));
            for (const auto& [nombre, bytes] : antes)
                EXPECT_EQ(LeeArchivo(proyectos / nombre), bytes) << nombre;
            // A project folder the lock could not be written to is shown read-only: nothing
            // goes back to it.
            const bool soloLectura = programa->Datos().SoloLectura();

            mensajes.mostrados.clear();
            Principal().CCal->trigger();
            EXPECT_EQ(shared::EstadoProyecto, 10) << Ultimo();
            EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
            Principal().close();
            ASSERT_FALSE(Principal().isVisible());
            ASSERT_FALSE(shared::CodigoDetencion()) << Ultimo();
            SoloTextosPropios("al cerrar");
            // A sound archive the full disk kept from being unpacked is not replaced by a new
            // calculation: it goes aside whole, beside the new archive.
            std::set<std::string> esperados = soloLectura ? Nombres(antes) : calculados;
            for (const auto& [nombre, bytes] : antes)
                if (nombre != P::Ejemplo && !soloLectura
                    && std::filesystem::exists(proyectos / (nombre + ".anterior"))) {
                    EXPECT_EQ(LeeArchivo(proyectos / (nombre + ".anterior")), bytes) << nombre;
                    esperados.insert(nombre + ".anterior");
                }
            EXPECT_EQ(Nombres(ContenidoCarpeta(proyectos)), esperados);
            EXPECT_EQ(LeeArchivo(texto), antes.at(P::Ejemplo));
            // The folder as it was for the next step.
            for (const auto& [nombre, bytes] : ContenidoCarpeta(proyectos))
                if (!antes.count(nombre))
                    std::filesystem::remove_all(proyectos / nombre);
            for (const auto& [nombre, bytes] : antes)
                std::ofstream(proyectos / nombre, std::ios::binary | std::ios::trunc) << bytes;
        }
        mensajes.mostrados.clear();
        Inicia(argumentos);
        Muestra();
        EXPECT_EQ(shared::EstadoProyecto, calculado ? 10 : 0);
        EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    }

    // The node view asked for after an opening the full disk refused (every table of the project
    // a write of which fails): while the disk stays full the user is told why in Spanish, no
    // window opens, its action is left unchecked and the program goes on; with space the same
    // action opens the project, checks its text and shows the view.
    void VistaTrasAperturaFallida()
    {
        const std::string tablas = (proyectos / (std::filesystem::path(P::Ejemplo).stem().string() + "_")).string();
        platform::FaultPlan disco;
        disco.OnlyFilesContaining(tablas);
        disco.FailFrom(1, ENOSPC, kPasosQueEscriben);
        {
            platform::ScopedFileFaults fallas(disco);
            Muestra();
            ASSERT_TRUE(programa->Datos().AperturaFallida());
            ASSERT_EQ(mensajes.mostrados.size(), 1u);
            EXPECT_NE(Ultimo().find(" no se abri\xF3: se muestra su texto"), std::string::npos) << Ultimo();
            EXPECT_EQ(Paneles()[1], "Sin Corregir");
            for (int vez = 0; vez < 2; ++vez) {
                mensajes.mostrados.clear();
                Principal().ENod->trigger();
                EXPECT_EQ(shared::FNod, nullptr);
                EXPECT_FALSE(Principal().ENod->isChecked());
                ASSERT_EQ(mensajes.mostrados.size(), 1u) << Ultimo();
                EXPECT_NE(Ultimo().find(" no se abri\xF3: se muestra su texto"), std::string::npos) << Ultimo();
                SoloTextosPropios("con el disco lleno");
                EXPECT_FALSE(shared::CodigoDetencion());
            }
        }
        mensajes.mostrados.clear();
        Principal().ENod->trigger();
        EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
        EXPECT_FALSE(programa->Datos().AperturaFallida());
        EXPECT_NE(shared::FNod, nullptr);
        EXPECT_TRUE(Principal().ENod->isChecked());
        EXPECT_EQ(shared::EstadoProyecto, 5);
        EXPECT_EQ(Paneles()[1], "Corregido sin Errores");
    }

    // Alt+X with an edited text that the full disk will not take: the message that says so asks
    // whether to leave without saving the text, No being the default. No keeps the program open
    // with the text; Yes ends it, and the project's folder holds what it held before the edit (its
    // text and archive byte for byte, nothing else), which the next start opens calculated.
    void SaleSinPoderGrabarElTexto()
    {
        const std::filesystem::path texto = proyectos / P::Ejemplo;
        Muestra();
        Calcula();
        Principal().close();
        const auto antes = ContenidoCarpeta(proyectos);
        ASSERT_EQ(antes.size(), 2u);
        Inicia({texto.string()});
        Muestra();
        ASSERT_EQ(shared::EstadoProyecto, 10);
        const auto lineas = Edt().Lineas();
        Edt().RTexto->appendPlainText(QStringLiteral("* agregado"));
        ASSERT_EQ(shared::EstadoProyecto, 1);
        mensajes.mostrados.clear();
        platform::FaultPlan disco;
        disco.FailFrom(1, ENOSPC, kPasosQueEscriben);
        {
            platform::ScopedFileFaults fallas(disco);
            mensajes.respuestas = {platform::IdNo};
            Principal().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Principal()));
            QTest::keyClick(&Principal(), Qt::Key_X, Qt::AltModifier);
            ASSERT_TRUE(disco.Struck());
            EXPECT_TRUE(Principal().isVisible());
            ASSERT_NE(shared::FEdt, nullptr);
            EXPECT_TRUE(Edt().RTexto->toPlainText().endsWith(QStringLiteral("* agregado")));
            ASSERT_EQ(mensajes.mostrados.size(), 1u) << Ultimo();
            const Mensajes::Mostrado pregunta = mensajes.mostrados.front();
            EXPECT_EQ(pregunta.texto.rfind("No se pudo grabar el texto del proyecto en " + texto.string()
                                               + ": el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo.",
                          0),
                0u)
                << pregunta.texto;
            EXPECT_NE(pregunta.texto.find("\xBFSale del programa sin grabar el texto?"), std::string::npos);
            EXPECT_EQ(pregunta.flags, platform::MbYesNo | platform::MbIconWarning | platform::MbDefButton2);

            mensajes.respuestas = {platform::IdYes};
            QTest::keyClick(&Principal(), Qt::Key_X, Qt::AltModifier);
            EXPECT_FALSE(Principal().isVisible());
            EXPECT_EQ(shared::FEdt, nullptr);
            ASSERT_EQ(mensajes.mostrados.size(), 2u) << Ultimo();
            EXPECT_EQ(mensajes.mostrados.back().texto, pregunta.texto);
        }
        EXPECT_FALSE(shared::CodigoDetencion());
        SoloTextosPropios("al salir");
        EXPECT_EQ(ContenidoCarpeta(proyectos), antes);

        mensajes.mostrados.clear();
        Inicia({texto.string()});
        Muestra();
        EXPECT_EQ(shared::EstadoProyecto, 10);
        EXPECT_EQ(Edt().Lineas(), lineas);
        EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    }

    std::vector<std::string> Paneles() const
    {
        std::vector<std::string> p;
        for (int i = 0; i < 3; ++i)
            p.push_back(platform::fromQString(Principal().TextoPanel(i)));
        return p;
    }
    std::vector<int> AnchosPaneles() const
    {
        std::vector<int> a;
        for (const QLabel* panel : Principal().Paneles)
            a.push_back(panel->minimumWidth());
        return a;
    }
};

} // namespace prueba
