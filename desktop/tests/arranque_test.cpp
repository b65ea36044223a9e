// The start of the programs: a screen that does not answer ends the start before the project
// context, with the program's own message; the program body registers the GIF picture for its run.

#include "desktop/arranque.h"
#include "desktop/tests/programa_fixture.h"
#include "gif/gif_image.h"
#include "platform/core/graphic.h"
#include "testdata/support/temp_dir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using shared::EntornoPantalla;
using shared::Pantalla;
using prueba::ProgramaPrueba;

// A server's socket: listening on a path, or on a port of this machine; closed when it goes. A
// path socket may be left behind without its server, as a server that died leaves it.
class Servidor {
public:
    static Servidor Local(const std::string& ruta)
    {
        Servidor s(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un d{};
        d.sun_family = AF_UNIX;
        std::strncpy(d.sun_path, ruta.c_str(), sizeof d.sun_path - 1);
        s.escucha_ = ::bind(s.fd_, reinterpret_cast<const sockaddr*>(&d), sizeof d) == 0 && ::listen(s.fd_, 4) == 0;
        s.ruta_ = ruta;
        return s;
    }
    static Servidor Red(int puerto)
    {
        Servidor s(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in d{};
        d.sin_family = AF_INET;
        d.sin_port = htons(static_cast<uint16_t>(puerto));
        d.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        s.escucha_ = ::bind(s.fd_, reinterpret_cast<const sockaddr*>(&d), sizeof d) == 0 && ::listen(s.fd_, 4) == 0;
        return s;
    }
    Servidor(Servidor&& otro) noexcept
        : fd_(otro.fd_), escucha_(otro.escucha_), dejaArchivo_(otro.dejaArchivo_), ruta_(std::move(otro.ruta_))
    {
        otro.fd_ = -1;
        otro.ruta_.clear();
    }
    ~Servidor()
    {
        Cierra();
        if (!ruta_.empty() && !dejaArchivo_)
            ::unlink(ruta_.c_str());
    }
    bool Escucha() const { return escucha_; }
    // The server goes; its socket file stays.
    void Muere()
    {
        dejaArchivo_ = true;
        Cierra();
    }

private:
    explicit Servidor(int fd) : fd_(fd) { }
    void Cierra()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

    int fd_;
    bool escucha_ = false;
    bool dejaArchivo_ = false;
    std::string ruta_;
};

// A display number whose network port nobody on this machine holds.
int NumeroLibre(int desde)
{
    for (int n = desde; n < desde + 200; ++n) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in d{};
        d.sin_family = AF_INET;
        d.sin_port = htons(static_cast<uint16_t>(6000 + n));
        d.sin_addr.s_addr = htonl(INADDR_ANY);
        const bool libre = ::bind(fd, reinterpret_cast<const sockaddr*>(&d), sizeof d) == 0;
        ::close(fd);
        if (libre)
            return n;
    }
    return -1;
}

class BuscaPantalla : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    std::string x11 = dir.str() + "/x11";

    void SetUp() override { std::filesystem::create_directory(x11); }

    EntornoPantalla Entorno(const std::string& display, const std::string& wayland = "",
        const std::string& runtimeDir = "", const std::string& plataforma = "") const
    {
        EntornoPantalla e;
        e.display = display;
        e.wayland = wayland;
        e.runtimeDir = runtimeDir;
        e.plataforma = plataforma;
        e.carpetaX11 = x11;
        return e;
    }
};

