#pragma once

// What every program owes its user at its start and at its end: a start keeps every archive the
// program can read, whatever the data-version marker says; a second program started without a
// project while the first is open shows that project, read-only and saying who holds it, never a
// new one of its own; and after any message the keyboard reaches the program again, so that Alt+X
// ends it. A program's tests instantiate the suite with its `P` (as for ProgramaEn).

#include "desktop/tests/programa_prueba.h"
#include "platform/ui/qt_services.h"
#include "structure/util/actualiza_version.h"
#include "testdata/support/older_layout.h"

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

REGISTER_TYPED_TEST_SUITE_P(InicioYFin, AStartNeverOffersToDeleteAnArchiveTheProgramCanRead,
                            AfterAMessageAltXEndsTheProgramAndTypesNothing, TheSecondProgramOfTheTestBelow,
                            ASecondProgramWithoutAProjectShowsTheOpenOneReadOnlyAndEndsOnAltX);

} // namespace prueba
