/*
 * Edits the steel profile table one filtered group at a time and holds a new profile in nuevo_
 * until it may be stored. NuevoPerfil starts that draft, PonEnNuevo fills it field by field and
 * writes it once completo accepts it, and BorraPerfil or DescartaNuevo drops it. The tab count and
 * the group shown take the draft into account, so a type can be on screen while the dataset is
 * empty. Copied profiles skip the draft and go straight to the table.
 */
#include "design/steel/perfiles.h"

#include "engine/dataset/tz_cdataset.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "platform/core/format_float.h"
#include "structure/data/clave_perfil.h"
#include "structure/data/tabla.h"

#include <algorithm>
#include <stdexcept>

namespace shared {

// The required f, jmax and jmin are also copied fields, so filaPerfil leaves them at 0 rather than
// empty, and completo holds the draft back until they are typed.
const FormatoPerfiles& FormatoPerfilesKtx()
{
    // What the check reads and the profile's dimensions go along; the section moduli do not.
    static const FormatoPerfiles formato{
        {"f", "jmax", "jmin", "jmed", "ys", "yi", "t", "stip", "b", "gr", "sdmi", "sdma"},
        "*  Nro   F      J    Tipo  C\xF3" "digo", EditorPerfiles::LineaSeccion, {"f", "jmax", "jmin"},
        "El \xE1rea y los momentos de inercia del perfil deben ser mayores a cero"};
    return formato;
}

EditorPerfiles::EditorPerfiles(shared::TablaTrabajo& ace, const FormatoPerfiles& formato)
    : ace_(ace), formato_(formato)
{
}

platform::TDataSet& EditorPerfiles::DataSet() { return ace_.DataSet(); }

int EditorPerfiles::ent(const char* campo) { return static_cast<int>(DataSet().FieldByName(campo).AsInteger()); }

int EditorPerfiles::CargaTabs()
{
    int n = 0;
    {
        shared::ControlesInactivos inactivos(ace_);
        ace_.Recorre([&](const shared::Fila& f) { n = std::max(n, f.Ent("grupo")); });
        // A pending draft is not replaced here, or reloading the tabs of an empty table would lose
        // what was typed.
        if (n == 0 && !nuevo_)
            NuevoPerfil(1, 1);
        // With stored types up to 4 and a draft of type 5, this gives 5 tabs.
        if (nuevo_)
            n = std::max(n, nuevo_->fila.Ent("grupo"));
    }
    MuestraGrupo(1);
    return n;
}

void EditorPerfiles::filtra(int n) { ace_.Filtra("GRUPO=" + std::to_string(n)); }

int EditorPerfiles::MuestraGrupo(int n)
{
    grupo_ = n;
    filtra(n);
    DataSet().First();
    // A group that exists only as a draft stays selected although no record is visible; without
    // this test AgregaTipo would always land on group 1.
    if (DataSet().IsEmpty() && !(nuevo_ && nuevo_->fila.Ent("grupo") == n)) {
        grupo_ = 1;
        filtra(1);
        DataSet().First();
    }
    return grupo_;
}

void EditorPerfiles::QuitaFiltro() { ace_.Filtra(""); }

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

// NuevoPerfil calls this before it touches nuevo_, so a refused key leaves an earlier draft in
// place.
void compruebaClave(int grupo, int codigo)
{
    if (grupo < 1 || grupo > EditorPerfiles::MaxCodigo || codigo < 1 || codigo > EditorPerfiles::MaxCodigo)
        throw std::runtime_error("El Tipo y el C\xF3" "digo del Perfil deben estar entre 1 y 999");
}

} // namespace

shared::Fila EditorPerfiles::filaPerfil(int grupo, int codigo) const
{
    shared::Fila f(ace_.Esquema());
    f.Pon("grupo", grupo).Pon("nomb", codigo);
    const std::vector<std::string>& copiados = formato_.copiados;
    // Numbers outside the copied list are emptied; the two key fields are excepted by name, since
    // they were set just above.
    for (const shared::Campo& c : ace_.Esquema().campos)
        if (c.tipo == 'N' && c.nombre != "grupo" && c.nombre != "nomb"
            && std::find(copiados.begin(), copiados.end(), c.nombre) == copiados.end())
            f.PonVacio(c.nombre);
    return f;
}

