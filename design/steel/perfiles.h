#pragma once

#include "structure/data/tabla.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class TDataSet;
}

namespace shared {

// What differs between the programs' profile tables and project texts: the fields that go along
// when a profile of another type is copied (besides its description), the section lines the
// editor writes into the project text with their column comment, and the fields the program's
// check divides by, which a stored profile must hold above zero, with the message that says so.
struct FormatoPerfiles {
    std::vector<std::string> copiados;
    std::string encabezado;
    std::string (*linea)(int nro, int grupo, int codigo, const std::string& descripcion);
    std::vector<std::string> obligatorios;
    std::string faltan;
};
const FormatoPerfiles& FormatoPerfilesKtx();

// The steel profile table as its editor changes it: grouped by type, one group shown at a time
// through a filter, new profiles numbered after the last of their group, new types after the
// last type, and profiles of other types copied in. Groups and codes stay within the three
// digits of the table's key, so every profile keeps a key of its own, in order.
//
// A new profile is a draft, held here and not in the table, until what the user typed makes it
// whole (every required field above zero): only then is it written. Nothing reaches the table
// because the editor was merely opened or a button pressed.
class EditorPerfiles {
public:
    explicit EditorPerfiles(shared::TablaTrabajo& ace, const FormatoPerfiles& formato = FormatoPerfilesKtx());

    static constexpr int MaxCodigo = 999;
    static constexpr int MaxOtros = 301;

    int Grupo() const { return grupo_; }
    // Number of tabs: the largest type (of the draft too); an empty table starts the draft of
    // profile 1 of type 1.
    int CargaTabs();
    // Shows group n, or group 1 when n has no profile (and no draft); the group shown.
    int MuestraGrupo(int n);
    void Ubica(int grupo, int codigo);
    // Starts the draft of a new profile (replacing one there was).
    void NuevoPerfil(int grupo, int codigo);
    // "&Perfil": the draft of a profile after the last of the shown group.
    void AgregaPerfil();
    // "&Tipo": the draft of profile 1 of a type after the last one; the new type.
    int AgregaTipo();
    // "B&orrar Perfil": the draft, or else the current profile; the group is shown again.
    void BorraPerfil();

    bool HayNuevo() const { return nuevo_.has_value(); }
    // The draft's values, and what the user typed into a field of it ("" when nothing).
    const shared::Fila& Nuevo() const { return nuevo_->fila; }
    std::string TextoNuevo(const std::string& campo) const;
    // Puts a typed value into a field of the draft; when that makes it whole it is written and the
    // table stands on it (true).
    bool PonEnNuevo(const std::string& campo, const std::string& texto);
    // Drops the draft; true when the user had typed into it, so that its loss must be told.
    bool DescartaNuevo();
    // Whether a stored profile may take this value in this field: the required ones above zero.
    bool Admite(const std::string& campo, double valor) const;
    void Empaqueta();
    void QuitaFiltro();
    // The code of the shown group's last profile (0 when it has none).
    int UltimoCodigo();

    // What the copy dialog lists: every profile of another type, at most MaxOtros.
    struct Otro {
        int grupo, codigo;
        std::string texto;
    };
    std::vector<Otro> Otros(int tipo);
    // Copies the chosen profiles (those with area) into `tipo`, numbered after `ultimoCodigo`;
    // the last code used.
    int CopiaPerfiles(int tipo, int ultimoCodigo, const std::vector<Otro>& elegidos);

    // The plane frame's section line for a profile.
    static std::string LineaSeccion(int nro, int grupo, int codigo, const std::string& descripcion);
    const FormatoPerfiles& Formato() const { return formato_; }

    platform::TDataSet& DataSet();

private:
    struct Borrador {
        shared::Fila fila;
        std::map<std::string, std::string> tecleado;
    };
    // A profile's record with its key; the numbers it does not carry (those not copied with it)
    // stay empty, the others 0.
    shared::Fila filaPerfil(int grupo, int codigo) const;
    void filtra(int n);
    int ent(const char* campo);
    bool completo(const shared::Fila& f) const;

    shared::TablaTrabajo& ace_;
    const FormatoPerfiles& formato_;
    int grupo_ = 1;
    std::optional<Borrador> nuevo_;
};

} // namespace shared
