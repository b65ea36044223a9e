/*
 * Starts a desktop program only once a screen is known to answer. The screen names found in the
 * environment are tested by opening a socket connection and dropping it again; a failure ends in a
 * message on stderr and exit code 1. Otherwise the start runs in a fixed order: context,
 * application, program body. The context's warning text is handed to the body, whose result
 * becomes the exit code.
 */
#include "desktop/arranque.h"

#include "desktop/aplicacion.h"
#include "platform/core/large_pages.h"
#include "platform/core/message_box.h"
#include "structure/util/project_context.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>

namespace shared {

namespace {

// The kernel's link gives the real file even when the program was started through PATH or a
// symbolic link. Only if it cannot be read is argv[0] taken, relative to the current folder.
std::filesystem::path CarpetaEjecutable(const char* argv0)
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::absolute(argv0, ec);
    return exe.parent_path();
}

std::string Variable(const char* nombre)
{
    // getenv gives null for an unset variable, from which no std::string may be built; unset and
    // empty read the same to the callers.
    const char* valor = std::getenv(nombre);
    return valor ? valor : "";
}

// A socket descriptor, closed when it goes.
class Enchufe {
public:
    // Takes ownership of the descriptor. The -1 of a failed socket() may be held too: the
    // destructor then closes nothing.
    explicit Enchufe(int fd) : fd_(fd) { }
    ~Enchufe()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor number twice, perhaps after the system had given it
    // to another file.
    Enchufe(const Enchufe&) = delete;
    Enchufe& operator=(const Enchufe&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// A server listens on the socket of that path, or of that name among Linux's abstract sockets.
bool ConectaLocal(const std::string& ruta, bool abstracto)
{
    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    const std::size_t inicio = abstracto ? 1 : 0;
    // An abstract name starts with a zero byte, hence the offset of 1. With Linux's 108-byte
    // sun_path a path may have up to 107 characters and an abstract name up to 106; longer ones
    // are refused, not cut.
    if (ruta.empty() || inicio + ruta.size() >= sizeof direccion.sun_path)
        return false;
    std::memcpy(direccion.sun_path + inicio, ruta.data(), ruta.size());
    // The length stops at the last character: in an abstract address trailing zeros would count as
    // part of the name and match no server.
    const auto largo = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + inicio + ruta.size());
    Enchufe enchufe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return enchufe.fd() >= 0 && ::connect(enchufe.fd(), reinterpret_cast<const sockaddr*>(&direccion), largo) == 0;
}

// A server accepts the connection to that port of that host within `esperaMs` (a host that does
// not answer at all would keep the start waiting for minutes).
bool ConectaRed(const std::string& host, int puerto, int esperaMs)
{
    addrinfo pista{};
    pista.ai_family = AF_UNSPEC;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* direcciones = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(puerto).c_str(), &pista, &direcciones) != 0)
        return false;
    bool conectado = false;
    // The addresses the host resolves to are tried in turn until one accepts, each with its own
    // wait: two silent ones can take 2 x 3000 ms.
    for (const addrinfo* a = direcciones; a && !conectado; a = a->ai_next) {
        Enchufe enchufe(::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
        if (enchufe.fd() < 0)
            continue;
        if (::connect(enchufe.fd(), a->ai_addr, a->ai_addrlen) == 0) {
            conectado = true;
        } else if (errno == EINPROGRESS) {
            // The non-blocking connect is still under way. The socket turns writable on failure as
            // well as on success, so SO_ERROR must be read to tell a refusal from a connection.
            pollfd espera{enchufe.fd(), POLLOUT, 0};
            int error = 0;
            socklen_t largo = sizeof error;
            conectado = ::poll(&espera, 1, esperaMs) == 1
                && ::getsockopt(enchufe.fd(), SOL_SOCKET, SO_ERROR, &error, &largo) == 0 && error == 0;
        }
    }
    ::freeaddrinfo(direcciones);
    return conectado;
}

constexpr int PuertoX11 = 6000;
constexpr int EsperaRedMs = 3000;

// Where the X library would connect for DISPLAY: "[protocol/][host]:number[.screen]"; a path
// before the colon names the socket itself.
bool AlcanzaX11(const std::string& display, const std::string& carpetaX11)
{
    const std::size_t dosPuntos = display.rfind(':');
    if (dosPuntos == std::string::npos)
        return false;
    if (display.front() == '/')
        return ConectaLocal(display.substr(0, dosPuntos), false);
    std::string protocolo;
    std::string host = display.substr(0, dosPuntos);
    if (const std::size_t barra = host.find('/'); barra != std::string::npos) {
        protocolo = host.substr(0, barra);
        host.erase(0, barra + 1);
    }
    // In "host:1.0" the colon is at 4 and the point at 6, so 6 - 4 - 1 = 1 character, "1", is
    // taken. Without a point the count wraps to a huge value and substr takes the rest.
    const std::string numero = display.substr(dosPuntos + 1, display.find('.', dosPuntos) - dosPuntos - 1);
    int n = -1;
    const auto [fin, error] = std::from_chars(numero.data(), numero.data() + numero.size(), n);
    // The whole text must be a number: "1x" and "-1" are refused, and the limit of 59535 keeps
    // 6000 + n a valid port.
    if (numero.empty() || error != std::errc() || fin != numero.data() + numero.size() || n < 0
        || n > 65535 - PuertoX11)
        return false;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host.empty() || host == "unix" || protocolo == "unix") {
        const std::string socket = carpetaX11 + "/X" + std::to_string(n);
        if (ConectaLocal(socket, true) || ConectaLocal(socket, false))
            return true;
        // Without a socket, a display of this machine named by its number alone is looked for
        // on the network port.
        if (!host.empty() || !protocolo.empty())
            return false;
        host = "localhost";
    }
    return ConectaRed(host, PuertoX11 + n, EsperaRedMs);
}

