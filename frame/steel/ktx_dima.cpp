#include "frame/steel/ktx_dima.h"

#include "frame/core/ktx_base.h"
#include "frame/data/ktx_dm1.h"
#include "frame/data/ktx_transferencias.h"
#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "structure/data/esquema.h"

#include <algorithm>
#include <string>

namespace ktx {

DimensionaAcero::DimensionaAcero(TDM1& dm, TKantra& modelo)
    : shared::EleccionPerfiles(dm.Tabla(TablaKtx::ACE), dm.Tabla(TablaKtx::DIMA)), dm_(dm), m_(modelo)
{
}

bool DimensionaAcero::cargaPerfil(int tipo, int codigo)
{
    std::optional<shared::Fila> p = dm_.Tabla(TablaKtx::ACE).Busca(ClavePerfil(tipo, codigo));
    if (!p || p->Num("f") < 1e-8)
        return false;
    platform::TDataSet& d = Dima();
    Seccion.SigmaF = d.FieldByName("sfl").AsFloat();
    Seccion.Tipo = p->Ent("stip");
    Seccion.F = p->Num("f") / 1e4;
    Seccion.Jmax = p->Num("jmax") / 1e8;
    Seccion.Jmin = p->Num("jmin") / 1e8;
    Seccion.Ys = p->Num("ys") / 100;
    Seccion.Yi = p->Num("yi") / 100;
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
    const int n = std::min<int>(m_.NumHipotesis, m_.ResReservados.slots);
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

void DimensionaAcero::VerificaActual() { VerificaBarra(Entero("sg"), Entero("sc")); }

void DimensionaAcero::VerificaBarra(int tipo, int codigo, bool casoGuardado)
{
    shared::BanderaActiva verificando(Verificando);
    if (!cargaPerfil(tipo, codigo))
        return;
    platform::TDataSet& d = Dima();
    double M = 0, N = 0;
    int h = 0;
    if (casoGuardado) {
        M = d.FieldByName("mc").AsFloat();
        N = d.FieldByName("nc").AsFloat();
        h = static_cast<int>(d.FieldByName("hc").AsInteger());
    } else if (buscaCaso(M, N, h)) {
        // The case found is checked as the record keeps it, so that the stresses stored beside it
        // are its own: checking the stored case again (as leaving an edit does) gives them again.
        const shared::EsquemaTabla& dima = dm_.Tabla(TablaKtx::DIMA).Esquema();
        M = shared::ValorGuardado(M, *dima.campo("mc"));
        N = shared::ValorGuardado(N, *dima.campo("nc"));
    }
    // A stored hypothesis that the project no longer has is no case either.
    if (h < 1 || h > m_.NumHipotesis || h > MaxHipotesis) {
        Seccion.N = Seccion.M = 0;
        Seccion.FactorCaso = 0;
        Seccion.Verifica();
        Seccion.Error = 5;
    } else {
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

bool DimensionaAcero::PruebaPerfil(int tipo, int codigo)
{
    VerificaBarra(tipo, codigo);
    return Dima().FieldByName("csmin").AsFloat() > 1;
}

std::vector<int> DimensionaAcero::BarrasSinPerfil()
{
    std::vector<int> barras;
    platform::TDataSet& d = Dima();
    shared::SinControles sin(d);
    shared::EnElRegistro(d, [&] {
        for (d.First(); !d.Eof(); d.Next()) {
            const int barra = Entero("barr");
            const int codigo = Entero("sc");
            const bool automatica = codigo == 0 && barra >= 1 && barra <= m_.NumBarras && EsSeccionDeAcero(m_, barra);
            if (!automatica && !(AreaPerfil(Entero("sg"), codigo) >= 1e-8))
                barras.push_back(Entero("desc"));
        }
    });
    return barras;
}

// A long list names the first bars and how many more there are, so that the message still fits
// on the screen.
std::string AvisoBarrasSinPerfil(const std::vector<int>& barras)
{
    constexpr std::size_t kNombradas = 20;
    std::string lista;
    for (std::size_t i = 0; i < barras.size() && i < kNombradas; ++i)
        lista += (i > 0 ? ", " : "") + std::to_string(barras[i]);
    if (barras.size() > kNombradas)
        lista += " y " + std::to_string(barras.size() - kNombradas) + " m\xE1s";
    if (barras.size() == 1)
        return "La barra " + lista + " no tiene un perfil de la tabla de perfiles: queda sin verificar.";
    return "Las barras " + lista + " no tienen un perfil de la tabla de perfiles: quedan sin verificar.";
}

std::vector<std::pair<int, int>> DimensionaAcero::SeccionesAElegir()
{
    std::vector<std::pair<int, int>> secciones;
    for (int i = 1; i <= m_.Secciones.Num; ++i) {
        const TSeccion& s = m_.Secciones.Sec[i];
        if (s.Tipo == 'A' && s.Codigo == 0)
            secciones.emplace_back(i, s.Grupo);
    }
    return secciones;
}

} // namespace ktx
