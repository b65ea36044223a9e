#include "structure/data/modulo_datos.h"

#include "engine/dbf/tz_error.h"
#include "platform/core/dos_error.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/parallel_jobs.h"
#include "platform/core/ui_services.h"
#include "structure/data/tablas_cargas.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace shared {

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchivosCalculo = "Archivos de C\xE1lculo";
// The state field of every program's state table.
constexpr const char* kCampoEstado = "par1";
constexpr int kModificado = 1;
constexpr int kCalculado = 10;
constexpr std::size_t kLargoHuella = 20;
// The private folders of read-only projects, in the system's temporary folder.
constexpr std::string_view kPrefijoPrivado = "estructuras-solo-lectura-";

std::string nativo(const std::string& nombre)
{
    return platform::systemPath(nombre).string();
}

bool existeArchivo(const std::string& nombre)
{
    std::error_code ec;
    return fs::is_regular_file(platform::systemPath(nombre), ec);
}

std::string conSeparador(std::string carpeta)
{
    if (!carpeta.empty() && carpeta.back() != '\\' && carpeta.back() != '/')
        carpeta += '\\';
    return carpeta;
}

std::string nombreDeArchivo(const std::string& nombre)
{
    const auto corte = nombre.find_last_of("\\/");
    return corte == std::string::npos ? nombre : nombre.substr(corte + 1);
}

// No table's name is given by two entries of an archive; entries of other names (in a folder
// inside the archive, say) are not the tables and do not count.
bool cadaTablaUnaVez(const std::vector<TZipDirEntry>& entradas, const std::vector<std::string>& nombres)
{
    return std::all_of(nombres.begin(), nombres.end(), [&](const std::string& nombre) {
        return std::count_if(entradas.begin(), entradas.end(), [&](const TZipDirEntry& e) {
                   return platform::sameNameIgnoringCase(e.FileName, nombre);
               })
               <= 1;
    });
}

// Where something of a project is kept aside: the first of "<nombre><sufijo>", "<nombre><sufijo>1",
// ... that nothing bears, so that it never goes over an earlier one. What cannot be read goes to
// ".danado", an archive set aside sound to ".anterior".
std::string nombreApartado(const std::string& nombre, const std::string& sufijo = ".danado")
{
    std::string aparte = nombre + sufijo;
    std::error_code ec;
    for (int n = 1; fs::exists(fs::symlink_status(platform::systemPath(aparte), ec)); ++n)
        aparte = nombre + sufijo + std::to_string(n);
    return aparte;
}

