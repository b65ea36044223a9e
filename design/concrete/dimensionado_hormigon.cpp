/*
 * Designs the bars of a model for each hypothesis and station and writes the governing results
 * into their design records. A record whose geometry is not valid is first given a rectangular
 * size, then classed as beam or column, then designed; the order matters because each step reads
 * fields the one before wrote. The walk in recorre loads the single shared Seccion, designs it,
 * hands the case to a callback and keeps the envelope per station. DimensionaBarra uses the
 * callback to pick the maxima of the two ends and the span, while CargaBarra wants only the
 * envelope.
 */
#include "design/concrete/dimensionado_hormigon.h"

#include "platform/core/dataset.h"
#include "platform/core/ui_services.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace shared {

namespace {

// Every running maximum starts below any area, stress or steel.
constexpr double kInicio = -10;

double par(const Fila& dimh, int i) { return dimh.Num("par" + std::to_string(i)); }

// How much a case asks of its shear reinforcement. A case the section cannot take (zone 4, or no
// stirrups for the steel it needs) comes before any case it can: a failing shear must not hide
// behind a larger stress that passes. Then a beam ranks by the stress that sets its zone (the
// nominal stress with a partial compression zone, the principal stress of a section wholly
// compressed or in tension, which has no nominal stress), a column by its shear steel.
struct ExigenciaCorte {
    bool hay = false;
    bool falla = false;
    double valor = kInicio;

    static ExigenciaCorte De(const TSecH& s, bool viga)
    {
        // The stress that does not apply holds 10000, so the minimum picks the one that does: Tau0
        // 8 with TauP 10000 ranks as 8.
        return {true, !s.CorteVerificado(), viga ? std::min(s.Tau0, s.TauP) : s.Fq};
    }
    bool Supera(const ExigenciaCorte& otra) const
    {
        if (!otra.hay)
            return true;
        // A failing case with stress 12 therefore replaces a passing one with 20, and is never
        // replaced by a passing one.
        if (falla != otra.falla)
            return falla;
        return valor > otra.valor;
    }
};

// The governing steel of one position: the face of the case with the largest steel area.
struct PosicionFlexion {
    double maximo = kInicio;
    double F = 0, M = 0, N = 0;
    int32_t N1 = 0, N2 = 0, D1 = 0, D2 = 0;

    void Compara(const TSecH& s, double m, double n)
    {
        const bool sup = GobiernaSuperior(s);
        const double area = sup ? s.Fs : s.Fi;
        // A tie keeps the earlier case, and an area that is not a number is refused. Since maximo
        // starts at -10, a first case that needs no steel is still recorded with its forces.
        if (!(area > maximo))
            return;
        maximo = F = area;
        M = m;
        N = n;
        N1 = sup ? s.N1Sup : s.N1Inf;
        N2 = sup ? s.N2Sup : s.N2Inf;
        D1 = sup ? s.D1Sup : s.D1Inf;
        D2 = sup ? s.D2Sup : s.D2Inf;
    }
};

// The governing shear case of one position.
struct PosicionCorte {
    ExigenciaCorte exigencia;
    double FQ = 0, Q = 0, Separacion = 0, Tau0 = 0, TauD = 0;
    int32_t Ramas = 0, Diametro = 0;

    void Compara(const TSecH& s, double q, bool viga)
    {
        const ExigenciaCorte e = ExigenciaCorte::De(s, viga);
        if (!e.Supera(exigencia))
            return;
        exigencia = e;
        FQ = s.Fq;
        Q = q;
        Ramas = s.Ramas;
        Diametro = s.DiamEstribo;
        Separacion = s.Separacion;
        Tau0 = s.Tau0;
        TauD = s.TauD;
    }
};

} // namespace

bool ValidaGeometria(const Fila& dimh)
{
    const std::string tipo = dimh.Txt("tipo");
    const double b = par(dimh, 1), d = par(dimh, 2), b0 = par(dimh, 3), d0 = par(dimh, 4), h = par(dimh, 5),
                 hp = par(dimh, 6);
    constexpr double e = 1e-8;
    // The effective depth is checked against the total depth, which is par2 in a rectangle but
    // par4 in a T, where par2 is the flange thickness. An unknown or blank type fails, which makes
    // DimensionaUna size the bar.
    if (tipo == "R")
        return b >= e && d >= e && h >= e && h < d && hp >= e;
    if (tipo == "T")
        return b >= e && d >= e && h >= e && h < d0 && hp >= e && b > b0 && d0 > d;
    return false;
}

