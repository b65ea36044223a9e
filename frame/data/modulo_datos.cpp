/*
 * Manages the work tables of a project from opening to closing. Opening fixes the file names,
 * unpacks the archive, opens the tables and reads the state, which decides whether the model is
 * loaded or the tables are emptied. Closing saves the state, closes the tables and packs them, and
 * deletes the loose files unless packing failed. The lists esquemas_ and tablas_ run in parallel,
 * one index serving both.
 */
#include "frame/data/modulo_datos.h"

#include "frame/util/project_context.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"

#include <filesystem>
#include <system_error>

namespace frame {

namespace fs = std::filesystem;

namespace {

constexpr const char* kArchivosCalculo = "Archivos de C\xE1lculo";

bool existeArchivo(const std::string& nombre)
{
    std::error_code ec;
    return fs::is_regular_file(platform::systemPath(nombre), ec);
}

void borraArchivo(const std::string& nombre)
{
    // The error code keeps a failed deletion from throwing, and the failure is not reported.
    // Anything that is not a regular file is left alone.
    std::error_code ec;
    fs::path p = platform::systemPath(nombre);
    if (fs::is_regular_file(p, ec))
        fs::remove(p, ec);
}

std::string conSeparador(std::string carpeta)
{
    // An empty folder stays empty: adding a separator would turn a relative name into one at the
    // root of the drive.
    if (!carpeta.empty() && carpeta.back() != '\\' && carpeta.back() != '/')
        carpeta += '\\';
    return carpeta;
}

// The file of a folder whose name equals `nombre` when letter case is ignored.
fs::path buscaEnCarpeta(const fs::path& carpeta, const std::string& nombre)
{
    std::error_code ec;
    // The first match wins; no match, or a folder that cannot be read, gives an empty path, which
    // the caller tests for.
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec))
        if (it->is_regular_file(ec)
            && platform::sameNameIgnoringCase(platform::fromNativePath(it->path().filename().string()), nombre))
            return it->path();
    return fs::path();
}

// Restores the working folder however the scope ends: the archive component moves it.
class CarpetaDeTrabajo {
public:
    CarpetaDeTrabajo() : anterior_(fs::current_path(ec_)) {}
    ~CarpetaDeTrabajo()
    {
        // The path is empty if the folder could not be read at the start; there is then nothing to
        // go back to.
        if (!anterior_.empty())
            fs::current_path(anterior_, ec_);
    }
    CarpetaDeTrabajo(const CarpetaDeTrabajo&) = delete;
    CarpetaDeTrabajo& operator=(const CarpetaDeTrabajo&) = delete;

private:
    // Declared before anterior_ because members are initialised in this order and the call that
    // fills anterior_ writes to it.
    std::error_code ec_;
    fs::path anterior_;
};

} // namespace

ModuloDatos::ModuloDatos(const std::vector<EsquemaTabla>& esquemas, FabricaTablas& fabrica, std::string extension)
    : esquemas_(esquemas), extension_(std::move(extension))
{
    // Tables are created in the order of the layouts; AbreTablas and extraeCompleto depend on
    // equal indexes.
    for (const EsquemaTabla& e : esquemas_)
        tablas_.push_back(fabrica.Crea(e));
    Zip1.AddCompLevel = 6;
    Zip1.ExtrOptions = {TExtrOption::ExtrOverWrite};
    FijaNombres();
}

ModuloDatos::~ModuloDatos() = default;

// Called again at each AbreProyecto, so a change of project folder or name takes effect there.
// Without a project folder the current one is used.
void ModuloDatos::FijaNombres()
{
    std::string carpeta = DirProyecto;
    if (carpeta.empty()) {
        std::error_code ec;
        carpeta = platform::programPath(fs::current_path(ec));
    }
    nombres_.carpetaProyecto = conSeparador(carpeta);
    nombres_.proyecto = NombreProyecto;
    nombres_.carpetaPrograma = conSeparador(DirPrograma);
}

std::string ModuloDatos::ArchivoCalculo() const
{
    return nombres_.carpetaProyecto + nombres_.proyecto + extension_;
}

void ModuloDatos::AbreTablas()
{
    platform::HourglassCursor reloj;
    for (std::size_t i = 0; i < tablas_.size(); ++i) {
        // Names are given before each opening, since they change with the project.
        tablas_[i]->Nombra(nombres_.Tabla(esquemas_[i]), nombres_.Indice(esquemas_[i]));
        tablas_[i]->Abre();
    }
}

void ModuloDatos::CierraTablas()
{
    platform::HourglassCursor reloj;
    for (auto& t : tablas_)
        t->Cierra();
}

void ModuloDatos::AbreProyecto()
{
    FijaNombres();
    // Unpacking comes before the tables are opened, because it moves files into their places.
    const ResultadoDescompresion r = Descomprime();
    AbreTablas();
    // A failed unpack leaves the project uncalculated: whatever state table lies in the folder
    // belongs to no complete set of results.
    if (r == ResultadoDescompresion::Fallida)
        EstadoProyecto = 0;
    else
        LeeEstado();
    // States of 10 and above carry results to load. CierraProyecto uses the same limit to choose
    // between packing and deleting the archive.
    if (EstadoProyecto > 9)
        LeeModelo();
    else
        VaciaTablas();
}

void ModuloDatos::CierraProyecto()
{
    // The state goes into its table before the tables close, and they close before Comprime reads
    // their files.
    GuardaEstado();
    CierraTablas();
    // Stays true when there are no results to keep. If Comprime fails, the loose tables remain and
    // the next opening uses them.
    bool borrar = true;
    if (EstadoProyecto < 10)
        borraArchivo(ArchivoCalculo());
    else
        borrar = Comprime();
    if (borrar)
        BorraTrabajo();
}

