#pragma once

#include "frame/data/esquema.h"
#include "frame/data/tabla.h"
#include "frame/util/zip_archiver.h"

#include <memory>
#include <string>
#include <vector>

// The part of a data module that the three programs share: the work tables of one project, opened
// and closed together, and the project's lifecycle around its calculation archive. Opening unpacks
// the archive, opens the tables and reads the project back; closing saves the state, closes the
// tables, packs the archive of a calculated project and deletes the project's loose work files.
namespace frame {

enum class ResultadoDescompresion { SinArchivo, Completa, Fallida };

class ModuloDatos {
public:
    // `extension`: of the calculation archive (".KRW"). The schemas must outlive the module.
    ModuloDatos(const std::vector<EsquemaTabla>& esquemas, FabricaTablas& fabrica, std::string extension);
    virtual ~ModuloDatos();
    ModuloDatos(const ModuloDatos&) = delete;
    ModuloDatos& operator=(const ModuloDatos&) = delete;

    TablaTrabajo& Tabla(std::size_t i) { return *tablas_.at(i); }

    // Takes the project's files from the project context: the project folder in full (the
    // working folder as it is now when the context names none), the project name and the program
    // folder. Every later step uses these names, whatever the working folder becomes.
    void FijaNombres();
    const NombresTrabajo& Nombres() const { return nombres_; }
    std::string ArchivoCalculo() const;

    void AbreTablas();
    void CierraTablas();

    void AbreProyecto();
    void CierraProyecto();

    // Unpacks the archive, when there is one, into the project folder. Only the project's own
    // archived tables are taken, and only when every one of them could be extracted; otherwise
    // nothing in the project folder changes. Nothing is unpacked over a complete set of loose
    // tables (left by a close that could not pack them).
    ResultadoDescompresion Descomprime();
    // Packs the archived tables into a new archive beside the old one and puts it in its place
    // only when it is complete. False (and the user told) when packing failed: the old archive
    // and the loose tables are kept.
    bool Comprime();
    // Deletes this project's own table and index files, nothing else.
    void BorraTrabajo();

    TZipArchiver Zip1;

protected:
    // The program's own steps of the lifecycle.
    virtual void LeeEstado() = 0;
    virtual void GuardaEstado() = 0;
    virtual void LeeModelo() = 0;
    virtual void VaciaTablas() = 0;

private:
    std::string carpetaTemporal() const;
    bool quedanTablasSueltas() const;
    bool extraeCompleto(const std::string& carpeta);

    const std::vector<EsquemaTabla>& esquemas_;
    std::vector<std::unique_ptr<TablaTrabajo>> tablas_;
    std::string extension_;
    NombresTrabajo nombres_;
};

} // namespace frame
