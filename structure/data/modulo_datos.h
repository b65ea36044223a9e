#pragma once

#include "platform/core/file_lock.h"
#include "platform/core/file_paths.h"
#include "structure/data/esquema.h"
#include "structure/data/tabla.h"
#include "structure/util/zip_archiver.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The part of a data module that the three programs share: the work tables of one project, opened
// and closed together, and the project's lifecycle around its calculation archive.
//
// What the disk says is always true, whatever instant the program dies at: the next start shows
// either the results calculated from exactly the project text on disk (state 10 or above, every
// table the state vouches for complete) or an uncalculated project with its text intact; never the
// results of another text, never an empty result table under "Calculado". The mechanism:
//  - The state table (PRO) is the commit record. Its state vouches for the other archived tables:
//    10 for the model, hypothesis and result tables, 20 and above for the design tables too.
//  - Before any table the state on disk vouches for takes a change, the state on disk is lowered
//    (below 10, or to 10 for a design table) and synced. A state of 10 or above is written last,
//    once every table it vouches for has been written to its file and synced.
//  - Beside a state of 10 or above lies the fingerprint of the project text the model was checked
//    from (its bytes on disk when the check copied the model). Results are trusted only when that
//    fingerprint matches the text on disk now. An archive written without a fingerprint (by the
//    original programs) is trusted only when the text is not newer than the archive.
//  - An archive is packed only from a complete calculated set and replaces the old one only once
//    complete; nothing deletes an archive. One whose bytes are damaged is moved aside and the user
//    told where it is; one that could not be unpacked for any other reason stays as it is, and is
//    moved aside, the user told, before a new one takes its place.
//  - Opening trusts the loose tables only when they are a complete, sound, calculated set for the
//    text on disk; else the archive, when it is one; else the project opens uncalculated. Loose
//    tables that may hold a calculation but cannot be read are then kept aside, and the user told.
//  - One program works on a project at a time: a lock file in the project folder, held while the
//    project is open, that names its holder. A second program, or a folder that cannot be written
//    to, gets the project read-only: its tables are worked on in a private folder, and nothing goes
//    back. The private folder of a program killed meanwhile goes at the next opening.
namespace shared {

class ModuloDatos {
public:
    // What sets the programs' projects apart: the archive and text extensions (".KRW", ".KTX") and
    // the character field of the state table that keeps the text's fingerprint (20 characters or
    // more, written by no one else). The schemas must outlive the module.
    struct Archivos {
        std::string extensionArchivo;
        std::string extensionTexto;
        std::string campoHuella;
    };

    ModuloDatos(const std::vector<EsquemaTabla>& esquemas, FabricaTablas& fabrica, Archivos archivos);
    virtual ~ModuloDatos();
    ModuloDatos(const ModuloDatos&) = delete;
    ModuloDatos& operator=(const ModuloDatos&) = delete;

    TablaTrabajo& Tabla(std::size_t i) { return *tablas_.at(i); }

    // Takes the project's files from the project context: the project folder in full (the
    // working folder as it is now when the context names none), the project name and the program
    // folder. Every later step uses these names, whatever the working folder becomes.
    void FijaNombres();
    // The work files' names (in the private folder of a read-only project).
    const NombresTrabajo& Nombres() const { return nombres_; }
    std::string ArchivoCalculo() const;
    std::string ArchivoTexto() const;
    // The file whose lock marks the project as open.
    std::string ArchivoBloqueo() const;

    void AbreTablas();
    void CierraTablas();

