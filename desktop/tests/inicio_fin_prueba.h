#pragma once

// What every program owes its user at its start and at its end: a start keeps every archive the
// program can read, whatever the data-version marker says; a second program started without a
// project while the first is open shows that project, read-only and saying who holds it, never a
// new one of its own; after any message the keyboard reaches the program again, so that Alt+X
// ends it; and a project named in any of the ways a user names one, from any working folder, keeps
// its results and its design from one start to the next. A program's tests instantiate the suite
// with its `P` (as for ProgramaEn), whose `Disena` runs the program's member design on its example.

#include "desktop/generador.h"
#include "desktop/tests/programa_prueba.h"
#include "structure/data/tests/filas.h"
#include "platform/ui/qt_services.h"
#include "structure/util/actualiza_version.h"
#include "testdata/support/older_layout.h"
#include "testdata/support/pantalla_sin_gestor.h"

#include <QMessageBox>

#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace prueba {

// Closes every message box the program shows, as the user would (its default button), and keeps
// its text; for as long as it lives.
class CierraMensajes {
public:
    CierraMensajes()
    {
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                textos.push_back(platform::fromQString(caja->text()));
                caja->accept();
            }
        });
        reloj_.start(5);
    }
    std::vector<std::string> textos;

private:
    QTimer reloj_;
};

// The working folder, as a user's shell sets it before starting a program, for as long as it lives.
class EnCarpeta {
public:
    explicit EnCarpeta(const std::filesystem::path& carpeta) : antes_(std::filesystem::current_path())
    {
        std::filesystem::current_path(carpeta);
    }
    ~EnCarpeta()
    {
        std::error_code ec;
        std::filesystem::current_path(antes_, ec);
    }
    EnCarpeta(const EnCarpeta&) = delete;
    EnCarpeta& operator=(const EnCarpeta&) = delete;

private:
    std::filesystem::path antes_;
};

template <class P> class InicioYFin : public ProgramaEn<P> {
protected:
    using Base = ProgramaEn<P>;

    // The example's name without its extension, and the extension in small letters ("ktx").
    static std::string Nombre() { return std::filesystem::path(P::Ejemplo).stem().string(); }
    static std::string Programa()
    {
        std::string programa = std::filesystem::path(P::Ejemplo).extension().string().substr(1);
        for (char& c : programa)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return programa;
    }
    std::filesystem::path Marcador() const { return this->dir.path() / "VERSION.TXT"; }

    // The message boxes of the window system instead of the test's answers.
    void ConMensajesDeVerdad() { platform::InstallQtServices(platform::fromQString(QApplication::applicationName())); }

    // Alt+X as the user types it: to whatever has the keyboard's focus.
    void AltX()
    {
        QWidget* foco = QApplication::focusWidget();
        QTest::keyClick(foco ? foco : &Base::Principal(), Qt::Key_X, Qt::AltModifier);
        QApplication::processEvents();
    }

    // Every record of every table closing packs into the archive, table by table.
    std::vector<std::vector<std::string>> TablasArchivadas() const
    {
        std::vector<std::vector<std::string>> tablas;
        const auto& esquemas = P::Esquemas();
        for (std::size_t i = 0; i < esquemas.size(); ++i)
            if (esquemas[i].archivada && !esquemas[i].comun())
                tablas.push_back(datatest::Registros(this->programa->Datos().Tabla(i)));
        return tablas;
    }

    // What is left in a project's folder of an unpacking or of an archive set aside.
    static std::vector<std::string> Restos(const std::filesystem::path& carpeta)
    {
        std::vector<std::string> restos;
        for (const auto& f : std::filesystem::directory_iterator(carpeta)) {
            const std::string nombre = f.path().filename().string();
            for (const char* marca : {".tmp", ".danado", ".anterior", ".new"})
                if (nombre.find(marca) != std::string::npos)
                    restos.push_back(nombre);
        }
        return restos;
    }

    // The files of the projects folder, each with its bytes.
    std::map<std::string, std::string> Proyectos() const
    {
        std::map<std::string, std::string> contenido;
        for (const auto& f : std::filesystem::directory_iterator(this->proyectos))
            if (f.is_regular_file())
                contenido[f.path().filename().string()] = LeeArchivo(f.path());
        return contenido;
    }
};