void CargaDimensiones(TSecH& s, const Fila& dimh, const ModeloHormigon& m)
{
    // The record holds metres and the section works in centimetres: 0.30 becomes 30.
    s.b = 100 * par(dimh, 1);
    s.d = 100 * par(dimh, 2);
    s.b0 = 100 * par(dimh, 3);
    s.d0 = 100 * par(dimh, 4);
    s.h = 100 * par(dimh, 5);
    s.Hp = 100 * par(dimh, 6);
    s.Columna = dimh.Txt("vico") == "C" ? 1 : 0;
    s.FactorSismico = m.FactorSismico();
}

void CargaMaterial(TSecH& s, int barra, const ModeloHormigon& m)
{
    // From t/m2 to kg/cm2: 1750 becomes 175.
    s.BetaR = m.Br(barra) / 10;
    s.BetaS = m.Bs(barra) / 10;
    s.BetaSp = s.BetaS;
}

bool DisenaSeccion(TSecH& s, const std::string& tipo, double M, double N, double Q, Estribos estribos)
{
    s.M = M;
    s.N = N;
    s.Q = Q;
    // Must be evaluated after the bending design, which sets Fq. Siempre also accepts an Fq of
    // zero, the other mode wants a real need, and the -1 of an unverifiable shear passes neither.
    const auto conEstribos = [&] { return estribos == Estribos::Siempre ? s.Fq >= 0 : s.Fq > 1e-8; };
    try {
        if (tipo == "T") {
            s.DimensionaT();
            s.ArmaduraT();
            if (conEstribos())
                s.EstribosT();
        } else {
            s.DimensionaRect();
            s.ArmaduraRect();
            if (conEstribos())
                s.Estribos();
        }
    } catch (const SeccionInvalida&) {
        // Seccion is reused, so without this the bars and stirrups of an earlier case could be
        // read as the result of this one.
        s.SinDiseno();
        return false;
    }
    return true;
}

bool GobiernaSuperior(const TSecH& s) { return s.Fs >= s.Fi; }

// Finds the inner station whose moment differs most from either end moment. With ends -8 and -6, a
// station at 5 scores 13 and beats one at 4, which scores 12. Ties keep the first station, so a
// constant moment gives station 2.
int SeccionMaxTramo(const ModeloHormigon& m, int h, int b)
{
    const double mi = m.Momento(h, b, 1);
    const double mj = m.Momento(h, b, EstacionesBarra);
    double mayor = kInicio;
    int estacion = 0;
    for (int s = 2; s <= EstacionesBarra - 1; ++s) {
        const double ms = m.Momento(h, b, s);
        for (const double extremo : {mi, mj})
            if (std::abs(ms - extremo) > mayor) {
                mayor = std::abs(ms - extremo);
                estacion = s;
            }
    }
    return estacion;
}

void AdoptaArmadura(Fila& dimh, const std::string& x, const TSecH& s)
{
    const bool sup = GobiernaSuperior(s);
    const int32_t n2 = sup ? s.N2Sup : s.N2Inf;
    dimh.Pon("n1" + x, sup ? s.N1Sup : s.N1Inf).Pon("d1" + x, sup ? s.D1Sup : s.D1Inf);
    // Without a second group its diameter is written as 0, so no leftover size stays in the
    // record.
    dimh.Pon("n2" + x, n2).Pon("d2" + x, n2 > 0 ? (sup ? s.D2Sup : s.D2Inf) : 0);
    dimh.Pon("nq" + x, s.Ramas).Pon("dq" + x, s.DiamEstribo).Pon("cq" + x, s.Separacion);
}

TDimensionadoHormigon::TDimensionadoHormigon(const ModeloHormigon& modelo) : m_(modelo) {}

int TDimensionadoHormigon::barraDe(const Fila& dimh) const
{
    const int b = dimh.Ent("barr");
    if (b < 1 || b > m_.NumBarras())
        throw std::out_of_range("design record of a bar the model does not have");
    return b;
}