    // Opens the project: its lock, its leftover temporary files removed, its tables from the
    // loose set or the archive when either holds the results of the text on disk. The project's
    // state as it opened (0 when uncalculated, and after a failure).
    // When a step fails (a full disk, a folder that cannot be written to), what the opening took
    // is let go: the tables closed, the lock released, the empty tables it made for an
    // uncalculated project or unpacked from the archive removed (a calculated set of loose tables
    // of the last session stays for the next opening, and the archive and the text are never
    // touched). The failure is raised, in the user's words
    // when it is an ordinary fault (platform::UserTextOf), and the project is not open until an
    // opening succeeds (AperturaFallida).
    int AbreProyecto();
    // The last opening failed: nothing of the project is open, and nothing is written for it.
    bool AperturaFallida() const { return aperturaFallida_; }
    // Stores the project's state `estado` (GuardaEstado), packs the archive of a calculated project
    // and deletes the loose work files (kept when the archive could not be written), and lets the
    // project go; the state stored. A project whose opening failed has nothing to store or pack.
    int CierraProyecto(int estado);
    // Stores the project's state `estado`: a state of 10 or more only once every table it vouches
    // for is on disk, and only once the results of the model last copied are all in their tables
    // (else it drops to "Modificado"). When that fails the user is told, the state drops to
    // "Modificado" and the disk keeps saying uncalculated. The project's state from now on.
    // `mientrasSincroniza` is done while the disk confirms the tables (the window shows the
    // results meanwhile); it is not done when no table is to be confirmed. Nothing is stored while
    // the project's opening has failed.
    int GuardaEstado(int estado, const std::function<void()>& mientrasSincroniza = {});

    // The project is open elsewhere, or its folder cannot be written to: nothing of it is written.
    bool SoloLectura() const { return soloLectura_; }

    TZipArchiver Zip1;

protected:
    // The program's record of the state table for a state, and its reading (the model's options
    // it keeps) giving the state it stores.
    virtual Fila FilaDeEstado(int estado) = 0;
    virtual int LeeFilaDeEstado(const Fila& fila) = 0;
    // False when the model has no room for the results: the project opens uncalculated.
    virtual bool LeeModelo() = 0;
    virtual void VaciaTablas() = 0;
    // The copy of a checked model into the tables calls this first: the fingerprint of the text
    // the model comes from.
    void TomaHuellaTexto();
    // The results of the copied model are all in their tables: until then no calculated state is
    // stored, whatever the state says (a check or a storing of results that failed half-way).
    void ResultadosGuardados() { calculoPendiente_ = false; }

private:
    // An archive just unpacked: every table in its place but the state table, which vouches for
    // them and so takes its place last, once they are all on the disk.
    struct Desempaque {
        // What to confirm on the disk: the tables in their places, the state table, and the
        // project's folder, which holds the tables' new names.
        std::vector<std::string> aSincronizar;
        // The state table as unpacked, the folder it was unpacked into, and its place in the
        // project's folder.
        std::string estado;
        std::filesystem::path carpeta;
        std::string destinoEstado;
    };

    struct Sello {
        int estado = 0;
        std::string huella;
        bool calculado = false;
        // Loose tables that hold, or may hold, a calculation of the text but cannot be read: why.
        std::string danadas;
        // The tables were unpacked from the archive and taken as they came, none converted: the
        // loose set is, byte for byte, what the archive holds.
        bool comoElArchivo = false;
        // The state record, as read to stamp the tables.
        std::optional<Fila> fila;
        // Unpacked from the archive, its state table yet to take its place (abreDesempaque).
        std::optional<Desempaque> desempaque;
    };

    enum class Nivel { Estado, Ninguno, Calculo, Diseno };
    Nivel nivel(std::size_t i) const;
    void antesDeCambiar(std::size_t i);
    void escribeSello(int estado, const std::string& huella);
    void aseguraTablas(const std::function<void()>& mientrasSincroniza);
    void guardaEstado(int estado, const std::function<void()>& mientrasSincroniza);