TYPED_TEST_SUITE_P(InicioYFin);

// A calculated project met by a start that finds no data-version marker, or the marker of an older
// release beside an archive of that release's layout: nothing is asked, the archive stays as it
// is, and the project opens calculated.
TYPED_TEST_P(InicioYFin, AStartNeverOffersToDeleteAnArchiveTheProgramCanRead)
{
    this->Muestra();
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    const std::filesystem::path archivo = platform::systemPath(this->programa->Datos().ArchivoCalculo());
    this->Principal().close();
    ASSERT_TRUE(std::filesystem::exists(archivo));
    struct Caso {
        const char* nombre;
        const char* marcador; // nullptr: none
        bool formatoAnterior;
    };
    const Caso casos[] = {
        {"an archive of this release without a marker", nullptr, false},
        {"an archive of the older layout under an older marker", "2000\r\n", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        if (caso.formatoAnterior) {
            if (!testsupport::olderLayoutToolsPresent())
                GTEST_SKIP() << "python3 modules dbf and dbfread are missing";
            ASSERT_EQ(testsupport::rewriteInOlderLayout(this->Programa(), archivo), "");
        }
        std::filesystem::remove(this->Marcador());
        if (caso.marcador)
            std::ofstream(this->Marcador(), std::ios::binary) << caso.marcador;
        const std::string antes = LeeArchivo(archivo);
        this->Inicia({(this->proyectos / TypeParam::Ejemplo).string()});
        this->Muestra();
        EXPECT_TRUE(this->mensajes.mostrados.empty()) << this->Ultimo();
        EXPECT_EQ(shared::EstadoProyecto, 10);
        EXPECT_EQ(this->Paneles()[1], "Calculado");
        EXPECT_TRUE(LeeArchivo(archivo) == antes) << "the archive changed";
        EXPECT_EQ(shared::LeeVersion(this->Marcador().string()), shared::VersionDatos);
        this->Principal().close();
    }
}

// The program takes the keyboard as its window first shows, the editor's text ready for it, as a
// window manager would give it: Alt+X at once ends the program, without a click first.
TYPED_TEST_P(InicioYFin, AtItsFirstShowingTheKeysReachTheProgram)
{
    this->Muestra();
    // The window system tells of the activation through the event loop, before the first key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&this->Principal()));
    EXPECT_EQ(QApplication::activeWindow(), &this->Principal());
    EXPECT_EQ(this->Principal().focusWidget(), this->Edt().RTexto);
    EXPECT_EQ(QApplication::focusWidget(), this->Edt().RTexto);
    this->AltX();
    EXPECT_FALSE(this->Principal().isVisible());
}

// The program's first showing in a process of its own on an X display without a window manager,
// run by the test below: the window becomes active, the editor's text has the focus and Alt+X
// ends the program.
TYPED_TEST_P(InicioYFin, TheFirstShowingOfTheTestBelow)
{
    if (!std::getenv("KTX_SIN_GESTOR"))
        GTEST_SKIP() << "run by AtItsFirstShowingWithoutAWindowManagerTheKeysReachTheProgram";
    ASSERT_EQ(QApplication::platformName(), "xcb");
    this->Muestra();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&this->Principal())) << "the window never became active";
    EXPECT_EQ(QApplication::focusWidget(), this->Edt().RTexto);
    this->AltX();
    EXPECT_FALSE(this->Principal().isVisible());
}

// Qt's offscreen platform makes every window it shows active, as a window manager does; a bare X
// server makes none: there too the program takes the keys as it first shows.
TYPED_TEST_P(InicioYFin, AtItsFirstShowingWithoutAWindowManagerTheKeysReachTheProgram)
{
    testsupport::PantallaSinGestor pantalla;
    if (pantalla.Nombre().empty())
        GTEST_SKIP() << "Xvfb is not installed";
    const auto* prueba = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string registro = this->dir.str() + "/sin_gestor.log";
    const std::string orden = "KTX_SIN_GESTOR=1 QT_QPA_PLATFORM=xcb DISPLAY=" + pantalla.Nombre() + " /proc/"
                              + std::to_string(::getpid()) + "/exe --gtest_filter='" + prueba->test_suite_name()
                              + ".TheFirstShowingOfTheTestBelow' >'" + registro + "' 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0) << LeeArchivo(registro);
    EXPECT_NE(LeeArchivo(registro).find("[       OK ]"), std::string::npos) << LeeArchivo(registro);
}