TDimensionadoHormigon::Bloques& TDimensionadoHormigon::bloquesLimpios(int b)
{
    // Bars count from 1, so slot 0 stays unused. Growing the container may move its blocks, so the
    // returned reference should not be kept beyond the design of this bar.
    if (static_cast<int>(envolvente_.size()) <= b)
        envolvente_.resize(static_cast<std::size_t>(b) + 1);
    Bloques& bloques = envolvente_[static_cast<std::size_t>(b)];
    // What an earlier design of the bar left is no part of this one.
    bloques.fill(TEnvolventeEstacion{});
    return bloques;
}

const TEnvolventeEstacion& TDimensionadoHormigon::Envolvente(int b, int s) const
{
    // Static, because the function returns a reference that must outlive the call; a bar not yet
    // designed or a station out of range reads as this empty entry.
    static const TEnvolventeEstacion vacio;
    if (b < 0 || b >= static_cast<int>(envolvente_.size()) || s < 1 || s > EstacionesBarra)
        return vacio;
    return envolvente_[static_cast<std::size_t>(b)][static_cast<std::size_t>(s)];
}

bool TDimensionadoHormigon::HaySismo() const
{
    for (int h = 1; h <= m_.NumHipotesis(); ++h)
        if (m_.Sismica(h))
            return true;
    return false;
}

void TDimensionadoHormigon::CargaSeccion(const Fila& dimh)
{
    CargaDimensiones(Seccion, dimh, m_);
    CargaMaterial(Seccion, barraDe(dimh), m_);
}

void TDimensionadoHormigon::PredimensionaBarra(Fila& dimh)
{
    const int b = barraDe(dimh);
    CargaMaterial(Seccion, b, m_);
    double bmax = 0, dmax = 0;
    for (int h = 1; h <= m_.NumHipotesis(); ++h)
        for (int s = 1; s <= EstacionesBarra; ++s) {
            // Zero asks Predimensiona to work the size out; it has to be set again for each case,
            // or the size found for the last one would be kept.
            Seccion.b = Seccion.d = Seccion.h = 0;
            Seccion.Hp = 3;
            Seccion.M = m_.Momento(h, b, s);
            Seccion.N = m_.Normal(h, b, s);
            Seccion.Q = 0;
            Seccion.Predimensiona();
            bmax = std::max(bmax, Seccion.b);
            dmax = std::max(dmax, Seccion.d);
        }
    // Width and depth are maximised separately and may come from different cases: 25 x 60 and 30 x
    // 50 give 30 x 60.
    dimh.Pon("tipo", "R").Pon("par1", bmax / 100).Pon("par2", dmax / 100).Pon("par3", 0.0).Pon("par4", 0.0);
    // The 0.03 m matches the Hp of 3 cm used above, so a depth of 0.60 gives an effective depth of
    // 0.57.
    dimh.Pon("par5", dmax / 100 - 0.03).Pon("par6", 0.03);
}

void TDimensionadoHormigon::ClasificaVigaColumna(Fila& dimh)
{
    const int b = barraDe(dimh);
    const double ancho = par(dimh, 1), canto = par(dimh, 2);
    if (par(dimh, 3) != 0 && par(dimh, 4) != 0) {
        dimh.Pon("vico", "V");
        return;
    }
    // In tonnes: 0.30 x 0.50 m with 1750 t/m2 gives 31.5, so with seismic rules a station counts
    // once the normal force exceeds 31.5 / 1.75 = 18 t.
    const double limite = 0.12 * ancho * canto * m_.Br(b);
    const auto comprimida = [&](int h, int s) {
        const double M = m_.Momento(h, b, s), N = m_.Normal(h, b, s);
        if (Sismica)
            return std::abs(1.75 * N) > limite;
        // Eccentricity over depth: M 6 and N 10 in a depth of 0.5 give 1.2 and count, M 20 gives 4
        // and does not. The first test keeps a vanishing N out of the division.
        return std::abs(N) > 0.001 && canto > 0 && std::abs(M / N) / canto < 3.5;
    };
    bool columna = false;
    for (int h = 1; h <= m_.NumHipotesis() && !columna; ++h) {
        int cuenta = 0;
        for (int s = 1; s <= EstacionesBarra; ++s)
            if (comprimida(h, s))
                ++cuenta;
        // One hypothesis is enough, but it must meet the condition at all stations of the bar.
        columna = cuenta == EstacionesBarra;
    }
    dimh.Pon("vico", columna ? "C" : "V");
}

