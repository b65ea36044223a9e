/*
 * Checks steel bars against their load cases and chooses profiles for them, working on the current
 * record of the DIMA table. A check loads the profile from ACE into Seccion, finds the case with
 * the smallest safety factor, runs Verifica on it and posts the results to the record. A choice
 * lists the profiles of a type by ascending area in Lista and tries them bar by bar; the furthest
 * position that a bar of the section reaches fixes the profile of the whole section.
 * OrdenaPerfiles must therefore fill Lista and NumLista before the selection methods run.
 */
#include "design/steel/ktx_dima.h"

#include "frame/data/ktx_dm1.h"
#include "frame/data/ktx_transferencias.h"
#include "frame/model/kantra.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ktx {

namespace {

// Sets a flag for the length of a scope, however it ends.
class Bandera {
public:
    explicit Bandera(uint8_t& b) : b_(b) { b_ = 1; }
    // Leaves 0 and not the earlier value, so scopes on the same flag must not nest. VerificaBarra
    // and ponPerfil both raise Verificando, but they run one after the other.
    ~Bandera() { b_ = 0; }
    Bandera(const Bandera&) = delete;
    Bandera& operator=(const Bandera&) = delete;

private:
    uint8_t& b_;
};

class SinControles {
public:
    explicit SinControles(platform::TDataSet& ds) : ds_(ds) { ds_.DisableControls(); }
    ~SinControles() { ds_.EnableControls(); }
    SinControles(const SinControles&) = delete;
    SinControles& operator=(const SinControles&) = delete;

private:
    platform::TDataSet& ds_;
};

} // namespace

DimensionaAcero::DimensionaAcero(TDM1& dm, TKantra& modelo) : dm_(dm), m_(modelo) {}

platform::TDataSet& DimensionaAcero::Dima() { return dm_.Tabla(TablaKtx::DIMA).DataSet(); }

std::string DimensionaAcero::DescripcionPerfil(int tipo, int codigo)
{
    std::optional<frame::Fila> p = dm_.Tabla(TablaKtx::ACE).Busca(ClavePerfil(tipo, codigo));
    // A profile with no area counts as missing, as it does in cargaPerfil.
    return p && p->Num("f") > 0 ? p->Txt("desc") : std::string("?????");
}

bool DimensionaAcero::cargaPerfil(int tipo, int codigo)
{
    std::optional<frame::Fila> p = dm_.Tabla(TablaKtx::ACE).Busca(ClavePerfil(tipo, codigo));
    if (!p || p->Num("f") < 1e-8)
        return false;
    platform::TDataSet& d = Dima();
    Seccion.SigmaF = d.FieldByName("sfl").AsFloat();
    Seccion.Tipo = p->Ent("stip");
    // The table's centimetres become metres: areas are divided by 1e4, second moments by 1e8 and
    // distances by 100, so 28.5 cm2 enters as 0.00285 m2.
    Seccion.F = p->Num("f") / 1e4;
    Seccion.Jmax = p->Num("jmax") / 1e8;
    Seccion.Jmin = p->Num("jmin") / 1e8;
    Seccion.Ys = p->Num("ys") / 100;
    Seccion.Yi = p->Num("yi") / 100;
    // For an inverted bar the two extreme fibres change places; the area and the second moments
    // stay as they are.
    if (d.FieldByName("inv").AsBoolean())
        std::swap(Seccion.Ys, Seccion.Yi);
    Seccion.Norma = static_cast<int32_t>(d.FieldByName("norm").AsInteger());
    Seccion.L = d.FieldByName("l").AsFloat();
    Seccion.L2 = d.FieldByName("l2").AsFloat();
    return true;
}

// Every station of every hypothesis with a steel factor; the smallest safety factor governs and
// the earliest case wins a tie. A hypothesis whose steel factor is not positive is no steel
// hypothesis and is left out rather than taken as a case with no safety at all.
bool DimensionaAcero::buscaCaso(double& M, double& N, int& h)
{
    const int barra = static_cast<int>(Dima().FieldByName("barr").AsInteger());
    if (barra < 1 || barra > m_.NumBarras)
        return false;
    // Results are read only for hypotheses that have a slot, even if the project counts more.
    const int n = std::min<int>(m_.NumHipotesis, m_.ResReservados.slots);
    // A case is taken only if its factor is below 1000. When none is, M, N and h keep the zeros
    // VerificaBarra gave them and the result is false.
    double mejor = 1000;
    for (int k = 1; k <= n; ++k) {
        if (!(m_.FactorHipAcero[k] > 0))
            continue;
        const TResBarra& r = m_.ResBarra(k, barra);
        for (int j = 1; j <= 11; ++j) {
            Seccion.M = r.at(1, j);
            Seccion.N = r.at(3, j);
            Seccion.FactorCaso = m_.FactorHipAcero[k];
            Seccion.Verifica();
            if (Seccion.CS < mejor) {
                mejor = Seccion.CS;
                M = r.at(1, j);
                N = r.at(3, j);
                h = k;
            }
        }
    }
    return h > 0;
}

