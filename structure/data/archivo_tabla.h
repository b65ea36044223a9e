#pragma once

#include "structure/data/esquema.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A table file lying on disk (unpacked from a project archive, or left loose in the project
// folder) measured against the schema of the table that is to take it, and brought to that
// schema's field layout when it has another one. Tables of other layouts come from older releases
// (user numbers of four digits, results of twelve characters) and from outside tools: every field
// is read by the file's own descriptors, never by the schema's. Nothing here halts the program or
// lets an engine error out: a file that cannot be taken is reported, and left as it was.
namespace shared {

enum class EstadoArchivo {
    Igual,         // the schema's own layout: the table takes the file as it is
    Convertible,   // another layout, and every record goes into the schema's fields unchanged
    NoConvertible, // a sound table, but a field of another type or a value the schema's field cannot hold
    Ilegible,      // no sound table: not a table, a damaged header, records missing, a field of the schema missing,
                   // a number field holding no number
    NoEscrito,     // convertible, but the converted table could not be written; the file is as it was
};

struct RevisionArchivo {
    EstadoArchivo estado = EstadoArchivo::Ilegible;
    // Why the file cannot be taken, in words for the user ("falta el campo CORX"); empty when it can.
    std::string motivo;

    bool Utilizable() const { return estado == EstadoArchivo::Igual || estado == EstadoArchivo::Convertible; }
};

// The file against the schema: its header, its descriptors, the size of its records and, for a
// file of another layout, every value of every record the table would keep.
RevisionArchivo RevisaArchivoTabla(const EsquemaTabla& esquema, const std::string& archivo);
// The same over the bytes of a whole file.
RevisionArchivo RevisaContenidoTabla(const EsquemaTabla& esquema, std::string_view contenido);

// RevisaContenidoTabla made as a file's bytes arrive, first to last, without holding them: a file
// of the schema's own layout whose every number field holds a number is found Igual, as
// RevisaContenidoTabla finds it. Of any other file it tells nothing: such a file is to be looked at
// whole, which tells why it cannot be taken as it is.
class RevisionPorPartes {
public:
    explicit RevisionPorPartes(const EsquemaTabla& esquema);
    ~RevisionPorPartes();
    RevisionPorPartes(const RevisionPorPartes&) = delete;
    RevisionPorPartes& operator=(const RevisionPorPartes&) = delete;

    // The next bytes of the file.
    void Toma(std::string_view parte);
    // Once every byte has been taken: Igual, or nothing.
    std::optional<RevisionArchivo> Termina() const;

private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// Brings the file to the schema's layout: a file of another layout is written anew through the
// table engine, exactly as the engine writes a table of the schema, into a temporary file beside
// it that is flushed and then renamed over it. Records marked deleted keep their mark when the
// table shows deleted records, and are left out when it hides them. The result is the file's
// revision (Convertible: it has been converted), or NoEscrito when writing failed. A file that is
// not Convertible is never touched.
RevisionArchivo AdecuaArchivoTabla(const EsquemaTabla& esquema, const std::string& archivo);

} // namespace shared
