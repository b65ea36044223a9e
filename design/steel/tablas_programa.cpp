/*
 * Puts the common profile table, filled from the built-in catalogue, into the program folder
 * unless a file there must be kept. InstalaTablasPrograma supplies schema and rows;
 * InstalaTablaComun writes them to a temporary folder beside the destination, then syncs and
 * renames the finished files into place. Failures come back as a message for the user, and an
 * empty string means that the table was installed or that nothing had to be done.
 */
#include "design/steel/tablas_programa.h"

#include "design/steel/catalogo_perfiles.h"
#include "engine/dbf/tz_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "structure/data/archivo_tabla.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/tablas_motor.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace shared {

namespace fs = std::filesystem;

namespace {

std::string ConSeparador(std::string carpeta)
{
    // An empty folder stays empty: a separator alone would name the root.
    if (!carpeta.empty() && carpeta.back() != '\\' && carpeta.back() != '/')
        carpeta += '\\';
    return carpeta;
}

// A folder made for one installation and removed with everything in it when the scope ends.
class CarpetaTemporal {
public:
    // The folder is made next to the destination so that the later renames stay within one file
    // system. mkdtemp writes the final name over the X characters, which is why it gets the
    // string's own buffer.
    explicit CarpetaTemporal(const fs::path& junto)
    {
        std::string plantilla = (junto / ".instalando.XXXXXX").string();
        if (::mkdtemp(plantilla.data()))
            ruta_ = plantilla;
        else
            error_ = errno;
    }
    ~CarpetaTemporal()
    {
        // With an error code remove_all does not throw for a file system failure, which must not
        // escape from a destructor. Files already renamed away are no longer in the folder.
        std::error_code ec;
        if (!ruta_.empty())
            fs::remove_all(ruta_, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    const fs::path& Ruta() const { return ruta_; }
    int Error() const { return error_; }

private:
    fs::path ruta_;
    int error_ = 0;
};

// An engine error while the tables are installed is told to the user; it does not end the start.
class ErroresComoExcepciones {
public:
    // Keeps the mode that was set before, so the destructor restores that one instead of simply
    // switching it off.
    ErroresComoExcepciones() : antes_(tz::SetRaiseMode(true)) {}
    ~ErroresComoExcepciones() { tz::SetRaiseMode(antes_); }
    ErroresComoExcepciones(const ErroresComoExcepciones&) = delete;
    ErroresComoExcepciones& operator=(const ErroresComoExcepciones&) = delete;

private:
    bool antes_;
};

// Whether the table at `archivo` holds records the user may have made.
bool TieneRegistros(const EsquemaTabla& esquema, const NombresTrabajo& nombres)
{
    TablaMotor tabla(esquema);
    tabla.Nombra(nombres.Tabla(esquema), nombres.Indice(esquema));
    tabla.Abre();
    const bool tiene = tabla.NumRegistros() > 0;
    // Closed before returning, since the caller may go on to rename a new file over this one.
    tabla.Cierra();
    return tiene;
}

int SincronizaArchivo(const std::string& nativo)
{
    int fd = -1;
    if (int err = platform::OpenFile(nativo, O_RDONLY, 0, fd))
        return err;
    // The result is stored before the descriptor is closed, so closing cannot change the error
    // reported.
    const int err = platform::SyncFile(fd, nativo);
    ::close(fd);
    return err;
}

std::string NoSePudo(const std::string& archivo, const std::string& porque)
{
    return "No se pudo instalar la tabla " + platform::displayPath(archivo) + " en la carpeta del programa: " + porque;
}

} // namespace

std::string InstalaTablaComun(const EsquemaTabla& esquema, const std::string& carpetaPrograma,
    const std::vector<Fila>& filas)
{
    NombresTrabajo destino;
    destino.carpetaPrograma = ConSeparador(carpetaPrograma);
    const std::string archivo = destino.Tabla(esquema);
    const fs::path nativo = platform::systemPath(archivo);
    // Declared outside the try so that engine errors arrive as exceptions in the catch below and
    // the former mode returns on every way out.
    const ErroresComoExcepciones errores;
    try {
        std::error_code ec;
        if (fs::exists(nativo, ec)) {
            // An existing file is kept when it is not usable as this table or when it holds
            // records; only a usable table with no records is replaced.
            if (!RevisaArchivoTabla(esquema, archivo).Utilizable() || TieneRegistros(esquema, destino))
                return "";
        }
        const CarpetaTemporal temporal(nativo.parent_path());
        // An empty path means that mkdtemp failed, for instance for lack of write permission, and
        // Error holds the reason.
        if (temporal.Ruta().empty())
            return NoSePudo(esquema.archivoComun, platform::FileErrorText(temporal.Error()));
        NombresTrabajo nuevo;
        nuevo.carpetaPrograma = ConSeparador(platform::programPath(temporal.Ruta()));
        {
            // The block ends the table object before its files are moved.
            TablaMotor tabla(esquema);
            tabla.Nombra(nuevo.Tabla(esquema), nuevo.Indice(esquema));
            tabla.Abre();
            for (const Fila& f : filas)
                tabla.Agrega(f);
            tabla.Cierra();
        }
        // The index first: a table found without its index rebuilds it, never the reverse.
        std::vector<std::pair<std::string, std::string>> movidas;
        if (!esquema.indice.empty())
            movidas.emplace_back(nuevo.Indice(esquema), destino.Indice(esquema));
        movidas.emplace_back(nuevo.Tabla(esquema), archivo);
        for (const auto& [desde, hasta] : movidas) {
            const std::string origen = platform::systemPath(desde).string();
            // Synced before the rename, so that the final name does not come to stand for contents
            // not yet on disk. An error on the index returns before the table itself is moved.
            int err = SincronizaArchivo(origen);
            if (!err)
                err = platform::RenameFile(origen, platform::systemPath(hasta).string());
            if (err)
                return NoSePudo(esquema.archivoComun, platform::FileErrorText(err));
        }
        return "";
    } catch (const std::exception& e) {
        return NoSePudo(esquema.archivoComun, e.what());
    }
}

std::vector<Fila> FilasCatalogoPerfiles(const EsquemaTabla& esquema)
{
    // The schema decides: ys and yi are set only where the table has a ys field, so one catalogue
    // serves tables with and without them.
    const bool conFibras = esquema.campo("ys") != nullptr;
    std::vector<Fila> filas;
    for (const PerfilCatalogo& p : CatalogoPerfiles()) {
        Fila f(esquema);
        f.Pon("grupo", p.grupo).Pon("nomb", p.nomb).Pon("desc", p.desc).Pon("f", p.f);
        f.Pon("jmax", p.jmax).Pon("jmin", p.jmin).Pon("jmed", p.jmed);
        f.Pon("wmax", p.wmax).Pon("wmin", p.wmin).Pon("wmed", p.wmed);
        f.Pon("t", p.t).Pon("stip", p.stip).Pon("b", p.b).Pon("gr", p.gr).Pon("sdmi", p.sdmi).Pon("sdma", p.sdma);
        if (conFibras)
            f.Pon("ys", p.ys).Pon("yi", p.yi);
        filas.push_back(std::move(f));
    }
    return filas;
}

// The line break goes in only between two notices, so a single one is returned unchanged.
std::string UneAvisos(const std::string& a, const std::string& b)
{
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return a + "\n" + b;
}

} // namespace shared

namespace ktx {

std::string InstalaTablasPrograma(const std::string& dirPrograma)
{
    const shared::EsquemaTabla& ace = EsquemaKtx(TablaKtx::ACE);
    // Needed besides the try in InstalaTablaComun because the catalogue rows are built before that
    // function is entered, and its first steps run ahead of its own try.
    try {
        return shared::InstalaTablaComun(ace, dirPrograma, shared::FilasCatalogoPerfiles(ace));
    } catch (const std::exception& e) {
        return "No se pudo instalar la tabla " + platform::displayPath(ace.archivoComun)
            + " en la carpeta del programa: " + e.what();
    }
}

} // namespace ktx