void DimensionaAcero::VerificaBarra(int tipo, int codigo, bool casoGuardado)
{
    Bandera verificando(Verificando);
    if (!cargaPerfil(tipo, codigo))
        return;
    platform::TDataSet& d = Dima();
    double M = 0, N = 0;
    int h = 0;
    if (casoGuardado) {
        // These are the values escribeResultados stored at an earlier check, so the bar can be
        // checked again without a search through the stations.
        M = d.FieldByName("mc").AsFloat();
        N = d.FieldByName("nc").AsFloat();
        h = static_cast<int>(d.FieldByName("hc").AsInteger());
    } else {
        buscaCaso(M, N, h);
    }
    // A stored hypothesis that the project no longer has is no case either.
    if (h < 1 || h > m_.NumHipotesis || h > MaxHipotesis) {
        // The range test comes before h is used as an index into FactorHipAcero. Without a case
        // the section is still run with zero forces, and Error is set after Verifica so that the 5
        // is what remains.
        Seccion.N = Seccion.M = 0;
        Seccion.FactorCaso = 0;
        Seccion.Verifica();
        Seccion.Error = 5;
    } else {
        // After the search Seccion holds the last station tried, not the governing one, so the
        // governing case has to be loaded and run again before the results are written.
        Seccion.M = M;
        Seccion.N = N;
        Seccion.FactorCaso = m_.FactorHipAcero[h];
        Seccion.Verifica();
    }
    escribeResultados(M, N, h);
}

void DimensionaAcero::escribeResultados(double M, double N, int h)
{
    platform::TDataSet& d = Dima();
    d.Edit();
    d.FieldByName("mt").SetAsFloat(M);
    d.FieldByName("mc").SetAsFloat(M);
    d.FieldByName("nt").SetAsFloat(N);
    d.FieldByName("nc").SetAsFloat(N);
    d.FieldByName("ht").SetAsInteger(h);
    d.FieldByName("hc").SetAsInteger(h);
    d.FieldByName("smt").SetAsFloat(Seccion.SigmaMax);
    d.FieldByName("sat").SetAsFloat(Seccion.SigmaAdmT);
    d.FieldByName("smc").SetAsFloat(Seccion.SigmaMin);
    d.FieldByName("sac").SetAsFloat(Seccion.SigmaAdmC);
    d.FieldByName("lr").SetAsFloat(Seccion.Lambda);
    d.FieldByName("klr").SetAsFloat(Seccion.Omega);
    d.FieldByName("vec").SetAsBoolean(Seccion.Calculado != 0);
    d.FieldByName("vef").SetAsBoolean(Seccion.Verificado != 0);
    d.FieldByName("csmin").SetAsFloat(Seccion.CS);
    d.Post();
}

void DimensionaAcero::VerificaTodas()
{
    platform::TDataSet& d = Dima();
    {
        Bandera ocupado(Ocupado);
        {
            SinControles sin(d);
            for (d.First(); !d.Eof(); d.Next())
                if (d.FieldByName("sc").AsInteger() > 0)
                    VerificaBarra(static_cast<int>(d.FieldByName("sg").AsInteger()),
                                  static_cast<int>(d.FieldByName("sc").AsInteger()));
        }
        for (int i = 1; i <= m_.Secciones.Num; ++i) {
            const TSeccion& s = m_.Secciones.Sec[i];
            // Only steel sections with code 0 get a profile chosen here; the others keep theirs
            // and have just had their bars checked.
            if (s.Tipo != 'A' || s.Codigo != 0)
                continue;
            OrdenaPerfiles(s.Grupo);
            SeleccionGrupo(s.Grupo, i);
        }
    }
    d.First();
}

