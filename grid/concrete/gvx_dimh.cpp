#include "grid/concrete/gvx_dimh.h"

#include <cmath>
#include <stdexcept>

namespace gvx {

namespace {

// A shear stress from this value up means the check does not apply.
constexpr double kNoAplica = 1000;
// Steel area that marks a face whose design failed.
constexpr double kAreaFallida = 1000;
// Every running maximum starts below any area or stress.
constexpr double kInicio = -10;

struct ZonaFlexion {
    double maximo = kInicio;
    double F = 0, M = 0, N = 0;
    int N1 = 0, N2 = 0, D1 = 0, D2 = 0;

    void Toma(double area, double m, int n1, int n2, int d1, int d2)
    {
        maximo = area;
        F = area;
        M = m;
        N = 0;
        N1 = n1;
        N2 = n2;
        D1 = d1;
        D2 = d2;
    }
    // The top steel first, then the bottom steel against the maximum as it then stands.
    void Compara(const frame::TSecH& s, double m)
    {
        if (s.Fs > maximo)
            Toma(s.Fs, m, s.N1Sup, s.N2Sup, s.D1Sup, s.D2Sup);
        if (s.Fi > maximo)
            Toma(s.Fi, m, s.N1Inf, s.N2Inf, s.D1Inf, s.D2Inf);
    }
};

struct ZonaCorte {
    double maximo = kInicio;
    double FQ = 0, Q = 0, Separacion = 0, Tau0 = 0, TauD = 0;
    int Ramas = 0, Diametro = 0;