void EditorPerfiles::NuevoPerfil(int grupo, int codigo)
{
    compruebaClave(grupo, codigo);
    shared::Fila f = filaPerfil(grupo, codigo);
    // The preset goes into the row but not into tecleado, so it does not count as typed when the
    // draft is discarded.
    f.Pon("stip", 1);
    nuevo_ = Borrador{std::move(f), {}};
}

std::string EditorPerfiles::TextoNuevo(const std::string& campo) const
{
    if (!nuevo_)
        return "";
    const auto t = nuevo_->tecleado.find(campo);
    return t == nuevo_->tecleado.end() ? std::string() : t->second;
}

bool EditorPerfiles::completo(const shared::Fila& f) const
{
    // The negated comparison also turns away a value that is not a number.
    for (const std::string& campo : formato_.obligatorios)
        if (!(f.Num(campo) > 0))
            return false;
    return true;
}

bool EditorPerfiles::Admite(const std::string& campo, double valor) const
{
    const auto& o = formato_.obligatorios;
    return valor > 0 || std::find(o.begin(), o.end(), campo) == o.end();
}

// Typing f = 20 and jmax = 100 returns false because jmin is still 0; typing jmin = 5 then
// completes the draft, stores it and returns true.
bool EditorPerfiles::PonEnNuevo(const std::string& campo, const std::string& texto)
{
    if (!nuevo_)
        return false;
    shared::Fila& f = nuevo_->fila;
    if (campo == "desc") {
        f.Pon(campo, texto);
    } else {
        // A blank text counts as 0, so clearing a required field makes the draft incomplete again.
        const bool vacio = texto.find_first_not_of(' ') == std::string::npos;
        f.Pon(campo, vacio ? 0.0 : platform::StrToFloat(texto));
    }
    // Recorded after the conversion, so a text on which StrToFloat throws does not replace the
    // earlier entry.
    nuevo_->tecleado[campo] = texto;
    if (!completo(f))
        return false;
    // f refers into nuevo_, so the row must be copied before reset destroys it.
    const shared::Fila completa = f;
    nuevo_.reset();
    ace_.Agrega(completa);
    Ubica(completa.Ent("grupo"), completa.Ent("nomb"));
    return true;
}

bool EditorPerfiles::DescartaNuevo()
{
    const bool tecleado = nuevo_ && !nuevo_->tecleado.empty();
    nuevo_.reset();
    return tecleado;
}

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
    // The draft is not in the dataset and is not counted: in a group ending at 7, calling this
    // twice gives code 8 both times, the second draft replacing the first.
    NuevoPerfil(grupo, UltimoCodigo() + 1);
    MuestraGrupo(grupo);
    d.Last();
}

int EditorPerfiles::AgregaTipo()
{
    QuitaFiltro();
    platform::TDataSet& d = DataSet();
    d.Last();
    const int nuevo = d.IsEmpty() ? 1 : ent("grupo") + 1;
    // The draft must exist before CargaTabs, which counts its type among the tabs and then shows
    // group 1; hence the final MuestraGrupo.
    NuevoPerfil(nuevo, 1);
    CargaTabs();
    return MuestraGrupo(nuevo);
}

void EditorPerfiles::BorraPerfil()
{
    const int grupo = grupo_;
    // Only the draft goes when there is one; the stored record under the cursor is kept.
    if (nuevo_)
        nuevo_.reset();
    else if (!DataSet().IsEmpty())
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
    // Reaching the limit stops the collecting, not the walk through the table.
    ace_.Recorre([&](const shared::Fila& f) {
        if (f.Ent("grupo") == tipo || otros.size() >= MaxOtros)
            return;
        otros.push_back({f.Ent("grupo"), f.Ent("nomb"),
                         std::to_string(f.Ent("grupo")) + " " + std::to_string(f.Ent("nomb")) + " " + f.Txt("desc")});
    });
    return otros;
}

int EditorPerfiles::CopiaPerfiles(int tipo, int ultimoCodigo, const std::vector<Otro>& elegidos)
{
    for (const Otro& o : elegidos) {
        std::optional<shared::Fila> p = ace_.Busca(ClavePerfil(o.grupo, o.codigo));
        if (!p || !(p->Num("f") > 0))
            continue;
        ++ultimoCodigo;
        // Throws once the numbering passes 999; the copies added before that stay in the table.
        compruebaClave(tipo, ultimoCodigo);
        shared::Fila copia = filaPerfil(tipo, ultimoCodigo);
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

} // namespace shared
