/*
 * Edits the steel profile table through a dataset that a filter narrows to one group, so the
 * filter and the record the cursor stands on are state the methods share. New and copied records
 * are built by filaPerfil once compruebaClave has accepted their key, and go to the table through
 * Agrega. AgregaTipo and BorraPerfil lift the filter to reach the whole table and end in
 * MuestraGrupo, which sets it again.
 */
#include "design/steel/ktx_per.h"

#include "engine/dataset/tz_cdataset.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/data/tabla.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"

#include <algorithm>
#include <stdexcept>

namespace ktx {

// The heading is split after the escape F3 because a hex escape swallows every hex digit that
// follows, and the d of the next piece is one.
const FormatoPerfiles& FormatoPerfilesKtx()
{
    // What the check reads and the profile's dimensions go along; the section moduli do not.
    static const FormatoPerfiles formato{
        {"f", "jmax", "jmin", "jmed", "ys", "yi", "t", "stip", "b", "gr", "sdmi", "sdma"},
        "*  Nro   F      J    Tipo  C\xF3" "digo", EditorPerfiles::LineaSeccion};
    return formato;
}

// Both references are kept, so the table and the format must outlive the editor; the default
// format is a static and does.
EditorPerfiles::EditorPerfiles(frame::TablaTrabajo& ace, const FormatoPerfiles& formato)
    : ace_(ace), formato_(formato)
{
}

platform::TDataSet& EditorPerfiles::DataSet() { return ace_.DataSet(); }

int EditorPerfiles::ent(const char* campo) { return static_cast<int>(DataSet().FieldByName(campo).AsInteger()); }

// Gives the largest group number, not how many groups exist: groups 1 and 4 alone give 4.
int EditorPerfiles::CargaTabs()
{
    int n = 0;
    {
        frame::ControlesInactivos inactivos(ace_);
        ace_.Recorre([&](const frame::Fila& f) { n = std::max(n, f.Ent("grupo")); });
        if (n == 0) {
            NuevoPerfil(1, 1);
            n = 1;
        }
    }
    MuestraGrupo(1);
    return n;
}

void EditorPerfiles::filtra(int n) { ace_.Filtra("GRUPO=" + std::to_string(n)); }

int EditorPerfiles::MuestraGrupo(int n)
{
    // Falls back to group 1 even when that one is empty too, so callers must go by the returned
    // group and not by n.
    grupo_ = n;
    filtra(n);
    DataSet().First();
    if (DataSet().IsEmpty()) {
        grupo_ = 1;
        filtra(1);
        DataSet().First();
    }
    return grupo_;
}

void EditorPerfiles::QuitaFiltro() { ace_.Filtra(""); }

// A group of zero or less leaves filter and cursor alone; a code that is not found leaves the
// cursor past the last record.
void EditorPerfiles::Ubica(int grupo, int codigo)
{
    if (grupo <= 0)
        return;
    MuestraGrupo(grupo);
    platform::TDataSet& d = DataSet();
    for (d.First(); !d.Eof(); d.Next())
        if (ent("nomb") == codigo)
            return;
}

namespace {

void compruebaClave(int grupo, int codigo)
{
    if (grupo < 1 || grupo > EditorPerfiles::MaxCodigo || codigo < 1 || codigo > EditorPerfiles::MaxCodigo)
        throw std::runtime_error("El Tipo y el C\xF3" "digo del Perfil deben estar entre 1 y 999");
}

} // namespace

frame::Fila EditorPerfiles::filaPerfil(int grupo, int codigo) const
{
    frame::Fila f(ace_.Esquema());
    f.Pon("grupo", grupo).Pon("nomb", codigo);
    const std::vector<std::string>& copiados = formato_.copiados;
    // The key fields are left out by name: they are not in the copied list and would be emptied
    // right after being set.
    for (const frame::Campo& c : ace_.Esquema().campos)
        if (c.tipo == 'N' && c.nombre != "grupo" && c.nombre != "nomb"
            && std::find(copiados.begin(), copiados.end(), c.nombre) == copiados.end())
            f.PonVacio(c.nombre);
    return f;
}

void EditorPerfiles::NuevoPerfil(int grupo, int codigo)
{
    compruebaClave(grupo, codigo);
    frame::Fila f = filaPerfil(grupo, codigo);
    f.Pon("stip", 1);
    ace_.Agrega(f);
}

// Relies on the filter and on key order: the last visible record carries the group's highest code.
// The cursor stays there.
int EditorPerfiles::UltimoCodigo()
{
    platform::TDataSet& d = DataSet();
    d.Last();
    return d.IsEmpty() ? 0 : ent("nomb");
}

void EditorPerfiles::AgregaPerfil()
{
    platform::TDataSet& d = DataSet();
    d.Last();
    const int grupo = d.IsEmpty() ? grupo_ : ent("grupo");
    // Gaps are not filled: a group with codes 1, 2 and 7 gets 8.
    NuevoPerfil(grupo, UltimoCodigo() + 1);
    MuestraGrupo(grupo);
    d.Last();
}

int EditorPerfiles::AgregaTipo()
{
    // With the filter on, Last would stop at the end of the shown group and the new number could
    // belong to an existing type.
    QuitaFiltro();
    platform::TDataSet& d = DataSet();
    d.Last();
    const int nuevo = d.IsEmpty() ? 1 : ent("grupo") + 1;
    NuevoPerfil(nuevo, 1);
    CargaTabs();
    return MuestraGrupo(nuevo);
}

void EditorPerfiles::BorraPerfil()
{
    // Kept aside because CargaTabs ends by showing group 1 and overwrites grupo_.
    const int grupo = grupo_;
    if (!DataSet().IsEmpty())
        DataSet().Delete();
    QuitaFiltro();
    CargaTabs();
    MuestraGrupo(grupo);
}

void EditorPerfiles::Empaqueta()
{
    if (auto* tabla = dynamic_cast<tz::TTzCDataSet*>(&DataSet()))
        tabla->Pack();
}

std::vector<EditorPerfiles::Otro> EditorPerfiles::Otros(int tipo)
{
    std::vector<Otro> otros;
    ace_.Recorre([&](const frame::Fila& f) {
        if (f.Ent("grupo") == tipo || otros.size() >= MaxOtros)
            return;
        otros.push_back({f.Ent("grupo"), f.Ent("nomb"),
                         std::to_string(f.Ent("grupo")) + " " + std::to_string(f.Ent("nomb")) + " " + f.Txt("desc")});
    });
    return otros;
}

int EditorPerfiles::CopiaPerfiles(int tipo, int ultimoCodigo, const std::vector<Otro>& elegidos)
{
    // A profile that is gone or has no area uses up no number: after code 7, three chosen with the
    // second lacking area become 8 and 9, and 9 is returned.
    for (const Otro& o : elegidos) {
        std::optional<frame::Fila> p = ace_.Busca(ClavePerfil(o.grupo, o.codigo));
        if (!p || !(p->Num("f") > 0))
            continue;
        ++ultimoCodigo;
        compruebaClave(tipo, ultimoCodigo);
        frame::Fila copia = filaPerfil(tipo, ultimoCodigo);
        copia.Pon("desc", p->Txt("desc"));
        for (const std::string& campo : formato_.copiados)
            copia.Pon(campo, p->Num(campo));
        ace_.Agrega(copia);
    }
    return ultimoCodigo;
}

std::string EditorPerfiles::LineaSeccion(int nro, int grupo, int codigo, const std::string& descripcion)
{
    return "    " + std::to_string(nro) + "    0      0     " + std::to_string(grupo) + "      " + std::to_string(codigo) +
           "    //" + descripcion;
}

} // namespace ktx