    void Toma(const frame::TSecH& s, double q)
    {
        FQ = s.Fq;
        Q = q;
        Ramas = s.Ramas;
        Diametro = s.DiamEstribo;
        Separacion = s.Separacion;
        Tau0 = s.Tau0;
        TauD = s.TauD;
    }
    // A beam takes the station of the largest applicable nominal stress; a column the station of
    // the largest shear steel.
    void Compara(const frame::TSecH& s, double q, bool viga)
    {
        if (viga) {
            if (s.Tau0 < kNoAplica && s.Tau0 > maximo) {
                maximo = s.Tau0;
                Toma(s, q);
            }
        } else if (s.Fq > FQ) {
            Toma(s, q);
        }
    }
};

double momento(const TKantra& m, int h, int b, int s) { return m.ResBarra(h, b).at(GrupoMomento, s); }
double corte(const TKantra& m, int h, int b, int s) { return m.ResBarra(h, b).at(GrupoCorte, s); }

} // namespace

int SeccionMaxTramo(const TKantra& m, int h, int b)
{
    const double mi = momento(m, h, b, 1);
    const double mj = momento(m, h, b, EstacionesBarra);
    int k = 2;
    double mayor = -1;
    for (int s = 2; s <= EstacionesBarra - 1; ++s) {
        const double ms = momento(m, h, b, s);
        const double diferencia = std::max(std::abs(ms - mi), std::abs(ms - mj));
        if (diferencia > mayor) {
            mayor = diferencia;
            k = s;
        }
    }
    return k;
}

TDimensionadoGrilla::TDimensionadoGrilla(const TKantra& modelo) : m_(modelo)
{
    Sec.FactorSismico = -1;
}

int TDimensionadoGrilla::barraDe(const frame::Fila& dimh) const
{
    const int b = dimh.Ent("barr");
    if (b < 1 || b > m_.NumBarras)
        throw std::out_of_range("design record of a bar the model does not have");
    return b;
}

TDimensionadoGrilla::Bloques& TDimensionadoGrilla::bloques(int b)
{
    if (static_cast<int>(envolvente_.size()) <= b)
        envolvente_.resize(static_cast<std::size_t>(b) + 1);
    return envolvente_[static_cast<std::size_t>(b)];
}

const TEnvolventeEstacion& TDimensionadoGrilla::Envolvente(int b, int s) const
{
    static const TEnvolventeEstacion vacio;
    if (b < 0 || b >= static_cast<int>(envolvente_.size()) || s < 1 || s > EstacionesBarra)
        return vacio;
    return envolvente_[static_cast<std::size_t>(b)][static_cast<std::size_t>(s)];
}

void TDimensionadoGrilla::CargaDimensiones(const frame::Fila& dimh)
{
    Sec.b = 100 * dimh.Num("par1");
    Sec.d = 100 * dimh.Num("par2");
    Sec.b0 = 100 * dimh.Num("par3");
    Sec.d0 = 100 * dimh.Num("par4");
    Sec.h = 100 * dimh.Num("par5");
    Sec.Hp = 100 * dimh.Num("par6");
    Sec.Columna = dimh.Txt("vico") == "C" ? 1 : 0;
}

void TDimensionadoGrilla::CargaMaterial(int b)
{
    const int k = m_.BarraMat[b];
    const TMaterial vacio;
    const TMaterial& mat = k >= 1 && k <= m_.Materiales.Num ? m_.Materiales.Mat[k] : vacio;
    // The model holds t/m2; the section works in kg/cm2.
    Sec.BetaR = mat.Br / 10.0;
    Sec.BetaS = mat.Bs / 10.0;
    Sec.BetaSp = Sec.BetaS;
}

bool TDimensionadoGrilla::disena(const frame::Fila& dimh, double M, double Q)
{
    // The designs overwrite the forces and may complete a missing geometry: both are loaded anew.
    CargaDimensiones(dimh);
    Sec.M = M;
    Sec.N = 0;
    Sec.Q = Q;
    try {
        if (dimh.Txt("tipo") == "T") {
            Sec.DimensionaT();
            Sec.ArmaduraT();
            if (Sec.Fq > 1e-8)
                Sec.EstribosT();
        } else {
            Sec.DimensionaRect();
            Sec.ArmaduraRect();
            if (Sec.Fq > 1e-8)
                Sec.Estribos();
        }
    } catch (const frame::SeccionInvalida&) {
        return false;
    }
    return true;
}

template <class Zonas>
void TDimensionadoGrilla::recorre(const frame::Fila& dimh, Zonas&& zonas)
{
    const int b = barraDe(dimh);
    CargaMaterial(b);
    const bool viga = dimh.Txt("vico") == "V";
    Bloques& env = bloques(b);
    std::array<double, EstacionesBarra + 1> maxSup, maxInf, maxCorte;
    maxSup.fill(kInicio);
    maxInf.fill(kInicio);
    maxCorte.fill(kInicio);
    for (int h = 1; h <= m_.NumHipotesis; ++h)
        for (int s = 1; s <= EstacionesBarra; ++s) {
            const double M = momento(m_, h, b, s);
            const double Q = corte(m_, h, b, s);
            if (!disena(dimh, M, Q)) {
                // A section that admits no design fails on both faces and governs nothing.
                Sec.AsSup = kAreaFallida;
                Sec.AsInf = kAreaFallida;
                zonas(h, s, M, Q, false, true);
                continue;
            }
            const bool falla = Sec.ErrorSup >= 1 || Sec.ErrorInf > 0;
            if (Sec.ErrorSup >= 1)
                Sec.AsSup = kAreaFallida;
            if (Sec.ErrorInf > 0)
                Sec.AsInf = kAreaFallida;
            TEnvolventeEstacion& e = env[static_cast<std::size_t>(s)];
            if (Sec.Fs > maxSup[s]) {
                maxSup[s] = Sec.Fs;
                e.MSup = M;
                e.NSup = 0;
                e.HipSup = h;
            }
            if (Sec.Fi > maxInf[s]) {
                maxInf[s] = Sec.Fi;
                e.MInf = M;
                e.NInf = 0;
                e.HipInf = h;
            }
            const bool aplica = !viga || Sec.Tau0 < kNoAplica;
            const double valorCorte = viga ? Sec.Tau0 : Sec.Fq;
            if (aplica && valorCorte > maxCorte[s]) {
                maxCorte[s] = valorCorte;
                e.QCorte = Q;
                e.MCorte = M;
                e.NCorte = 0;
                e.HipCorte = h;
            }
            zonas(h, s, M, Q, true, falla);
        }
}

void TDimensionadoGrilla::PredimensionaBarra(frame::Fila& dimh)
{
    const int b = barraDe(dimh);
    CargaMaterial(b);
    double bmax = 0, dmax = 0;
    for (int h = 1; h <= m_.NumHipotesis; ++h)
        for (int s = 1; s <= EstacionesBarra; ++s) {
            Sec.b = Sec.d = Sec.h = 0;
            Sec.Hp = 3;
            Sec.M = momento(m_, h, b, s);
            Sec.N = 0;
            Sec.Q = 0;
            Sec.Predimensiona();
            bmax = std::max(bmax, Sec.b);
            dmax = std::max(dmax, Sec.d);
        }
    dimh.Pon("tipo", "R").Pon("par1", bmax / 100).Pon("par2", dmax / 100).Pon("par3", 0.0).Pon("par4", 0.0);
    dimh.Pon("par5", dmax / 100 - 0.03).Pon("par6", 0.03);
}

void TDimensionadoGrilla::ClasificaVigaColumna(frame::Fila& dimh)
{
    // Only a hand can make a grid bar a column; a later design keeps that choice.
    if (dimh.Txt("vico") != "C")
        dimh.Pon("vico", "V");
}

void TDimensionadoGrilla::DimensionaBarra(frame::Fila& dimh)
{
    const int b = barraDe(dimh);
    const bool viga = dimh.Txt("vico") == "V";
    int veri = 1;
    ZonaFlexion fI, fJ, fT;
    ZonaCorte qI, qJ, qT;
    int tramo = 0;
    recorre(dimh, [&](int h, int s, double M, double Q, bool disenada, bool falla) {
        if (falla)
            veri = 0;
        if (!disenada)
            return;
        if (s == 1 && viga)
            tramo = SeccionMaxTramo(m_, h, b);
        if (s == 1)
            fI.Compara(Sec, M);
        if (s == EstacionesBarra)
            fJ.Compara(Sec, M);
        if (viga ? s == tramo : true)
            fT.Compara(Sec, M);
        if (s <= 3)
            qI.Compara(Sec, Q, viga);
        if (s >= 9)
            qJ.Compara(Sec, Q, viga);
        if (viga ? s >= 4 && s <= 8 : true)
            qT.Compara(Sec, Q, viga);
    });
    dimh.Pon("veri", veri);
    dimh.Pon("mi", fI.M).Pon("mj", fJ.M).Pon("mt", fT.M);
    dimh.Pon("ni", fI.N).Pon("nj", fJ.N).Pon("nt", fT.N);
    dimh.Pon("qi", qI.Q).Pon("qj", qJ.Q).Pon("qt", qT.Q);
    dimh.Pon("fi", fI.F).Pon("ft", fT.F).Pon("fj", fJ.F);
    dimh.Pon("fqi", qI.FQ).Pon("fqt", qT.FQ).Pon("fqj", qJ.FQ);
    const struct {
        const char* zona;
        const ZonaFlexion& f;
        const ZonaCorte& q;
    } zonas[] = {{"i", fI, qI}, {"j", fJ, qJ}, {"t", fT, qT}};
    for (const auto& z : zonas) {
        const std::string k = z.zona;
        dimh.Pon("n1" + k, z.f.N1).Pon("n2" + k, z.f.N2).Pon("d1" + k, z.f.D1).Pon("d2" + k, z.f.D2);
        dimh.Pon("nq" + k, z.q.Ramas).Pon("dq" + k, z.q.Diametro).Pon("cq" + k, z.q.Separacion);
        dimh.Pon("t0" + k, z.q.Tau0).Pon("tc" + k, z.q.TauD);
    }
}

void TDimensionadoGrilla::CargaBarra(const frame::Fila& dimh)
{
    recorre(dimh, [](int, int, double, double, bool, bool) {});
}

} // namespace gvx