TEST_F(BuscaPantalla, AScreenCountsOnlyWhenItsServerAcceptsAConnection)
{
    const int vivo = NumeroLibre(40);
    const int muerto = NumeroLibre(vivo + 1);
    const int nadie = NumeroLibre(muerto + 1);
    const int red = NumeroLibre(nadie + 1);
    ASSERT_GE(red, 0);
    const Servidor x = Servidor::Local(x11 + "/X" + std::to_string(vivo));
    Servidor::Local(x11 + "/X" + std::to_string(muerto)).Muere();
    const Servidor porRed = Servidor::Red(6000 + red);
    const Servidor wayland = Servidor::Local(dir.str() + "/wayland-1");
    ASSERT_TRUE(x.Escucha() && porRed.Escucha() && wayland.Escucha());
    ASSERT_TRUE(std::filesystem::exists(x11 + "/X" + std::to_string(muerto)));
    const auto s = [](int n) { return std::to_string(n); };

    const struct {
        EntornoPantalla entorno;
        Pantalla esperada;
    } casos[] = {
        {Entorno(":" + s(vivo)), Pantalla::Alcanzable},
        {Entorno(":" + s(vivo) + ".0"), Pantalla::Alcanzable},
        {Entorno("unix:" + s(vivo)), Pantalla::Alcanzable},
        {Entorno("unix/:" + s(vivo)), Pantalla::Alcanzable},
        // A socket without its server, no socket at all.
        {Entorno(":" + s(muerto)), Pantalla::Inalcanzable},
        {Entorno(":" + s(nadie)), Pantalla::Inalcanzable},
        // By the network port of the display's number; a display of this machine named by its
        // number alone is looked for there when it has no socket, one named as local is not.
        {Entorno("127.0.0.1:" + s(red)), Pantalla::Alcanzable},
        {Entorno("tcp/localhost:" + s(red) + ".0"), Pantalla::Alcanzable},
        {Entorno(":" + s(red)), Pantalla::Alcanzable},
        {Entorno("unix:" + s(red)), Pantalla::Inalcanzable},
        {Entorno("127.0.0.1:" + s(nadie)), Pantalla::Inalcanzable},
        // Names that name no display.
        {Entorno("pantalla"), Pantalla::Inalcanzable},
        {Entorno(":"), Pantalla::Inalcanzable},
        {Entorno(":x"), Pantalla::Inalcanzable},
        {Entorno(":-1"), Pantalla::Inalcanzable},
        {Entorno(""), Pantalla::Ninguna},
        // Wayland by name in the runtime folder, or by path.
        {Entorno("", "wayland-1", dir.str()), Pantalla::Alcanzable},
        {Entorno("", dir.str() + "/wayland-1"), Pantalla::Alcanzable},
        {Entorno("", "wayland-2", dir.str()), Pantalla::Inalcanzable},
        {Entorno("", "wayland-1"), Pantalla::Inalcanzable},
        // One of the two answering is enough.
        {Entorno(":" + s(nadie), "wayland-1", dir.str()), Pantalla::Alcanzable},
        {Entorno(":" + s(vivo), "wayland-2", dir.str()), Pantalla::Alcanzable},
        {Entorno(":" + s(nadie), "wayland-2", dir.str()), Pantalla::Inalcanzable},
        // A window system asked for by name is taken as given.
        {Entorno(":" + s(nadie), "", "", "offscreen"), Pantalla::Alcanzable},
        {Entorno("", "", "", "xcb"), Pantalla::Alcanzable},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(shared::BuscaPantalla(caso.entorno), caso.esperada)
            << "DISPLAY=" << caso.entorno.display << " WAYLAND_DISPLAY=" << caso.entorno.wayland
            << " XDG_RUNTIME_DIR=" << caso.entorno.runtimeDir << " QT_QPA_PLATFORM=" << caso.entorno.plataforma;
}

// The variables of the screen as the test found them, given back when it ends.
class VariablesPantalla {
public:
    VariablesPantalla()
    {
        for (const char* v : kNombres)
            if (const char* valor = std::getenv(v))
                antes_.push_back({v, std::string(valor)});
            else
                antes_.push_back({v, std::nullopt});
    }
    ~VariablesPantalla()
    {
        for (const auto& [nombre, valor] : antes_)
            if (valor)
                ::setenv(nombre, valor->c_str(), 1);
            else
                ::unsetenv(nombre);
    }

private:
    static constexpr const char* kNombres[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    std::vector<std::pair<const char*, std::optional<std::string>>> antes_;
};

// Neither the project context nor the program body runs: nothing is written before the program
// says it cannot show itself, in its own words, and ends with 1.
TEST(CorrePrograma, AScreenThatDoesNotAnswerEndsTheStartWithTheProgramsMessage)
{
    VariablesPantalla guarda;
    const std::string display = ":" + std::to_string(NumeroLibre(4000));
    ::setenv("DISPLAY", display.c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    ASSERT_EQ(shared::BuscaPantalla(EntornoPantalla::DelProceso()), Pantalla::Inalcanzable);

    char nombre[] = "zmx";
    char* argv[] = {nombre, nullptr};
    const auto corre = [&] {
        bool contexto = false, programa = false;
        ::testing::internal::CaptureStderr();
        const int codigo = shared::CorrePrograma(1, argv, "zmx",
            [&](std::string_view, const std::vector<std::string>&) {
                contexto = true;
                return std::string();
            },
            [&](const std::string&) {
                programa = true;
                return std::unique_ptr<shared::CuerpoPrograma>();
            });
        const std::string salida = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(codigo, 1);
        EXPECT_FALSE(contexto);
        EXPECT_FALSE(programa);
        return salida;
    };
    EXPECT_EQ(corre(), "ZMX es un programa de escritorio y necesita una pantalla (X11 o Wayland); la pantalla "
                       "indicada no responde (DISPLAY=" + display + ").\n");
    ::unsetenv("DISPLAY");
    EXPECT_EQ(corre(), "ZMX es un programa de escritorio y necesita una pantalla (X11 o Wayland); no hay ninguna "
                       "(DISPLAY y WAYLAND_DISPLAY no est\xC3\xA1n definidas).\n");
}

// The GIF picture is one of the picture formats, for files and for the clipboard, while a program
// body exists; it leaves with the body.
TEST_F(ProgramaPrueba, TheProgramBodyRegistersTheGifPictureForItsRun)
{
    EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "GIF Image");
    const unsigned formato = platform::RegisterClipboardFormat("GIF Image");
    EXPECT_TRUE(platform::TPicture::SupportsClipboardFormat(formato));
    EXPECT_EQ(gif::GifClipboardFormat(), formato);
    programa.reset();
    EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "");
    EXPECT_FALSE(platform::TPicture::SupportsClipboardFormat(formato));
}

} // namespace