std::string ModuloDatos::carpetaTemporal() const
{
    // Lies inside the project folder, so the extracted tables can be renamed into place without
    // crossing to another drive.
    return nombres_.carpetaProyecto + nombres_.proyecto + extension_ + ".tmp";
}

bool ModuloDatos::extraeCompleto(const std::string& carpeta)
{
    std::vector<std::string> nombres = nombres_.NombresArchivados(esquemas_);
    Zip1.LoadUnzEng();
    try {
        Zip1.SetZipFilename(ArchivoCalculo());
        // Only the project's own tables: an entry of any other name is never written.
        Zip1.SetFSpecArgs(nombres);
        Zip1.ExtrBaseDir = carpeta;
        Zip1.Extract();
    } catch (const std::exception&) {
        Zip1.UnloadUnzEng();
        return false;
    }
    Zip1.UnloadUnzEng();
    fs::path origen = platform::systemPath(carpeta);
    std::vector<fs::path> extraidos;
    for (const std::string& n : nombres) {
        // Every expected table must be there before any is converted or moved; the search ignores
        // letter case.
        fs::path p = buscaEnCarpeta(origen, n);
        if (p.empty())
            return false;
        extraidos.push_back(p);
    }
    // A table of another layout (an older release's) is converted here, before it takes the
    // place of anything; one that cannot be read or converted leaves the project to be
    // recalculated from its text rather than opened on tables it cannot take.
    std::vector<std::pair<fs::path, fs::path>> movimientos;
    // k advances only for archived tables, i for all. With the ktx layouts DIMV and DIMC (i = 16
    // and 17) are skipped, so DIMA has i = 18 but k = 16. This needs NombresArchivados to list the
    // same tables in the same order.
    for (std::size_t i = 0, k = 0; i < esquemas_.size(); ++i) {
        const EsquemaTabla& e = esquemas_[i];
        if (!e.archivada || e.comun())
            continue;
        const fs::path& extraido = extraidos[k++];
        if (!tablas_[i]->AdecuaArchivo(platform::fromNativePath(extraido.string())).Utilizable())
            return false;
        movimientos.emplace_back(extraido, platform::systemPath(nombres_.Tabla(e)));
    }
    // Moving starts once all tables have passed. A failure halfway leaves some already moved; the
    // result is false, and AbreProyecto then sets the state to 0.
    for (const auto& [desde, destino] : movimientos) {
        std::error_code ec;
        fs::rename(desde, destino, ec);
        if (ec)
            return false;
    }
    return true;
}

// One missing table is enough for false, and the archive is then unpacked over the rest.
bool ModuloDatos::quedanTablasSueltas() const
{
    for (const EsquemaTabla& e : esquemas_)
        if (e.archivada && !e.comun() && !existeArchivo(nombres_.Tabla(e)))
            return false;
    return true;
}

ResultadoDescompresion ModuloDatos::Descomprime()
{
    // A read-only archive is still an archive: it is read like any other. Tables left loose by a
    // close that could not pack them are newer than the archive: they are kept.
    if (!existeArchivo(ArchivoCalculo()) || quedanTablasSueltas())
        return ResultadoDescompresion::SinArchivo;
    platform::HourglassCursor reloj;
    platform::ProgressScope progreso("Preparando ...");
    progreso.Paso(kArchivosCalculo);
    CarpetaDeTrabajo carpetaDeTrabajo;
    const std::string carpeta = carpetaTemporal();
    const fs::path temporal = platform::systemPath(carpeta);
    std::error_code ec;
    // Clears what an interrupted run may have left; create_directory returns false for a folder
    // that already exists, which would count as a failed unpack.
    fs::remove_all(temporal, ec);
    bool completa = fs::create_directory(temporal, ec) && extraeCompleto(carpeta);
    fs::remove_all(temporal, ec);
    return completa ? ResultadoDescompresion::Completa : ResultadoDescompresion::Fallida;
}

bool ModuloDatos::Comprime()
{
    platform::HourglassCursor reloj;
    platform::ProgressScope progreso("Preparando ...");
    progreso.Paso(kArchivosCalculo);
    const std::string archivo = ArchivoCalculo();
    // The new archive is written beside the old one, which stays intact until the rename replaces
    // it.
    const std::string nuevo = archivo + ".new";
    borraArchivo(nuevo);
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
        // Success needs each table packed and nothing else counted: with the 17 archived ktx
        // tables, 16 successes mean failure.
        completo = Zip1.SuccessCnt() == static_cast<int>(tablas.size()) && Zip1.Count() == Zip1.SuccessCnt();
    } catch (const std::exception&) {
        completo = false;
    }
    Zip1.UnloadZipEng();
    std::error_code ec;
    if (completo)
        fs::rename(platform::systemPath(nuevo), platform::systemPath(archivo), ec);
    // Covers both an incomplete archive and a failed rename. Returning false makes CierraProyecto
    // keep the loose tables.
    if (!completo || ec) {
        borraArchivo(nuevo);
        platform::messageBoxService().show(
            "No se pudo guardar el archivo de c\xE1lculo " + archivo
                + ". Las tablas del proyecto se conservan en su carpeta.",
            "", platform::MbOk | platform::MbIconStop);
        return false;
    }
    return true;
}

void ModuloDatos::BorraTrabajo()
{
    for (const std::string& archivo : nombres_.ArchivosProyecto(esquemas_))
        borraArchivo(archivo);
}

} // namespace frame