template <class Caso>
void TDimensionadoHormigon::recorre(const Fila& dimh, bool carasDeApoyo, Caso&& caso)
{
    const int b = barraDe(dimh);
    const std::string tipo = dimh.Txt("tipo");
    const bool columna = dimh.Txt("vico") == "C";
    const bool viga = dimh.Txt("vico") == "V";
    double fi = 0, fj = 0;
    if (carasDeApoyo) {
        double zi = 0, zj = 0;
        m_.ZonasExtremas(b, zi, zj);
        const double L = m_.LongBarra(b);
        if (L > 0) {
            // Support zone length in units of a tenth of the bar, the station spacing assumed
            // here. A bar without length keeps 0 and so its unreduced end moments.
            fi = 10 * zi / L;
            fj = 10 * zj / L;
        }
    }
    Bloques& bloques = bloquesLimpios(b);
    std::array<double, EstacionesBarra + 1> maxSup, maxInf;
    std::array<ExigenciaCorte, EstacionesBarra + 1> maxCorte{};
    maxSup.fill(kInicio);
    maxInf.fill(kInicio);
    for (int h = 1; h <= m_.NumHipotesis(); ++h) {
        const FactoresSismicos f = m_.Sismica(h) ? m_.Factores(h, columna) : FactoresSismicos{};
        for (int s = 1; s <= EstacionesBarra; ++s) {
            double M = m_.Momento(h, b, s);
            const double N = m_.Normal(h, b, s);
            double Q = m_.Corte(h, b, s);
            // Moves the end moment to the support face by linear interpolation with the next
            // station: -10 and -6 with fi 0.4 give -8.4. Both moments are still unscaled here, so
            // the seismic factor must come afterwards.
            if (s == 1)
                M += (m_.Momento(h, b, 2) - M) * fi;
            else if (s == EstacionesBarra)
                M += (m_.Momento(h, b, EstacionesBarra - 1) - M) * fj;
            M *= f.M;
            Q *= f.Q;
            // The designs overwrite the forces and may complete a missing geometry: each case
            // starts from the record.
            CargaSeccion(dimh);
            const bool disenada = DisenaSeccion(Seccion, tipo, M, N, Q, Estribos::SiHacenFalta);
            // Called for failed designs too, so the caller can mark the bar. M, N and Q are passed
            // separately because the design has overwritten those in Seccion, whose results belong
            // to this case only until the next load.
            caso(h, s, M, N, Q, disenada);
            if (!disenada)
                continue;
            TEnvolventeEstacion& e = bloques[static_cast<std::size_t>(s)];
            // Top steel, bottom steel and shear are tracked apart, since different hypotheses may
            // govern them at the same station. Ties keep the earlier hypothesis.
            if (Seccion.Fs > maxSup[s]) {
                maxSup[s] = Seccion.Fs;
                e.MSup = M;
                e.NSup = N;
                e.HipSup = h;
            }
            if (Seccion.Fi > maxInf[s]) {
                maxInf[s] = Seccion.Fi;
                e.MInf = M;
                e.NInf = N;
                e.HipInf = h;
            }
            const ExigenciaCorte corte = ExigenciaCorte::De(Seccion, viga);
            if (corte.Supera(maxCorte[s])) {
                maxCorte[s] = corte;
                // The moment and normal force stored are those acting together with this shear,
                // not their own maxima.
                e.QCorte = Q;
                e.MCorte = M;
                e.NCorte = N;
                e.HipCorte = h;
            }
        }
    }
}

