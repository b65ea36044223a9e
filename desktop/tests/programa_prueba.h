#pragma once

#include "desktop/aplicacion.h"
#include "desktop/editor.h"
#include "desktop/programa.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"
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
#include <cerrno>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
    };
    std::vector<Mostrado> mostrados;
    std::deque<int> respuestas;

    int show(const std::string& text, const std::string&, uint16_t flags) override
    {
        mostrados.push_back({text, flags});
        if (!respuestas.empty()) {
            const int r = respuestas.front();
            respuestas.pop_front();
            return r;
        }
        return (flags & 0x000F) == platform::MbYesNo ? platform::IdYes : platform::IdOk;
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
        {
            platform::ScopedFileFaults fallas(disco);
            Principal().CCal->trigger();
        }
        ASSERT_TRUE(disco.Struck());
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
