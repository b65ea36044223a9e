#pragma once

#include <string>
#include <vector>

namespace frame {
class Fila;
class TablaTrabajo;
}
namespace platform {
class TDataSet;
}

namespace ktx {

// What differs between the programs' profile tables and project texts: the fields that go along
// when a profile of another type is copied (besides its description), and the section lines the
// editor writes into the project text with their column comment.
struct FormatoPerfiles {
    std::vector<std::string> copiados;
    std::string encabezado;
    std::string (*linea)(int nro, int grupo, int codigo, const std::string& descripcion);
};
const FormatoPerfiles& FormatoPerfilesKtx();

// The steel profile table as its editor changes it: grouped by type, one group shown at a time
// through a filter, new profiles numbered after the last of their group, new types after the
// last type, and profiles of other types copied in. Groups and codes stay within the three
// digits of the table's key, so every profile keeps a key of its own, in order.
class EditorPerfiles {
public:
    explicit EditorPerfiles(frame::TablaTrabajo& ace, const FormatoPerfiles& formato = FormatoPerfilesKtx());

    static constexpr int MaxCodigo = 999;
    static constexpr int MaxOtros = 301;

    int Grupo() const { return grupo_; }
    // Number of tabs: the largest type; an empty table first gets profile 1 of type 1.
    int CargaTabs();
    // Shows group n, or group 1 when n has no profile; the group shown.
    int MuestraGrupo(int n);
    void Ubica(int grupo, int codigo);
    void NuevoPerfil(int grupo, int codigo);
    // "&Perfil": a profile after the last of the shown group.
    void AgregaPerfil();
    // "&Tipo": profile 1 of a type after the last one; the new type.
    int AgregaTipo();
    // "B&orrar Perfil": the current profile; the group is shown again.
    void BorraPerfil();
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
    // A profile's record with its key; the numbers it does not carry (those not copied with it)
    // stay empty, the others 0.
    frame::Fila filaPerfil(int grupo, int codigo) const;
    void filtra(int n);
    int ent(const char* campo);

    frame::TablaTrabajo& ace_;
    const FormatoPerfiles& formato_;
    int grupo_ = 1;
};

} // namespace ktx