void TDimensionadoHormigon::DimensionaBarra(Fila& dimh)
{
    const int b = barraDe(dimh);
    const bool viga = dimh.Txt("vico") == "V";
    bool verificada = true;
    PosicionFlexion fI, fJ, fT;
    PosicionCorte qI, qJ, qT;
    int tramo = 0;
    recorre(dimh, true, [&](int h, int s, double M, double N, double Q, bool disenada) {
        // A shear the section cannot take fails the bar as surely as bars that do not fit.
        if (!disenada || !Seccion.Verificada())
            verificada = false;
        if (!disenada)
            return;
        if (s == 1)
            tramo = viga ? SeccionMaxTramo(m_, h, b) : 0;
        if (s == 1)
            fI.Compara(Seccion, M, N);
        if (s == EstacionesBarra)
            fJ.Compara(Seccion, M, N);
        // In a column all stations compete for the t position; in a beam only the one held in
        // tramo does.
        if (!viga || s == tramo)
            fT.Compara(Seccion, M, N);
        // A beam splits its shear into stations 1 to 3, 4 to 8, and 9 onwards. A column lets all
        // of them compete for t as well, so its end cases can appear twice.
        if (s <= 3)
            qI.Compara(Seccion, Q, viga);
        if (s >= 9)
            qJ.Compara(Seccion, Q, viga);
        if (!viga || (s >= 4 && s <= 8))
            qT.Compara(Seccion, Q, viga);
    });
    dimh.Pon("veri", verificada ? 1 : 0);
    const struct {
        const char* x;
        const PosicionFlexion& f;
        const PosicionCorte& q;
    } posiciones[] = {{"i", fI, qI}, {"j", fJ, qJ}, {"t", fT, qT}};
    for (const auto& p : posiciones) {
        const std::string x = p.x;
        // Field names are a prefix plus the position letter, so the moment goes to mi, mj and mt.
        dimh.Pon("m" + x, p.f.M).Pon("n" + x, p.f.N).Pon("f" + x, p.f.F);
        dimh.Pon("n1" + x, p.f.N1).Pon("n2" + x, p.f.N2).Pon("d1" + x, p.f.D1).Pon("d2" + x, p.f.D2);
        dimh.Pon("q" + x, p.q.Q).Pon("fq" + x, p.q.FQ);
        dimh.Pon("nq" + x, p.q.Ramas).Pon("dq" + x, p.q.Diametro).Pon("cq" + x, p.q.Separacion);
        dimh.Pon("t0" + x, p.q.Tau0).Pon("tc" + x, p.q.TauD);
    }
}

void TDimensionadoHormigon::DimensionaUna(Fila& dimh)
{
    if (!ValidaGeometria(dimh))
        PredimensionaBarra(dimh);
    ClasificaVigaColumna(dimh);
    DimensionaBarra(dimh);
}

void TDimensionadoHormigon::CargaBarra(const Fila& dimh)
{
    // With false the end moments stay at the bar's ends instead of moving to the support faces, so
    // these envelopes can differ from those DimensionaBarra leaves.
    recorre(dimh, false, [](int, int, double, double, double, bool) {});
}

template <class Paso>
void TDimensionadoHormigon::todas(TablaTrabajo& dimh, Paso&& paso)
{
    platform::processMessages();
    platform::TDataSet& ds = dimh.DataSet();
    // Run on success and on failure alike; otherwise an exception would leave Ocupado set and the
    // table on the record that failed.
    const auto termina = [&] {
        Ocupado = 0;
        ds.First();
    };
    Ocupado = 1;
    try {
        platform::HourglassCursor espera;
        // Set before the walk because ClasificaVigaColumna reads it to choose its criterion.
        Sismica = HaySismo() ? 1 : 0;
        // Lives inside the try block, so it is destroyed before termina goes back to the first
        // record, even when a step throws.
        ControlesInactivos sinVistas(dimh);
        for (ds.First(); !ds.Eof(); ds.Next())
            paso(dimh);
    } catch (...) {
        termina();
        throw;
    }
    termina();
}

void TDimensionadoHormigon::DimensionaTodas(TablaTrabajo& dimh)
{
    todas(dimh, [this](TablaTrabajo& t) { EnActual(t, [this](Fila& f) { DimensionaUna(f); }); });
}

void TDimensionadoHormigon::CargaTodas(TablaTrabajo& dimh)
{
    // Records are only read here; the results go to the envelopes.
    todas(dimh, [this](TablaTrabajo& t) { CargaBarra(t.Actual()); });
}

} // namespace shared