// F11 refused for errors while the user edits the text: once the message is closed the editor has
// the focus again, and Alt+X ends the program without typing into the text.
TYPED_TEST_P(InicioYFin, AfterAMessageAltXEndsTheProgramAndTypesNothing)
{
    this->Muestra();
    this->ConMensajesDeVerdad();
    this->TeclaPrincipal(Qt::Key_F2);
    QPlainTextEdit* texto = this->Edt().RTexto;
    ASSERT_EQ(QApplication::focusWidget(), texto);
    texto->moveCursor(QTextCursor::End);
    for (const char* linea : {"Barras", "1    1    999"}) {
        QTest::keyClick(texto, Qt::Key_Return);
        QTest::keyClicks(texto, linea);
    }
    const QString escrito = texto->toPlainText();
    CierraMensajes mensajes;
    QTest::keyClick(texto, Qt::Key_F11);
    // The window system tells of the activation through the event loop, before the next key.
    QApplication::processEvents();
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_NE(mensajes.textos[0].find("Errores"), std::string::npos) << mensajes.textos[0];
    EXPECT_LT(shared::EstadoProyecto, 10);
    EXPECT_EQ(QApplication::activeWindow(), &this->Principal());
    EXPECT_EQ(QApplication::focusWidget(), texto);
    EXPECT_EQ(texto->toPlainText(), escrito);
    this->AltX();
    EXPECT_FALSE(this->Principal().isVisible());
    EXPECT_EQ(mensajes.textos.size(), 1u);
    QString guardado = platform::toQString(LeeArchivo(this->proyectos / TypeParam::Ejemplo)).remove(QLatin1Char('\r'));
    while (guardado.endsWith(QLatin1Char('\n')))
        guardado.chop(1);
    EXPECT_EQ(guardado, escrito);
}

// The second program, run by the test below as a process of its own on the program folder it
// names: started without a project, as the user starts it from the desktop.
TYPED_TEST_P(InicioYFin, TheSecondProgramOfTheTestBelow)
{
    const char* carpeta = std::getenv("KTX_SEGUNDO_PROGRAMA");
    if (!carpeta)
        GTEST_SKIP() << "run by ASecondProgramWithoutAProjectShowsTheOpenOneReadOnlyAndEndsOnAltX";
    this->programa.reset();
    const std::string aviso = TypeParam::IniciaContexto(std::string(carpeta) + "/", {});
    ASSERT_EQ(aviso, "");
    // The window system's message boxes, as the user meets them.
    this->programa = std::make_unique<typename TypeParam::Programa>(aviso);
    CierraMensajes mensajes;
    this->programa->Muestra();
    QApplication::processEvents();
    const std::filesystem::path proyectos = std::filesystem::path(carpeta) / "Proyectos";
    EXPECT_EQ(shared::NombreProyecto, this->Nombre());
    EXPECT_TRUE(this->programa->Datos().SoloLectura());
    const std::string texto = platform::fromNativePath((proyectos / TypeParam::Ejemplo).string());
    std::string sigla = this->Programa();
    for (char& c : sigla)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0].rfind("El proyecto " + texto + " ya est\xE1 abierto en otro programa " + sigla + ".", 0), 0u)
        << mensajes.textos[0];
    this->AltX();
    EXPECT_FALSE(this->Principal().isVisible());
}