bool AlcanzaWayland(const EntornoPantalla& entorno)
{
    if (entorno.wayland.front() == '/')
        return ConectaLocal(entorno.wayland, false);
    return !entorno.runtimeDir.empty() && ConectaLocal(entorno.runtimeDir + "/" + entorno.wayland, false);
}

// "DISPLAY=:1, WAYLAND_DISPLAY=wayland-0": the screens the environment names.
std::string PantallasNombradas(const EntornoPantalla& entorno)
{
    std::string nombres;
    if (!entorno.display.empty())
        nombres = "DISPLAY=" + entorno.display;
    if (!entorno.wayland.empty())
        nombres += (nombres.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") + entorno.wayland;
    return nombres;
}

} // namespace

EntornoPantalla EntornoPantalla::DelProceso()
{
    EntornoPantalla entorno;
    entorno.display = Variable("DISPLAY");
    entorno.wayland = Variable("WAYLAND_DISPLAY");
    entorno.runtimeDir = Variable("XDG_RUNTIME_DIR");
    entorno.plataforma = Variable("QT_QPA_PLATFORM");
    return entorno;
}

Pantalla BuscaPantalla(const EntornoPantalla& entorno)
{
    if (!entorno.plataforma.empty())
        return Pantalla::Alcanzable;
    if (entorno.display.empty() && entorno.wayland.empty())
        return Pantalla::Ninguna;
    // Wayland is tried only when X11 gave no answer: one working screen is enough, and a dead
    // DISPLAY does not hide a live Wayland server.
    const bool x11 = !entorno.display.empty() && AlcanzaX11(entorno.display, entorno.carpetaX11);
    const bool wayland = !x11 && !entorno.wayland.empty() && AlcanzaWayland(entorno);
    return x11 || wayland ? Pantalla::Alcanzable : Pantalla::Inalcanzable;
}

int CorrePrograma(int argc, char** argv, const std::string& nombre, const IniciaContextoFn& contexto,
    const CreaProgramaFn& programa)
{
    platform::HeapInLargePages();
    std::string sigla = nombre;
    for (char& c : sigla)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The window system would end the program with a message of its own, after the context had
    // made its folders and files.
    const EntornoPantalla entorno = EntornoPantalla::DelProceso();
    switch (BuscaPantalla(entorno)) {
    case Pantalla::Ninguna:
        std::fprintf(stderr, "%s es un programa de escritorio y necesita una pantalla (X11 o Wayland); "
                             "no hay ninguna (DISPLAY y WAYLAND_DISPLAY no est\xC3\xA1n definidas).\n",
            sigla.c_str());
        return 1;
    case Pantalla::Inalcanzable:
        std::fprintf(stderr, "%s es un programa de escritorio y necesita una pantalla (X11 o Wayland); "
                             "la pantalla indicada no responde (%s).\n",
            sigla.c_str(), PantallasNombradas(entorno).c_str());
        return 1;
    case Pantalla::Alcanzable:
        break;
    }
    try {
        // Copied before the application is made, because QApplication removes the options it
        // recognises from argc and argv; the context sees the full command line.
        std::vector<std::string> argumentos(argv + 1, argv + argc);
        const std::string aviso = contexto(ElijeDirPrograma(CarpetaEjecutable(argv[0]), nombre), argumentos);
        TAplicacion aplicacion(argc, argv);
        // The body is a temporary destroyed at the end of this statement, while `aplicacion` still
        // exists, as any widgets it holds need.
        return programa(aviso)->Ejecuta();
    } catch (const platform::ProgramHalted& detenido) {
        // The halt handler shows the error before it throws this, so only the code is passed on.
        return detenido.exitCode;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", sigla.c_str(), e.what());
        return 1;
    }
}

} // namespace shared