// 0 when the file can be opened for reading, else the errno that kept it closed.
int errorDeLectura(const std::string& nombre)
{
    const int fd = ::open(nativo(nombre).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// Restores the working folder however the scope ends: the archive component moves it.
class CarpetaDeTrabajo {
public:
    CarpetaDeTrabajo() : anterior_(fs::current_path(ec_)) {}
    ~CarpetaDeTrabajo()
    {
        if (!anterior_.empty())
            fs::current_path(anterior_, ec_);
    }
    CarpetaDeTrabajo(const CarpetaDeTrabajo&) = delete;
    CarpetaDeTrabajo& operator=(const CarpetaDeTrabajo&) = delete;

private:
    std::error_code ec_;
    fs::path anterior_;
};

// A failure of the project's files already told in the user's words, which the window shows as
// they stand.
class FallaProyecto : public std::runtime_error, public platform::UserFault {
public:
    using std::runtime_error::runtime_error;
    std::string UserText() const override { return what(); }
};

// A file of the project that could not be written, in words for the user.
class ErrorGrabacion : public std::runtime_error {
public:
    ErrorGrabacion(const std::string& archivo, int err)
        : std::runtime_error(
            "No se pudo grabar " + platform::displayPath(archivo) + ": " + platform::FileErrorText(err))
    {
    }
};

// The errno behind a failed table write: the engine reports DOS error numbers.
int errnoDe(const std::exception& e)
{
    if (const auto* motor = dynamic_cast<const tz::ETzError*>(&e)) {
        switch (motor->code()) {
        case platform::DosDiskFull: return ENOSPC;
        case platform::DosAccessDenied: return EACCES;
        case platform::DosFileNotFound:
        case platform::DosPathNotFound: return ENOENT;
        default: break;
        }
    }
    return EIO;
}

// 64 bits of a hash of the bytes and 16 of their length, as 20 hexadecimal digits. A text that
// cannot be read has the fingerprint of no bytes.
std::string huellaDeArchivo(const std::string& nombre)
{
    std::ifstream in(platform::systemPath(nombre), std::ios::binary);
    uint64_t hash = 14695981039346656037ull;
    uint64_t largo = 0;
    char bloque[1 << 16];
    while (in) {
        in.read(bloque, sizeof bloque);
        const auto leidos = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < leidos; ++i) {
            hash ^= static_cast<unsigned char>(bloque[i]);
            hash *= 1099511628211ull;
        }
        largo += leidos;
    }
    char texto[kLargoHuella + 1];
    std::snprintf(texto, sizeof texto, "%016llX%04llX", static_cast<unsigned long long>(hash),
                  static_cast<unsigned long long>(largo & 0xFFFF));
    return texto;
}

bool esHuella(const std::string& texto)
{
    return texto.size() == kLargoHuella
           && std::all_of(texto.begin(), texto.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// Whether the row read from a table is `fila` once stored: a number left empty is stored as blanks,
// which read back as 0.
bool mismaFila(const std::optional<Fila>& guardada, const Fila& fila)
{
    if (!guardada || guardada->Tamano() != fila.Tamano())
        return false;
    for (std::size_t i = 0; i < fila.Tamano(); ++i) {
        const Valor& valor = fila.En(i);
        if (guardada->En(i) != (std::holds_alternative<Vacio>(valor) ? Valor(0.0) : valor))
            return false;
    }
    return true;
}

void informa(const std::string& texto)
{
    platform::messageBoxService().show(texto, "", platform::MbOk | platform::MbIconStop);
}

} // namespace

ModuloDatos::ModuloDatos(const std::vector<EsquemaTabla>& esquemas, FabricaTablas& fabrica, Archivos archivos)
    : esquemas_(esquemas), archivos_(std::move(archivos))
{
    for (const EsquemaTabla& e : esquemas_)
        tablas_.push_back(fabrica.Crea(e));
    const auto pro = std::find_if(esquemas_.begin(), esquemas_.end(), [](const EsquemaTabla& e) { return e.sufijo == "PRO"; });
    if (pro == esquemas_.end() || !pro->campo(archivos_.campoHuella))
        throw std::logic_error("data module without its state table");
    pro_ = static_cast<std::size_t>(pro - esquemas_.begin());
    for (std::size_t i = 0; i < tablas_.size(); ++i)
        if (nivel(i) == Nivel::Calculo || nivel(i) == Nivel::Diseno)
            tablas_[i]->AntesDeCambiar([this, i] { antesDeCambiar(i); });
    // An opening syncs each table it unpacked on a thread of its own while it reads the tables on
    // as many as there are processors: those threads start now, beside the rest of the program's
    // start, rather than when the opening hands them the work.
    platform::StartWaitingThreads(esquemas_.size() + platform::ProcessorsToRunOn());
    Zip1.AddCompLevel = 6;
    // The archive's troubles reach the user through this module, in words about the project.
    Zip1.Unattended = true;
    FijaNombres();
}

ModuloDatos::~ModuloDatos()
{
    sueltaProyecto();
}

void ModuloDatos::FijaNombres()
{
    std::error_code ec;
    carpetaProyecto_ = platform::absoluteFolder(DirProyecto, fs::current_path(ec));
    if (!carpetaPrivada_.Made())
        nombres_.carpetaProyecto = carpetaProyecto_;
    nombres_.proyecto = NombreProyecto;
    nombres_.carpetaPrograma = conSeparador(DirPrograma);
}

std::string ModuloDatos::ArchivoCalculo() const
{
    return carpetaProyecto_ + nombres_.proyecto + archivos_.extensionArchivo;
}

std::string ModuloDatos::ArchivoTexto() const
{
    return carpetaProyecto_ + nombres_.proyecto + archivos_.extensionTexto;
}

std::string ModuloDatos::ArchivoBloqueo() const
{
    return carpetaProyecto_ + nombres_.proyecto + ".LCK";
}

std::string ModuloDatos::carpetaTemporal() const
{
    return nombres_.carpetaProyecto + nombres_.proyecto + archivos_.extensionArchivo + ".tmp";
}

void ModuloDatos::AbreTablas()
{
    platform::HourglassCursor reloj;
    for (std::size_t i = 0; i < tablas_.size(); ++i)
        abreTabla(i);
}

// Opening a table may write to the disk (an index built, a missing table created): a disk that
// refuses is told in the user's words, not the engine's.
void ModuloDatos::abreTabla(std::size_t i)
{
    const std::string archivo = nombres_.Tabla(esquemas_[i]);
    tablas_[i]->Nombra(archivo, nombres_.Indice(esquemas_[i]));
    try {
        tablas_[i]->Abre();
    } catch (const std::exception& e) {
        throw FallaProyecto(
            platform::FileFailureText("No se pudo abrir la tabla " + platform::displayPath(archivo), errnoDe(e)));
    }
}

void ModuloDatos::CierraTablas()
{
    platform::HourglassCursor reloj;
    for (auto& t : tablas_)
        t->Cierra();
}

ModuloDatos::Nivel ModuloDatos::nivel(std::size_t i) const
{
    const EsquemaTabla& e = esquemas_[i];
    if (i == pro_)
        return Nivel::Estado;
    if (!e.archivada || e.comun())
        return Nivel::Ninguno;
    return e.sufijo.rfind("DIM", 0) == 0 ? Nivel::Diseno : Nivel::Calculo;
}

void ModuloDatos::antesDeCambiar(std::size_t i)
{
    archivoAlDia_ = false;
    if (abriendo_)
        return;
    int rebajado = estadoEnDisco_;
    if (nivel(i) == Nivel::Calculo && estadoEnDisco_ >= kCalculado)
        rebajado = kModificado;
    else if (nivel(i) == Nivel::Diseno && estadoEnDisco_ > kCalculado)
        rebajado = kCalculado;
    if (rebajado == estadoEnDisco_)
        return;
    escribeSello(rebajado, rebajado >= kCalculado ? huella_ : std::string());
    estadoEnDisco_ = rebajado;
}

void ModuloDatos::escribeSello(int estado, const std::string& huella)
{
    TablaTrabajo& pro = *tablas_[pro_];
    const std::string archivo = nombres_.Tabla(esquemas_[pro_]);
    try {
        Fila fila = FilaDeEstado(estado);
        fila.Pon(archivos_.campoHuella, huella);
        // The disk holds this very state already, synced when it was written if it vouches for
        // anything: storing it again would tell nothing new.
        if (estado == estadoEnDisco_ && mismaFila(PrimeraFila(pro), fila))
            return;
        archivoAlDia_ = false;
        platform::TDataSet& ds = pro.DataSet();
        ds.First();
        if (ds.Eof())
            pro.Agrega(fila);
        else
            pro.ReemplazaActual(fila);
        pro.Asegura();
    } catch (const EValorNoCabe&) {
        throw;
    } catch (const std::exception& e) {
        throw ErrorGrabacion(archivo, errnoDe(e));
    }
    // One uncalculated state in the place of another: whichever a power cut leaves, the disk says
    // uncalculated.
    if (estado < kCalculado && estadoEnDisco_ < kCalculado)
        return;
    if (int err = platform::SyncPath(nativo(archivo)))
        throw ErrorGrabacion(archivo, err);
}

void ModuloDatos::aseguraTablas(const std::function<void()>& mientrasSincroniza)
{
    // The new versions of the tables written whole are synced together with the tables written in
    // place, rather than one after another as each is written. A table written in place goes to
    // the disk while the tables after it are written: the sync then waits for less.
    platform::DurableReplacements nuevas;
    std::vector<std::string> archivos;
    std::vector<std::string> nativos;
    for (std::size_t i = 0; i < tablas_.size(); ++i) {
        if (nivel(i) != Nivel::Calculo && nivel(i) != Nivel::Diseno)
            continue;
        const std::string archivo = nombres_.Tabla(esquemas_[i]);
        try {
            tablas_[i]->Asegura(nuevas);
        } catch (const std::exception& e) {
            throw ErrorGrabacion(archivo, errnoDe(e));
        }
        archivos.push_back(archivo);
        nativos.push_back(nativo(archivo));
        if (esquemas_[i].clase == ClaseTabla::Dbf)
            platform::StartWritebackOf(nativos.back());
    }
    std::string fallido;
    if (int err = nuevas.Complete(nativos, fallido, mientrasSincroniza)) {
        const auto i = std::find(nativos.begin(), nativos.end(), fallido);
        throw ErrorGrabacion(i == nativos.end() ? platform::fromNativePath(fallido) : archivos[i - nativos.begin()], err);
    }
    const std::string pro = nombres_.Tabla(esquemas_[pro_]);
    if (int err = platform::SyncFolderOf(nativo(pro)))
        throw ErrorGrabacion(nombres_.carpetaProyecto, err);
}

void ModuloDatos::guardaEstado(int estado, const std::function<void()>& mientrasSincroniza)
{
    if (estado < kCalculado) {
        escribeSello(estado, std::string());
        estadoEnDisco_ = estado;
        return;
    }
    if (huella_.empty())
        huella_ = huellaDeArchivo(ArchivoTexto());
    if (estadoEnDisco_ != estado)
        aseguraTablas(mientrasSincroniza);
    escribeSello(estado, huella_);
    estadoEnDisco_ = estado;
}

int ModuloDatos::GuardaEstado(int estado, const std::function<void()>& mientrasSincroniza)
{
    if (aperturaFallida_)
        return estado;
    if (calculoPendiente_ && estado >= kCalculado)
        estado = kModificado;
    try {
        guardaEstado(estado, mientrasSincroniza);
    } catch (const ErrorGrabacion& e) {
        // Below "Calculado" nothing is at stake: what the disk says stays true either way.
        if (estado < kCalculado)
            return estado;
        estado = estadoEnDisco_ >= kCalculado ? estadoEnDisco_ : kModificado;
        informa(std::string(e.what()) + ". Los resultados no se guardaron: libere espacio en el disco y "
                "vuelva a calcular.");
    }
    return estado;
}

void ModuloDatos::TomaHuellaTexto()
{
    huella_ = huellaDeArchivo(ArchivoTexto());
    calculoPendiente_ = true;
}

std::string ModuloDatos::textoDelBloqueo() const
{
    return archivos_.extensionTexto.substr(1) + "\n" + nativo(ArchivoTexto()) + "\n";
}

std::string ModuloDatos::avisoDeBloqueo() const
{
    const std::string texto = platform::displayPath(ArchivoTexto());
    // The holder's program and its text, one a line, as textoDelBloqueo writes them.
    const std::string escrito = platform::LockFile::Holder(nativo(ArchivoBloqueo()));
    const auto fin = escrito.find('\n');
    const auto finTexto = fin == std::string::npos ? fin : escrito.find('\n', fin + 1);
    const std::string programa = fin == std::string::npos ? std::string() : escrito.substr(0, fin);
    const bool legible = finTexto != std::string::npos && !programa.empty() && programa.size() <= 8
                         && std::all_of(programa.begin(), programa.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!legible)
        return "El proyecto " + texto + " est\xE1 abierto en otro programa (" + platform::displayPath(ArchivoBloqueo()) + ").";
    const std::string suyo = platform::fromNativePath(escrito.substr(fin + 1, finTexto - fin - 1));
    if (suyo == texto)
        return "El proyecto " + texto + " ya est\xE1 abierto en otro programa " + programa + ".";
    // Projects of one name in one folder share the work tables' names, whatever program they are of.
    return "El proyecto " + texto + " comparte sus tablas de trabajo (" + nombres_.proyecto + "_*.DBF) con el proyecto "
           + suyo + ", abierto en " + programa + ".";
}

void ModuloDatos::tomaProyecto()
{
    sueltaProyecto();
    // What read-only looks killed meanwhile left behind.
    platform::PrivateFolder::RemoveAbandoned(kPrefijoPrivado);
    const int err = bloqueo_.Take(nativo(ArchivoBloqueo()), textoDelBloqueo());
    if (err == 0)
        return;
    const std::string aviso = err == EWOULDBLOCK
                                  ? avisoDeBloqueo()
                                  : "No se puede escribir en la carpeta del proyecto " + platform::displayPath(carpetaProyecto_)
                                        + ": " + platform::FileErrorText(err) + ".";
    if (carpetaPrivada_.Create(kPrefijoPrivado) != 0)
        throw FallaProyecto(aviso + " Tampoco hay una carpeta temporal donde mostrarlo.");
    nombres_.carpetaProyecto = conSeparador(platform::fromNativePath(carpetaPrivada_.Path()));
    soloLectura_ = true;
    platform::messageBoxService().show(aviso + " Se muestra s\xF3lo para lectura: ning\xFAn cambio se grabar\xE1 en \xE9l.",
                                       "", platform::MbOk | platform::MbIconWarning);
}

void ModuloDatos::sueltaProyecto()
{
    platform::LetGoKeptFiles();
    bloqueo_.Release();
    carpetaPrivada_.Remove();
    soloLectura_ = false;
    nombres_.carpetaProyecto = carpetaProyecto_;
}

void ModuloDatos::limpiaTemporales(const platform::FolderListing& proyecto)
{
    const std::string archivo = nombreDeArchivo(ArchivoCalculo());
    const std::string nuevo = archivo + ".new";
    std::vector<std::string> destinos{archivo, nuevo, nombreDeArchivo(ArchivoTexto())};
    for (const std::string& f : nombres_.ArchivosProyecto(esquemas_))
        destinos.push_back(nombreDeArchivo(f));
    auto esTemporal = [&](const std::string& nombre) {
        // An archive being packed by an older release of the programs.
        if (nombre == nuevo || nombre.rfind(nuevo + ".", 0) == 0)
            return true;
        return std::any_of(destinos.begin(), destinos.end(), [&](const std::string& d) {
            return platform::IsTemporaryFor(nombre, d) || nombre == d + ".$$$";
        });
    };
    for (const platform::FolderListing::Entry& e : proyecto.Entries())
        if (e.file && esTemporal(platform::fromNativePath(e.name)))
            platform::RemoveFile((proyecto.Folder() / e.name).string());
    std::error_code ec;
    fs::remove_all(proyecto.Resolve(nombreDeArchivo(carpetaTemporal())), ec);
}

bool ModuloDatos::huellaCoincide(const std::string& huella, bool deArchivo) const
{
    if (esHuella(huella))
        return huella == huellaDeArchivo(ArchivoTexto());
    // Without a fingerprint (an archive of the original programs, which packed it when they
    // closed a calculated project after saving its text): trusted while the text is not newer.
    if (!deArchivo)
        return false;
    std::error_code ec1, ec2;
    const auto texto = fs::last_write_time(platform::systemPath(ArchivoTexto()), ec1);
    const auto archivo = fs::last_write_time(platform::systemPath(ArchivoCalculo()), ec2);
    return !ec1 && !ec2 && texto <= archivo + std::chrono::seconds(2);
}

bool ModuloDatos::tablaUtilizable(std::size_t i, const std::string& archivo, bool* convertida)
{
    const RevisionArchivo r = tablas_[i]->AdecuaArchivo(archivo);
    if (convertida)
        *convertida = r.estado == EstadoArchivo::Convertible;
    // A converted table's keys may have changed width: its index is rebuilt rather than trusted.
    if (r.estado == EstadoArchivo::Convertible) {
        const std::string indice = nombres_.Indice(esquemas_[i]);
        if (!indice.empty())
            platform::RemoveFile(nativo(indice));
    }
    return r.Utilizable();
}

ModuloDatos::Sello ModuloDatos::leeSello(const std::string& archivoPro, bool deArchivo)
{
    TablaTrabajo& pro = *tablas_[pro_];
    Sello sello;
    try {
        pro.Nombra(archivoPro, "");
        pro.Abre();
        const std::optional<Fila> fila = PrimeraFila(pro);
        pro.Cierra();
        if (!fila)
            return sello;
        sello.estado = fila->Ent(kCampoEstado);
        sello.huella = fila->Txt(archivos_.campoHuella);
        sello.fila = fila;
    } catch (const std::exception&) {
        pro.Cierra();
        return Sello{};
    }
    sello.calculado = sello.estado >= kCalculado && huellaCoincide(sello.huella, deArchivo);
    return sello;
}

ModuloDatos::Sello ModuloDatos::sueltasCalculadas(const platform::FolderListing& proyecto)
{
    // Every table is looked at before any is converted: a set that cannot be trusted is left as
    // it lies.
    std::string defecto;
    // Whether each table is there, whatever the case of its name.
    const auto hay = [&proyecto](const std::string& archivo) {
        std::error_code ec;
        return fs::is_regular_file(proyecto.Resolve(nombreDeArchivo(archivo)), ec);
    };
    for (std::size_t i = 0; i < esquemas_.size() && defecto.empty(); ++i) {
        const EsquemaTabla& e = esquemas_[i];
        const std::string archivo = nombres_.Tabla(e);
        if (!e.archivada || e.comun())
            continue;
        if (!hay(archivo))
            defecto = "falta " + nombreDeArchivo(archivo);
        else if (const RevisionArchivo r = tablas_[i]->RevisaArchivo(archivo); !r.Utilizable())
            defecto = nombreDeArchivo(archivo) + ": " + r.motivo;
    }
    for (std::size_t i = 0; i < esquemas_.size() && defecto.empty(); ++i) {
        const EsquemaTabla& e = esquemas_[i];
        if (e.archivada && !e.comun() && !tablaUtilizable(i, nombres_.Tabla(e)))
            defecto = "no se pudo convertir " + nombreDeArchivo(nombres_.Tabla(e));
    }
    if (!defecto.empty())
        return sueltasDanadas(defecto, hay(nombres_.Tabla(esquemas_[pro_])));
    return leeSello(nombres_.Tabla(esquemas_[pro_]), false);
}

ModuloDatos::Sello ModuloDatos::sueltasDanadas(const std::string& defecto, bool hayEstado)
{
    Sello sello;
    const std::string pro = nombres_.Tabla(esquemas_[pro_]);
    // Without their state table nothing vouches for them; with one that cannot be read they may
    // hold a calculation, as they do when it says so.
    if (hayEstado && (!tablas_[pro_]->RevisaArchivo(pro).Utilizable() || leeSello(pro, false).calculado))
        sello.danadas = defecto;
    return sello;
}

ModuloDatos::Sello ModuloDatos::extraeCompleto(const std::string& carpeta, bool& ilegible)
{
    const std::vector<std::string> nombres = nombres_.NombresArchivados(esquemas_);
    std::vector<std::optional<RevisionArchivo>> revisiones(esquemas_.size());
    // An archive that cannot be read at all is no archive found damaged: its bytes were never seen.
    if (const int err = errorDeLectura(ArchivoCalculo())) {
        informaNoDesempaquetado(err);
        return Sello{};
    }
    ilegible = true;
    const auto todas = [&] { return Zip1.SuccessCnt() == static_cast<int>(nombres.size()); };
    Zip1.LoadUnzEng();
    try {
        Zip1.SetZipFilename(ArchivoCalculo());
        // Two entries of one table's name: which of them is the table cannot be told.
        if (!cadaTablaUnaVez(Zip1.Entries(), nombres)) {
            Zip1.UnloadUnzEng();
            return Sello{};
        }
        // Only the project's own tables: an entry of any other name is never written. They are
        // synced all together once they are known to be sound, before they take their places.
        Zip1.ExtrOptions = {TExtrOption::ExtrOverWrite};
        Zip1.SetFSpecArgs(nombres);
        Zip1.ExtrBaseDir = carpeta;
        Zip1.SyncExtracted = false;
        Zip1.OnEntryRead = revisaAlLeer(revisiones);
        Zip1.OnEntryPieces = revisaPorPartes(revisiones);
        Zip1.Extract();
        Zip1.OnEntryRead = nullptr;
        Zip1.OnEntryPieces = nullptr;
        Zip1.SyncExtracted = true;
        // A table missing or damaged in the archive is the archive's fault, a table that could not
        // be written out the disk's: the archive is read through again to tell which.
        if (!todas()) {
            Zip1.ExtrOptions = {TExtrOption::ExtrTest};
            Zip1.SetFSpecArgs(nombres);
            Zip1.Extract();
            if (!todas()) {
                Zip1.UnloadUnzEng();
                return Sello{};
            }
        }
        ilegible = false;
    } catch (const std::exception&) {
        Zip1.OnEntryRead = nullptr;
        Zip1.OnEntryPieces = nullptr;
        Zip1.SyncExtracted = true;
        Zip1.UnloadUnzEng();
        return Sello{};
    }
    Zip1.UnloadUnzEng();
    const fs::path origen = platform::systemPath(carpeta);
    const platform::FolderListing desempaquetados(origen);
    std::vector<fs::path> extraidos(esquemas_.size());
    for (std::size_t i = 0; i < esquemas_.size(); ++i) {
        const EsquemaTabla& e = esquemas_[i];
        if (!e.archivada || e.comun())
            continue;
        extraidos[i] = desempaquetados.FindFile(nombreDeArchivo(nombres_.Tabla(e)));
        if (extraidos[i].empty()) {
            archivoSinLeer_ = true;
            informa("No hay lugar en el disco para desempaquetar el archivo de c\xE1lculo "
                + platform::displayPath(ArchivoCalculo())
                    + ". Se conserva tal como est\xE1; el proyecto se abre sin calcular.");
            return Sello{};
        }
    }
    bool ningunaConvertida = true;
    for (std::size_t i = 0; i < esquemas_.size(); ++i) {
        if (revisiones[i] && revisiones[i]->estado == EstadoArchivo::Igual)
            continue;
        bool convertida = false;
        if (!extraidos[i].empty() && !tablaUtilizable(i, platform::fromNativePath(extraidos[i].string()), &convertida)) {
            ilegible = true;
            return Sello{};
        }
        ningunaConvertida = ningunaConvertida && !convertida;
    }
    Sello sello = leeSello(platform::fromNativePath(extraidos[pro_].string()), true);
    sello.comoElArchivo = ningunaConvertida;
    if (!sello.calculado)
        return sello;
    // Once in their places the tables are the loose set, which the state table vouches for: it goes
    // first, and comes back last, once every other table is on the disk under its name
    // (asientaDesempaque); until then the loose set is incomplete, and so never trusted.
    // The project's folder, held by this program, is read once for the names the tables take there.
    const platform::FolderListing proyecto(platform::systemPath(nombres_.carpetaProyecto));
    Desempaque desempaque;
    desempaque.destinoEstado = proyecto.Resolve(nombreDeArchivo(nombres_.Tabla(esquemas_[pro_]))).string();
    if (int err = platform::RemoveFile(desempaque.destinoEstado)) {
        informaNoDesempaquetado(err);
        return Sello{};
    }
    for (std::size_t i = 0; i < esquemas_.size(); ++i) {
        if (i == pro_ || extraidos[i].empty())
            continue;
        const std::string destino = proyecto.Resolve(nombreDeArchivo(nombres_.Tabla(esquemas_[i]))).string();
        if (int err = platform::RenameFileUnsynced(extraidos[i].string(), destino)) {
            informaNoDesempaquetado(err);
            return Sello{};
        }
        desempaque.aSincronizar.push_back(destino);
    }
    desempaque.estado = extraidos[pro_].string();
    desempaque.aSincronizar.push_back(desempaque.estado);
    // The names the tables took in the project's folder are confirmed together with their contents.
    desempaque.aSincronizar.push_back(platform::FolderOf(desempaque.destinoEstado));
    desempaque.carpeta = origen;
    sello.desempaque = std::move(desempaque);
    return sello;
}

TZipArchiver::TEntryReadEvent ModuloDatos::revisaAlLeer(std::vector<std::optional<RevisionArchivo>>& revisiones) const
{
    std::vector<std::string> tablas(esquemas_.size());
    for (std::size_t i = 0; i < esquemas_.size(); ++i)
        if (esquemas_[i].archivada && !esquemas_[i].comun())
            tablas[i] = nombreDeArchivo(nombres_.Tabla(esquemas_[i]));
    // Only an entry of the table's own name is the table: one in a folder of the archive is not.
    return [this, tablas, &revisiones](const std::string& entrada, const std::string& contenido) {
        for (std::size_t i = 0; i < tablas.size(); ++i) {
            if (tablas[i].empty() || !platform::sameNameIgnoringCase(entrada, tablas[i]))
                continue;
            // A table that cannot be looked at here is looked at on the disk, as any other.
            try {
                revisiones[i] = RevisaContenidoTabla(tablas_[i]->Esquema(), contenido);
            } catch (const std::exception&) {
                revisiones[i].reset();
            }
            return;
        }
    };
}

TZipArchiver::TEntryPiecesEvent ModuloDatos::revisaPorPartes(std::vector<std::optional<RevisionArchivo>>& revisiones) const
{
    std::vector<std::string> tablas(esquemas_.size());
    for (std::size_t i = 0; i < esquemas_.size(); ++i)
        if (esquemas_[i].archivada && !esquemas_[i].comun())
            tablas[i] = nombreDeArchivo(nombres_.Tabla(esquemas_[i]));
    return [this, tablas, &revisiones](const std::string& entrada) -> TZipArchiver::TEntryPieces {
        for (std::size_t i = 0; i < tablas.size(); ++i) {
            if (tablas[i].empty() || !platform::sameNameIgnoringCase(entrada, tablas[i]))
                continue;
            auto revision = std::make_shared<RevisionPorPartes>(tablas_[i]->Esquema());
            // Only a table found sound as it stands is taken on this look; any other is looked at
            // on the disk, which tells why.
            return [revision, i, &revisiones](std::string_view parte, bool entera) {
                if (!entera)
                    revision->Toma(parte);
                else if (std::optional<RevisionArchivo> r = revision->Termina())
                    revisiones[i] = *r;
            };
        }
        return nullptr;
    };
}

void ModuloDatos::informaNoDesempaquetado(int err)
{
    archivoSinLeer_ = true;
    informa("No se pudo desempaquetar el archivo de c\xE1lculo " + platform::displayPath(ArchivoCalculo()) + ": "
            + platform::FileErrorText(err) + ". Se conserva tal como est\xE1; el proyecto se abre sin calcular.");
}

bool ModuloDatos::asientaDesempaque(const Desempaque& desempaque, const std::function<void()>& mientrasSincroniza)
{
    std::size_t fallido = 0;
    int err = platform::SyncPaths(desempaque.aSincronizar, fallido, mientrasSincroniza);
    if (!err)
        err = platform::RenameFile(desempaque.estado, desempaque.destinoEstado);
    std::error_code ec;
    fs::remove_all(desempaque.carpeta, ec);
    if (err)
        informaNoDesempaquetado(err);
    return !err;
}

void ModuloDatos::apartaArchivo(const std::string& motivo)
{
    const std::string archivo = ArchivoCalculo();
    std::string texto = "El archivo de c\xE1lculo " + platform::displayPath(archivo) + " no se puede leer (" + motivo + ").";
    if (soloLectura_) {
        informa(texto + " El proyecto se abre sin calcular.");
        return;
    }
    const std::string aparte = nombreApartado(archivo);
    if (int err = platform::RenameFile(nativo(archivo), nativo(aparte))) {
        archivoSinLeer_ = true;
        texto += " Queda en su lugar: no se pudo renombrar (" + platform::FileErrorText(err) + ").";
    } else
        texto += " Se conserva como " + platform::displayPath(aparte) + ".";
    informa(texto + " El proyecto se abre sin calcular: vuelva a calcularlo.");
}

void ModuloDatos::apartaSueltas(const std::string& defecto)
{
    const std::string texto = "Las tablas de c\xE1lculo del proyecto " + nombres_.proyecto + " que quedaron en "
                              + platform::displayPath(carpetaProyecto_) + " no se pueden leer (" + defecto + ").";
    const std::string aparte = nombreApartado(carpetaProyecto_ + nombres_.proyecto);
    const fs::path carpeta = platform::systemPath(aparte);
    std::error_code ec;
    int err = fs::create_directory(carpeta, ec) ? 0 : (ec ? ec.value() : EEXIST);
    for (const std::string& archivo : nombres_.ArchivosProyecto(esquemas_))
        if (!err && existeArchivo(archivo))
            err = platform::RenameFile(nativo(archivo), (carpeta / platform::systemPath(archivo).filename()).string());
    if (err)
        throw FallaProyecto(texto + " No se pudieron apartar en " + platform::displayPath(aparte) + " ("
                            + platform::FileErrorText(err) + "); quedan donde est\xE1n.");
    informa(texto + " Se conservan en " + platform::displayPath(aparte) + ". El proyecto se abre sin calcular: vuelva a calcularlo.");
}

ModuloDatos::Sello ModuloDatos::descomprime()
{
    if (!existeArchivo(ArchivoCalculo()))
        return Sello{};
    platform::HourglassCursor reloj;
    platform::ProgressScope progreso("Preparando ...");
    progreso.Paso(kArchivosCalculo);
    CarpetaDeTrabajo carpetaDeTrabajo;
    const std::string carpeta = carpetaTemporal();
    const fs::path temporal = platform::systemPath(carpeta);
    std::error_code ec;
    fs::remove_all(temporal, ec);
    if (!fs::create_directory(temporal, ec)) {
        informaNoDesempaquetado(ec.value());
        return Sello{};
    }
    bool ilegible = false;
    const Sello sello = extraeCompleto(carpeta, ilegible);
    // The state table waits there for the others to reach the disk.
    if (!sello.desempaque)
        fs::remove_all(temporal, ec);
    if (ilegible)
        apartaArchivo("est\xE1 incompleto o da\xF1" "ado");
    return sello;
}

bool ModuloDatos::comprime()
{
    platform::HourglassCursor reloj;
    platform::ProgressScope progreso("Preparando ...");
    progreso.Paso(kArchivosCalculo);
    const std::string archivo = ArchivoCalculo();
    const std::string nuevo = archivo + ".new";
    std::error_code ec;
    if (fs::is_regular_file(platform::systemPath(nuevo), ec))
        platform::RemoveFile(nativo(nuevo));
    std::vector<std::string> tablas;
    for (const EsquemaTabla& e : esquemas_)
        if (e.archivada && !e.comun())
            tablas.push_back(nombres_.Tabla(e));
    bool completo = false;
    Zip1.LoadZipEng();
    try {
        Zip1.SetZipFilename(nuevo);
        Zip1.SetFSpecArgs(tablas);
        Zip1.Add();
        completo = Zip1.SuccessCnt() == static_cast<int>(tablas.size()) && Zip1.Count() == Zip1.SuccessCnt();
    } catch (const std::exception&) {
        completo = false;
    }
    Zip1.UnloadZipEng();
    // An archive the opening could not take in goes aside whole before the new one takes its place.
    std::string anterior;
    int err = 0;
    if (completo && archivoSinLeer_ && existeArchivo(archivo)) {
        anterior = nombreApartado(archivo, ".anterior");
        err = platform::RenameFile(nativo(archivo), nativo(anterior));
    }
    if (completo && !err) {
        err = platform::RenameFile(nativo(nuevo), nativo(archivo));
        if (err && !anterior.empty())
            platform::RenameFile(nativo(anterior), nativo(archivo));
    }
    if (!completo || err) {
        if (fs::is_regular_file(platform::systemPath(nuevo), ec))
            platform::RemoveFile(nativo(nuevo));
        informa("No se pudo guardar el archivo de c\xE1lculo " + platform::displayPath(archivo)
                + (err ? ": " + platform::FileErrorText(err) : std::string())
                + ". Las tablas del proyecto se conservan en su carpeta.");
        return false;
    }
    if (!anterior.empty()) {
        archivoSinLeer_ = false;
        informa("El archivo de c\xE1lculo " + platform::displayPath(archivo) + ", que no se pudo desempaquetar al abrir "
                "el proyecto, se conserva como " + platform::displayPath(anterior) + "; el c\xE1lculo de ahora queda en "
                + platform::displayPath(archivo) + ".");
    }
    return true;
}

void ModuloDatos::borraTrabajo()
{
    for (const std::string& archivo : nombres_.ArchivosProyecto(esquemas_))
        if (existeArchivo(archivo))
            platform::RemoveFile(nativo(archivo));
}

void ModuloDatos::borraIlegibles()
{
    for (std::size_t i = 0; i < esquemas_.size(); ++i) {
        const EsquemaTabla& e = esquemas_[i];
        const std::string archivo = nombres_.Tabla(e);
        if (!e.archivada && !e.comun() && existeArchivo(archivo)
            && tablas_[i]->RevisaArchivo(archivo).estado != EstadoArchivo::Igual)
            platform::RemoveFile(nativo(archivo));
    }
}

int ModuloDatos::AbreProyecto()
{
    aperturaFallida_ = false;
    sueltasDeLaApertura_ = false;
    try {
        return abreProyecto();
    } catch (...) {
        dejaApertura();
        throw;
    }
}

void ModuloDatos::dejaApertura()
{
    // Nothing the opening wrote to a table is worth keeping: a table that cannot write itself back
    // closes all the same.
    for (auto& t : tablas_) {
        try {
            t->Cierra();
        } catch (const std::exception&) {
        }
    }
    std::error_code ec;
    fs::remove_all(platform::systemPath(carpetaTemporal()), ec);
    if (sueltasDeLaApertura_)
        borraTrabajo();
    sueltaProyecto();
    estadoEnDisco_ = 0;
    huella_.clear();
    calculoPendiente_ = false;
    archivoAlDia_ = false;
    aperturaFallida_ = true;
}

int ModuloDatos::abreProyecto()
{
    archivoAlDia_ = false;
    archivoSinLeer_ = false;
    FijaNombres();
    struct Abriendo {
        bool& b;
        explicit Abriendo(bool& b) : b(b) { b = true; }
        ~Abriendo() { b = false; }
    } abriendo(abriendo_);
    tomaProyecto();
    // The other program's loose tables may be changing under a read-only look: only its archive.
    Sello sueltas;
    if (!soloLectura_) {
        // The folder, held by this program, is read once for both: clearing the temporaries
        // removes none of the names the tables are looked for under.
        const platform::FolderListing proyecto(platform::systemPath(carpetaProyecto_));
        limpiaTemporales(proyecto);
        sueltas = sueltasCalculadas(proyecto);
    }
    bool delArchivo = !sueltas.calculado;
    Sello sello = delArchivo ? descomprime() : sueltas;
    // Tables whose records contradict each other are not the results of a calculation: loose ones
    // give way to the archive (or are kept aside when it holds none), an archive's is set aside as
    // damaged, and the project opens uncalculated at the latest on the third round.
    for (;;) {
        if (sello.calculado)
            borraIlegibles();
        else if (!sueltas.danadas.empty())
            apartaSueltas(sueltas.danadas);
        else
            borraTrabajo();
        sueltasDeLaApertura_ = delArchivo || !sello.calculado;
        estadoEnDisco_ = 0;
        huella_.clear();
        calculoPendiente_ = false;
        try {
            std::optional<int> estado;
            if (!sello.desempaque) {
                AbreTablas();
                estado = leeEstado(sello, sello.calculado ? PrimeraFila(*tablas_[pro_]) : std::nullopt);
            } else if (estado = abreDesempaque(sello); !estado) {
                // The disk refused the unpacked tables: the project opens uncalculated.
                CierraTablas();
                sello = Sello{};
                continue;
            }
            archivoAlDia_ = delArchivo && sello.comoElArchivo && *estado >= kCalculado;
            return *estado;
        } catch (const TablasContradictorias& e) {
            CierraTablas();
            const std::string motivo = std::string("sus tablas se contradicen: ") + e.what();
            // The loose tables are now the archive's, and go with it.
            if (delArchivo)
                apartaArchivo(motivo);
            sueltas.danadas = delArchivo ? std::string() : motivo;
            sello = delArchivo ? Sello{} : descomprime();
            delArchivo = true;
        }
    }
}

int ModuloDatos::leeEstado(const Sello& sello, const std::optional<Fila>& fila)
{
    int estado = 0;
    if (sello.calculado) {
        if (fila)
            estado = LeeFilaDeEstado(*fila);
        estadoEnDisco_ = estado;
        huella_ = esHuella(sello.huella) ? sello.huella : huellaDeArchivo(ArchivoTexto());
    }
    if (estado < kCalculado) {
        VaciaTablas();
        return estado;
    }
    return LeeModelo() ? estado : 0;
}

// The tables are read from their places while the disk confirms them: the state, read with them
// when the archive was unpacked, is what its table will hold once in its place. A table with an
// index creates a file as it opens (the index, made anew, or the file through which the programs
// sharing the table take turns with it); created while the syncs write the folder's and the
// tables' records, it waits for those writes, which a file system without a journal makes one by
// one. Such tables are opened before the syncs start.
std::optional<int> ModuloDatos::abreDesempaque(const Sello& sello)
{
    int estado = 0;
    std::exception_ptr fallo;
    const auto conIndice = [this](std::size_t i) { return !nombres_.Indice(esquemas_[i]).empty(); };
    for (std::size_t i = 0; i < tablas_.size(); ++i)
        if (i != pro_ && conIndice(i))
            abreTabla(i);
    const bool asentado = asientaDesempaque(*sello.desempaque, [&] {
        try {
            platform::HourglassCursor reloj;
            for (std::size_t i = 0; i < tablas_.size(); ++i)
                if (i != pro_ && !conIndice(i))
                    abreTabla(i);
            estado = leeEstado(sello, sello.fila);
        } catch (...) {
            fallo = std::current_exception();
        }
    });
    if (!asentado)
        return std::nullopt;
    abreTabla(pro_);
    if (fallo)
        std::rethrow_exception(fallo);
    return estado;
}

int ModuloDatos::CierraProyecto(int estado)
{
    if (aperturaFallida_)
        return estado;
    struct Suelta {
        ModuloDatos& m;
        ~Suelta() { m.sueltaProyecto(); }
    } suelta{*this};
    estado = GuardaEstado(estado);
    const bool calculado = estado >= kCalculado && estadoEnDisco_ == estado;
    try {
        CierraTablas();
    } catch (const std::exception&) {
        // Tables of an uncalculated project are rebuilt from its text: they go anyway.
        if (calculado)
            throw;
    }
    if (soloLectura_)
        return estado;
    // An archive that holds what the tables hold is not written again.
    if (!calculado || archivoAlDia_ || comprime())
        borraTrabajo();
    return estado;
}

} // namespace shared