// The profiles of the group by their own codes, in the table's order, so that a group with gaps
// in its codes (a profile deleted) lists the profiles it has.
void DimensionaAcero::OrdenaPerfiles(int tipo)
{
    std::vector<std::pair<int32_t, double>> perfiles;
    dm_.Tabla(TablaKtx::ACE).Recorre([&](const frame::Fila& f) {
        if (f.Ent("grupo") == tipo && perfiles.size() < 100)
            perfiles.emplace_back(f.Ent("nomb"), f.Num("f"));
    });
    NumLista = static_cast<int32_t>(perfiles.size());
    // Codes 1, 2, 3 with areas 20, 10, 15 first become 2, 1, 3 and then 2, 3, 1, so Lista[1] is 2,
    // the smallest. Lista[0] stays 0, as positions count from 1.
    for (int i = 0; i < NumLista; ++i)
        for (int j = i + 1; j < NumLista; ++j)
            if (perfiles[j].second < perfiles[i].second)
                std::swap(perfiles[i], perfiles[j]);
    Lista.fill(0);
    for (int k = 1; k <= NumLista; ++k)
        Lista[k] = perfiles[k - 1].first;
}

// Only a profile that exists and was checked can be found adequate: a skipped one leaves the
// factor of an earlier check in the record.
int DimensionaAcero::SeleccionAutomatica(int tipo)
{
    platform::TDataSet& d = Dima();
    int k = 0;
    bool encontrado = false;
    while (!encontrado && k < NumLista) {
        ++k;
        const int c = Lista[k];
        if (dm_.AreaPerfil(tipo, c) >= 1e-8) {
            // Each trial posts its results to the record, and csmin is read back from there; a
            // factor of exactly 1 does not pass. The record's type and code change only once a
            // profile has passed.
            VerificaBarra(tipo, c);
            encontrado = d.FieldByName("csmin").AsFloat() > 1;
        }
    }
    if (encontrado && tipo > 0 && Lista[k] > 0)
        ponPerfil(tipo, Lista[k], DescripcionPerfil(tipo, Lista[k]));
    // This is a position in Lista, not a profile code: the first that passed, NumLista when none
    // did, or 0 for an empty list.
    return k;
}

void DimensionaAcero::ponPerfil(int tipo, int codigo, const std::string& descripcion)
{
    Bandera verificando(Verificando);
    platform::TDataSet& d = Dima();
    d.Edit();
    d.FieldByName("sg").SetAsInteger(tipo);
    d.FieldByName("sc").SetAsInteger(codigo);
    d.FieldByName("dimb").SetAsBoolean(true);
    d.FieldByName("cperf").SetAsString(descripcion);
    d.Post();
}

// Every bar of the section is tried in the section's group, whatever group its record shows.
void DimensionaAcero::SeleccionGrupo(int tipo, int seccion)
{
    platform::TDataSet& d = Dima();
    int mayor = 0;
    {
        SinControles sin(d);
        for (d.First(); !d.Eof(); d.Next())
            if (d.FieldByName("bs").AsInteger() == seccion)
                mayor = std::max(mayor, SeleccionAutomatica(tipo));
    }
    if (mayor > 0)
        AsignaPerfilGrupo(seccion, tipo, Lista[mayor]);
}

void DimensionaAcero::AsignaPerfilGrupo(int seccion, int tipo, int codigo)
{
    platform::TDataSet& d = Dima();
    const platform::TBookmark marca = d.GetBookmark();
    const std::string descripcion = DescripcionPerfil(tipo, codigo);
    {
        SinControles sin(d);
        try {
            for (d.First(); !d.Eof(); d.Next()) {
                if (d.FieldByName("bs").AsInteger() != seccion)
                    continue;
                ponPerfil(tipo, codigo, descripcion);
                // The results in the record come from the bar's own trials, perhaps with a smaller
                // profile, so each bar is checked again with the one the section got.
                VerificaBarra(tipo, codigo);
            }
        } catch (...) {
            if (!marca.empty())
                d.GotoBookmark(marca);
            throw;
        }
    }
    // The walk moves the current record, so the bookmark brings it back here as well as on a
    // throw; an empty bookmark has no record to return to.
    if (!marca.empty())
        d.GotoBookmark(marca);
}

void DimensionaAcero::CambiaPerfil(int tipo, int codigo)
{
    if (tipo <= 0 || codigo <= 0)
        return;
    // The profile goes in first, so that the results posted next stand beside the profile they
    // belong to.
    ponPerfil(tipo, codigo, DescripcionPerfil(tipo, codigo));
    VerificaBarra(tipo, codigo);
}

} // namespace ktx