    int abreProyecto();
    // What a failed opening took is let go (see AbreProyecto).
    void dejaApertura();
    // What the lock file of the open project says of its holder, and what a program that finds the
    // lock taken tells the user of it.
    std::string textoDelBloqueo() const;
    std::string avisoDeBloqueo() const;
    void tomaProyecto();
    void sueltaProyecto();
    // Both look at the project's folder as `proyecto` read it once.
    void limpiaTemporales(const platform::FolderListing& proyecto);
    Sello leeSello(const std::string& archivoPro, bool deArchivo);
    bool huellaCoincide(const std::string& huella, bool deArchivo) const;
    // Whether the table can take the file, brought to its layout; `convertida` tells whether the
    // file had to be converted for that.
    bool tablaUtilizable(std::size_t i, const std::string& archivo, bool* convertida = nullptr);
    Sello sueltasCalculadas(const platform::FolderListing& proyecto);
    // The loose tables found wanting for `defecto`, their state table in the folder or not.
    Sello sueltasDanadas(const std::string& defecto, bool hayEstado);
    Sello descomprime();
    Sello extraeCompleto(const std::string& carpeta, bool& ilegible);
    // What an extraction calls with each entry it reads: the contents of a table's entry are looked
    // at there, on the thread that read them while others unpack the rest, and the revision goes to
    // the table's place; a table whose file is sound as it stands is not read again from the disk.
    TZipArchiver::TEntryReadEvent revisaAlLeer(std::vector<std::optional<RevisionArchivo>>& revisiones) const;
    // The same for a table's entry read piece by piece: its pieces are looked at as they come.
    TZipArchiver::TEntryPiecesEvent revisaPorPartes(std::vector<std::optional<RevisionArchivo>>& revisiones) const;
    void informaNoDesempaquetado(int err);
    // Confirms the unpacked tables on the disk while `mientrasSincroniza` runs, then puts the state
    // table in its place; false, the user told, when the disk refused.
    bool asientaDesempaque(const Desempaque& desempaque, const std::function<void()>& mientrasSincroniza);
    // The tables of an unpacked archive opened and its model read while the disk confirms them;
    // the state they opened with, none when the disk refused them.
    std::optional<int> abreDesempaque(const Sello& sello);
    // The state and the model of a calculated project read from its opened tables; the state.
    int leeEstado(const Sello& sello, const std::optional<Fila>& fila);
    void abreTabla(std::size_t i);
    void apartaArchivo(const std::string& motivo);
    // Keeps the loose work files aside in a folder of their own and tells the user why and where.
    void apartaSueltas(const std::string& defecto);
    bool comprime();
    void borraTrabajo();
    // The work tables outside the archive are rebuilt from the others: one a killed program left
    // half-written goes, rather than stop the opening.
    void borraIlegibles();
    std::string carpetaTemporal() const;
    std::string carpetaOrigen() const;

    const std::vector<EsquemaTabla>& esquemas_;
    std::vector<std::unique_ptr<TablaTrabajo>> tablas_;
    Archivos archivos_;
    std::size_t pro_ = 0;
    NombresTrabajo nombres_;
    std::string carpetaProyecto_;
    // What the state table on disk says now, and the fingerprint of the text of the tables' model.
    int estadoEnDisco_ = 0;
    std::string huella_;
    bool abriendo_ = false;
    bool aperturaFallida_ = false;
    // The loose work files in the project folder are only this opening's, made for an
    // uncalculated project or unpacked from the archive, which still holds them: a failed opening
    // removes them.
    bool sueltasDeLaApertura_ = false;
    bool calculoPendiente_ = false;
    bool soloLectura_ = false;
    // The archive on disk holds what the archived tables hold now: they were unpacked from it or
    // packed into it, and none has changed since. Closing then has nothing to pack.
    bool archivoAlDia_ = false;
    // The archive on disk is one the opening could not take in, for a fault of the disk or of the
    // program rather than of its bytes: it stays whole, and packing puts it aside before the new one
    // takes its place.
    bool archivoSinLeer_ = false;
    platform::PrivateFolder carpetaPrivada_;
    platform::LockFile bloqueo_;
};

} // namespace shared