// A second program started without a project while the first has its project open: it shows that
// project, which the settings name, read-only, says which program holds it, and creates nothing;
// after that message Alt+X ends it. The first program goes on with its project as it was.
TYPED_TEST_P(InicioYFin, ASecondProgramWithoutAProjectShowsTheOpenOneReadOnlyAndEndsOnAltX)
{
    this->Muestra();
    const auto antes = this->Proyectos();
    const auto* prueba = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string orden = "KTX_SEGUNDO_PROGRAMA='" + this->dir.str() + "' /proc/" + std::to_string(::getpid())
                              + "/exe --gtest_filter='" + prueba->test_suite_name()
                              + ".TheSecondProgramOfTheTestBelow' >'" + this->dir.str() + "/segundo.log' 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0) << LeeArchivo(this->dir.path() / "segundo.log");
    EXPECT_NE(LeeArchivo(this->dir.path() / "segundo.log").find("[       OK ]"), std::string::npos) << "not run";
    EXPECT_EQ(this->Proyectos(), antes);
    EXPECT_FALSE(this->programa->Datos().SoloLectura());
    ASSERT_NO_FATAL_FAILURE(this->Calcula());
    this->Principal().close();
    EXPECT_FALSE(this->Principal().isVisible());
}

// Every way a user names a project, from a working folder of the user's: a path relative to it with
// a folder part, through "." or "..", through a folder that is a symbolic link, a name with an
// accent; a project opened, saved under another name or made new, in the dialogs, by a path
// relative to it. Each is calculated (F11), designed, and closed with Alt+X; then started again the
// same way, and without any project named (the settings' one) from yet another folder: it opens
// with its state and every archived table as they were, tells nothing, writes nothing where it was
// started from, and leaves nothing of an unpacking in its folder.
TYPED_TEST_P(InicioYFin, EveryWayOfNamingAProjectKeepsItsResultsAndDesignFromOneStartToTheNext)
{
    namespace fs = std::filesystem;
    const fs::path programa = this->dir.path();
    const std::string ejemplo = TypeParam::Ejemplo;
    const std::string extension = fs::path(ejemplo).extension().string();
    const std::string texto = LeeArchivo(this->proyectos / ejemplo);
    // "Depósito", as the system names it.
    const std::string acentuado = "Dep\xC3\xB3sito" + extension;
    std::ofstream(this->proyectos / acentuado, std::ios::binary) << texto;
    fs::create_directories(programa / "Obras");
    std::ofstream(programa / "Obras" / ejemplo, std::ios::binary) << texto;
    fs::create_directories(programa / "Otra" / "Sub carpeta");
    fs::create_directories(programa / "Lejos");
    fs::create_directory_symlink("Proyectos", programa / "Enlace");

    enum class Via { Argumento, Abrir, GuardarComo, Nuevo };
    struct Caso {
        const char* nombre;
        const char* trabajo; // the working folder, in the program folder
        std::string ruta;    // as the command line or the dialog gives it
        Via via;
        fs::path proyecto;   // its text, from the program folder
    };
    const std::vector<Caso> casos = {
        {"a folder part", "", "Proyectos/" + ejemplo, Via::Argumento, fs::path("Proyectos") / ejemplo},
        {"through .", "", "./Proyectos/" + ejemplo, Via::Argumento, fs::path("Proyectos") / ejemplo},
        {"through ..", "Otra", "../Proyectos/" + ejemplo, Via::Argumento, fs::path("Proyectos") / ejemplo},
        {"through a symbolic link", "", "Enlace/" + ejemplo, Via::Argumento, fs::path("Enlace") / ejemplo},
        {"an accented name", "", "Proyectos/" + acentuado, Via::Argumento, fs::path("Proyectos") / acentuado},
        {"Abrir", "Otra", "../Obras/" + ejemplo, Via::Abrir, fs::path("Obras") / ejemplo},
        {"Guardar como", "Otra", "Sub carpeta/COPIA2" + extension, Via::GuardarComo,
         fs::path("Otra") / "Sub carpeta" / ("COPIA2" + extension)},
        {"Nuevo", "Otra", "Sub carpeta/GEN1" + extension, Via::Nuevo,
         fs::path("Otra") / "Sub carpeta" / ("GEN1" + extension)},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const fs::path trabajo = programa / caso.trabajo;
        const std::string nombre = platform::fromNativePath(caso.proyecto.stem().string());
        const fs::path carpeta = (programa / caso.proyecto).parent_path();
        const fs::path archivo = carpeta / (caso.proyecto.stem().string() + shared::ThisProgram.archiveExtension);
        const std::vector<std::string> argumentos = {caso.via == Via::Argumento ? caso.ruta : (this->proyectos / ejemplo).string()};
        // Every case starts from projects never calculated.
        for (const auto& f : fs::recursive_directory_iterator(programa))
            if (f.path().extension() == shared::ThisProgram.archiveExtension)
                fs::remove(f.path());
        int estado = 0;
        std::vector<std::vector<std::string>> tablas;
        {
            EnCarpeta en(trabajo);
            this->Inicia(argumentos);
            this->Muestra();
            this->dialogos.respuestas = {caso.ruta};
            if (caso.via == Via::Abrir)
                this->Principal().AcAbrir->trigger();
            if (caso.via == Via::GuardarComo)
                this->Principal().AcGuardar->trigger();
            if (caso.via == Via::Nuevo) {
                Responde<shared::TFGen>([](shared::TFGen* g) { g->BtCancelaClick(); });
                this->Principal().AcNuevo->trigger();
                this->Texto(platform::toQString(texto));
            }
            ASSERT_EQ(shared::NombreProyecto, nombre);
            ASSERT_NO_FATAL_FAILURE(this->Calcula());
            TypeParam::Disena(*this->programa);
            ASSERT_GE(shared::EstadoProyecto, 20) << this->Ultimo();
            estado = shared::EstadoProyecto;
            tablas = this->TablasArchivadas();
            // The design's progress box leaves no window active without a window manager: the
            // user's click on the main window makes it the active one again.
            this->Principal().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&this->Principal()));
            this->AltX();
            ASSERT_FALSE(this->Principal().isVisible());
        }
        EXPECT_TRUE(this->mensajes.mostrados.empty()) << this->Ultimo();
        ASSERT_TRUE(fs::exists(archivo));
        EXPECT_EQ(std::system(("unzip -tqq '" + archivo.string() + "'").c_str()), 0);
        EXPECT_EQ(ListaZip(archivo).size(), this->Archivados().size());
        // Again the same way, then as the settings name it from a folder of no project.
        struct Inicio {
            const char* como;
            fs::path trabajo;
            std::vector<std::string> argumentos;
        };
        std::vector<Inicio> inicios = {{"without a project", programa / "Lejos", {}}};
        if (caso.via == Via::Argumento)
            inicios.insert(inicios.begin(), {"the same way", trabajo, argumentos});
        for (const Inicio& inicio : inicios) {
            SCOPED_TRACE(inicio.como);
            EnCarpeta en(inicio.trabajo);
            this->Inicia(inicio.argumentos);
            this->Muestra();
            EXPECT_TRUE(this->mensajes.mostrados.empty()) << this->Ultimo();
            EXPECT_EQ(shared::NombreProyecto, nombre);
            EXPECT_EQ(shared::EstadoProyecto, estado);
            EXPECT_EQ(this->Paneles()[1], shared::TextoEstadoProyecto(estado));
            EXPECT_TRUE(this->TablasArchivadas() == tablas) << "the tables read back differ";
            this->Principal().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&this->Principal()));
            this->AltX();
            ASSERT_FALSE(this->Principal().isVisible());
            EXPECT_TRUE(this->Restos(carpeta).empty()) << this->Restos(carpeta).front();
            EXPECT_TRUE(fs::is_empty(programa / "Lejos"));
        }
    }
}

REGISTER_TYPED_TEST_SUITE_P(InicioYFin, AStartNeverOffersToDeleteAnArchiveTheProgramCanRead,
                            AtItsFirstShowingTheKeysReachTheProgram, TheFirstShowingOfTheTestBelow,
                            AtItsFirstShowingWithoutAWindowManagerTheKeysReachTheProgram,
                            AfterAMessageAltXEndsTheProgramAndTypesNothing, TheSecondProgramOfTheTestBelow,
                            ASecondProgramWithoutAProjectShowsTheOpenOneReadOnlyAndEndsOnAltX,
                            EveryWayOfNamingAProjectKeepsItsResultsAndDesignFromOneStartToTheNext);

} // namespace prueba
