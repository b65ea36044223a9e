/*
 * Draws the truss on a canvas and answers what lies under the mouse. DibujaEstructura fixes the
 * scale and paints supports, loads, bars and numbers in that order; DibujaResultados then
 * refreshes the axial colour classes and traces the deformed bars. Both take node positions from
 * Posicion, so one choice of options moves everything together. Limits, mean bar length and load
 * scale are kept between calls: CalculaExtremos has to run before the load scale, and the load
 * scale before the fit to the window. Picking turns pixels into world coordinates, and ValoresEn
 * builds the value panel from the bar or support found.
 */
#include "truss/ui/zmx_gra_dibujo.h"

#include "platform/core/ui_services.h"
#include "structure/data/tabla.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"
#include "truss/data/zmx_dm1.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace zmx {

namespace {

constexpr double Pi = std::numbers::pi;

} // namespace

void CargasDM1::RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita)
{
    // The guard lives until the function returns, so the table's controls are released even if
    // `visita` throws.
    shared::ControlesInactivos inactivos(dm_.Tabla(TablaZmx::CANE));
    for (const CargaNodo& c : dm_.CargasNodo())
        visita(c);
}

TDibujoZmx::TDibujoZmx(const TKantra& modelo, CargasGraficoZmx& cargas) : m_(modelo), cargas_(cargas) {}

// ---- What is shown

int TDibujoZmx::NumBarrasVisibles() const
{
    // The minimum keeps the count inside the current arrays when the original count is the larger:
    // 12 original bars against 10 present give 10.
    return Opciones.NodosPlanos ? m_.NumBarras : std::min(m_.NumBarrasOriginal, m_.NumBarras);
}

int TDibujoZmx::NumNodosVisibles() const
{
    return Opciones.NodosPlanos ? m_.NumNodos : std::min(m_.NumNodosOriginal, m_.NumNodos);
}

int TDibujoZmx::NumApoyosVisibles() const
{
    return Opciones.NodosPlanos ? m_.NumApoyos : std::min(m_.NumRestriccionesOriginal, m_.NumApoyos);
}

// Tells whether the result arrays are large enough for the chosen hypothesis and this model, so
// that reading them stays in range. It does not tell whether the values are up to date; ValoresEn
// checks the project state for that.
bool TDibujoZmx::HayResultados() const
{
    const shared::ReservedCounts& r = m_.ResReservados;
    return Hipotesis >= 1 && r.slots >= Hipotesis && r.nodes >= m_.NumNodos && r.bars >= m_.NumBarras;
}

// Falls back to the undeformed place when the factor is 0 or the results do not cover the model. A
// node at X = 2 with DX = 0.01 and a = 100 is drawn at X = 3.
TDibujoZmx::Punto TDibujoZmx::Desplazado(int nodo, double a) const
{
    Punto p{m_.NodoX[nodo], m_.NodoY[nodo], m_.NodoZ[nodo]};
    if (a != 0 && HayResultados()) {
        const TResNodo& d = m_.ResNodo(Hipotesis, nodo);
        p = {p.X + a * d.DX(), p.Y + a * d.DY(), p.Z + a * d.DZ()};
    }
    return p;
}

// An envelope has no single deformed shape, so while Envolvente is set the factor is 0 and nodes
// stay in place.
TDibujoZmx::Punto TDibujoZmx::Posicion(int nodo) const
{
    return Desplazado(nodo, Opciones.Deformada && !Envolvente ? shared::EscalaE : 0);
}

// Returns 0 for any hypothesis or load state outside the table, which keeps the index valid and
// makes the caller skip the load. Envelope numbers lie above NumHipotesis, so no node loads are
// drawn with them.
double TDibujoZmx::FactorEstado(int estado) const
{
    if (Hipotesis < 1 || Hipotesis > m_.NumHipotesis || estado < 1 || estado > MaxEstados)
        return 0;
    return m_.FactorHip[Hipotesis][estado];
}

std::vector<std::pair<platform::TColor, std::string>> TDibujoZmx::Leyenda() const
{
    std::vector<std::pair<platform::TColor, std::string>> lineas;
    if (!Opciones.Normal || Vista.NadaQueDibujar || !HayResultados())
        return lineas;
    for (const zmx::ClasesAxil::ClaseLeyenda& clase : Clases.Leyenda())
        lineas.emplace_back(clase.color, clase.texto);
    return lineas;
}

// A slot or bar that the results do not cover is coloured as if its axial force were 0.
platform::TColor TDibujoZmx::ColorAxil(int barra, int slot) const
{
    const shared::ReservedCounts& r = m_.ResReservados;
    const double N = slot >= 1 && r.slots >= slot && r.bars >= barra ? m_.ResBarra(slot, barra).N() : 0.0;
    return Clases.Color(N);
}

// ---- View and scales

void TDibujoZmx::CalculaExtremos()
{
    // Stays 0 without bars, which also brings the support symbols and the load scale down to 0.
    LargoMedio = 0;
    // These limits are kept so that CambioExtremos can compare against them and CajaVista3D can
    // measure the box.
    m_.Extremos(modelo_[0], modelo_[1], modelo_[2], modelo_[3], modelo_[4], modelo_[5]);
    const ExtremosDibujo e = ExtremosProyectados(m_, Opciones.TresD ? &Vista3D : nullptr);
    Vista.XMin = e.XMin;
    Vista.XMax = e.XMax;
    Vista.YMin = e.YMin;
    Vista.YMax = e.YMax;
    if (m_.NumBarras > 0) {
        double suma = 0;
        // The mean runs over all the model's bars, those added for planar nodes included, so
        // symbol sizes do not jump when these are shown or hidden.
        for (int b = 1; b <= m_.NumBarras; ++b)
            suma += m_.LongBarra(b);
        LargoMedio = suma / m_.NumBarras;
    }
}

// Compares the model's present limits with those of the last CalculaExtremos. It does not store
// the new ones, so it goes on answering true until CalculaExtremos runs again.
bool TDibujoZmx::CambioExtremos() const
{
    double e[6];
    std::copy(std::begin(modelo_), std::end(modelo_), e);
    m_.Extremos(e[0], e[1], e[2], e[3], e[4], e[5]);
    for (int k = 0; k < 6; ++k)
        if (std::fabs(e[k] - modelo_[k]) > 1e-8)
            return true;
    return false;
}

// The base class resets the view first; the sorting then uses the point of view, and the load
// scale uses LargoMedio, which must be current by then.
void TDibujoZmx::ReiniciaVista()
{
    shared::TDibujoGrafico::ReiniciaVista();
    OrdenaBarras();
    EscalasCargas();
}

void TDibujoZmx::OrdenaBarras()
{
    platform::HourglassCursor espera;
    // The qualified name is needed: without it the call would find this member function instead of
    // the free one that sorts.
    orden_ = zmx::OrdenaBarras(m_, NumBarrasVisibles(), PuntoDeVista);
}

// Scales the largest load component against the mean bar length. With EscalaD = 10, LargoMedio = 4
// and a largest component of 8, the scale is 10 / 10 * 4 / 8 = 0.5, so that component is drawn 4
// long. All load states count, without their hypothesis factors, so the scale stays the same when
// the hypothesis changes.
void TDibujoZmx::EscalasCargas()
{
    MaximoCarga = 0;
    cargas_.RecorreCargasNodo([&](const CargaNodo& c) {
        MaximoCarga = std::max({MaximoCarga, std::fabs(c.CARX), std::fabs(c.CARY), std::fabs(c.CARZ)});
    });
    // With no loads, or only negligible ones, 1 stands in as the maximum to avoid dividing by
    // zero.
    if (MaximoCarga < 1e-8)
        MaximoCarga = 1.0;
    EscalaCargaNodo = shared::EscalaD / 10.0 * LargoMedio / MaximoCarga;
}

void TDibujoZmx::EscalaAjuste() { Vista.EscalaAjuste(MargenDeCargas(EscalaCargaNodo, MaximoCarga)); }

// The sides are differences of the limits stored by CalculaExtremos, and are 0 until it has run. A
// height of 6 gives AltoTapa = 5.
shared::CajaVistaPrevia TDibujoZmx::CajaVista3D() const
{
    shared::CajaVistaPrevia caja;
    caja.X = modelo_[3] - modelo_[0];
    caja.Y = modelo_[4] - modelo_[1];
    caja.Z = modelo_[5] - modelo_[2];
    caja.AltoTapa = caja.Z / 1.2;
    caja.AireVertical = 1.1;
    return caja;
}

// ---- Symbols

double TDibujoZmx::TamanoSimbolo() const { return shared::TamanoApoyo / 100.0 * LargoMedio; }

// `codigo` is a sum of bits: 4, 2 and 1 select the X, Y and Z triangles. Code 5 draws the X and Z
// ones in 3D; in plan the same triangle is drawn once for each bit set, over itself.
void TDibujoZmx::DibujaApoyo(int codigo, const Punto& p)
{
    const double h = TamanoSimbolo() / 2;
    const bool tresD = Opciones.TresD;
    C().Pen.Color = shared::ColorApoyo;
    // Every restrained direction adds a triangle with its apex at the node; in the plan all three
    // hang below it.
    const struct {
        int bit;
        Punto a, b;
    } triangulos[] = {
        {4, {p.X - h, p.Y - h, p.Z}, {p.X - h, p.Y + h, p.Z}},
        {2, {p.X - h, p.Y - h, p.Z}, {p.X + h, p.Y - h, p.Z}},
        {1, {p.X - h, p.Y, p.Z - h}, {p.X + h, p.Y, p.Z - h}},
    };
    for (const auto& t : triangulos) {
        if (!(codigo & t.bit))
            continue;
        if (tresD)
            Trazo({p, t.a, t.b, p});
        else
            Trazo({p, {p.X - h, p.Y - h, p.Z}, {p.X + h, p.Y - h, p.Z}, p});
    }
    C().Pen.Color = shared::ColorLinea;
}

// Each spring is a zigzag of five points from the node, advancing a fifth of the symbol size at a
// time and swinging a third to either side. A stiffness not above 1e-8, negative ones included,
// draws nothing. In plan the springs share one zigzag.
void TDibujoZmx::DibujaResortes(const Punto& p, double KX, double KY, double KZ)
{
    const double s = TamanoSimbolo(), a = s / 3, c = s / 5;
    C().Pen.Color = shared::ColorApoyo;
    const double X = p.X, Y = p.Y, Z = p.Z;
    const struct {
        double K;
        std::vector<Punto> puntos;
    } resortes[] = {
        {KX, {p, {X - c, Y - a, Z}, {X - 2 * c, Y + a, Z}, {X - 3 * c, Y - a, Z}, {X - 4 * c, Y + a, Z}}},
        {KY, {p, {X - a, Y - c, Z}, {X + a, Y - 2 * c, Z}, {X - a, Y - 3 * c, Z}, {X + a, Y - 4 * c, Z}}},
        {KZ, {p, {X + a, Y, Z - c}, {X - a, Y, Z - 2 * c}, {X + a, Y, Z - 3 * c}, {X - a, Y, Z - 4 * c}}},
    };
    const std::vector<Punto> enPlanta{p, {X + a, Y - c, Z}, {X - a, Y - 2 * c, Z}, {X + a, Y - 3 * c, Z},
                                      {X - a, Y - 4 * c, Z}};
    for (const auto& r : resortes)
        if (r.K > 1e-8)
            Trazo(Opciones.TresD ? r.puntos : enPlanta);
    C().Pen.Color = shared::ColorLinea;
}

void TDibujoZmx::Cabeza(const Punto& p, const Punto& base, const Punto& ancho)
{
    Poligono({Pixel(p), Pixel({base.X + ancho.X, base.Y + ancho.Y, base.Z + ancho.Z}),
              Pixel({base.X - ancho.X, base.Y - ancho.Y, base.Z - ancho.Z})});
}

// The angle turns the head about p: 0 points towards -Y, Pi / 2 towards +X and Pi towards +Y. The
// head's length and half width are percentages of the arrow's length, so short arrows get small
// heads.
void TDibujoZmx::PuntaFlecha(const Punto& p, double largo, double a)
{
    const double L = shared::LargoFlecha * largo / 100, W = shared::AnchoFlecha * largo / 100;
    Cabeza(p, {p.X - std::sin(a) * L, p.Y + std::cos(a) * L, p.Z}, {std::cos(a) * W, std::sin(a) * W, 0});
}

// Works as PuntaFlecha with Z in the place of Y: 0 points towards -Z and Pi towards +Z.
void TDibujoZmx::PuntaFlecha2(const Punto& p, double largo, double a)
{
    const double L = shared::LargoFlecha * largo / 100, W = shared::AnchoFlecha * largo / 100;
    Cabeza(p, {p.X - std::sin(a) * L, p.Y, p.Z + std::cos(a) * L}, {std::cos(a) * W, 0, std::sin(a) * W});
}

void TDibujoZmx::CargaNodoEn(const Punto& p, double FX, double FY, double FZ, double f)
{
    C().Pen.Color = shared::ColorCargaNodo;
    C().Brush.Color = shared::ColorCargaNodo;
    // The sign of the factor counts: FX = 2 with a scale of 0.5 and f = -1.5 gives lx = -1.5, so
    // the tail lies 1.5 to the +X side and the head points towards -X.
    const double lx = FX * EscalaCargaNodo * f, ly = FY * EscalaCargaNodo * f, lz = FZ * EscalaCargaNodo * f;
    // Every arrow ends at the node and points the way its component acts.
    if (std::fabs(lx) > 1e-8) {
        Linea3D(p, {p.X - lx, p.Y, p.Z});
        PuntaFlecha(p, std::fabs(lx), lx > 0 ? Pi / 2 : -Pi / 2);
    }
    if (std::fabs(ly) > 1e-8) {
        Linea3D(p, {p.X, p.Y - ly, p.Z});
        PuntaFlecha(p, std::fabs(ly), ly > 0 ? Pi : 0.0);
    }
    if (std::fabs(lz) > 1e-8) {
        Linea3D(p, {p.X, p.Y, p.Z - lz});
        PuntaFlecha2(p, std::fabs(lz), lz > 0 ? Pi : 0.0);
    }
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

void TDibujoZmx::DibujaSeccion(std::uint32_t color, const Punto& i, const Punto& j, double ancho, double phi,
                               double teta)
{
    // With axial colours on, the outline takes the fill's colour, so the class also shows on
    // ribbons seen edge on.
    C().Pen.Color = Opciones.Normal ? color : shared::ColorLinea;
    C().Brush.Color = color;
    // Across the bar in its vertical plane, then in the horizontal one: a cross-shaped ribbon
    // that shows its width from any side.
    double u = ancho / 2 * std::sin(teta), v = ancho / 2 * std::cos(teta);
    Poligono({Pixel({i.X - u, i.Y, i.Z + v}), Pixel({j.X - u, j.Y, j.Z + v}), Pixel({j.X + u, j.Y, j.Z - v}),
              Pixel({i.X + u, i.Y, i.Z - v})});
    u = ancho / 2 * std::sin(phi);
    v = ancho / 2 * std::cos(phi);
    Poligono({Pixel({i.X - u, i.Y + v, i.Z}), Pixel({j.X - u, j.Y + v, j.Z}), Pixel({j.X + u, j.Y - v, j.Z}),
              Pixel({i.X + u, i.Y - v, i.Z})});
    // The axis goes last, so neither ribbon covers it.
    Linea3D(i, j);
    C().Pen.Color = shared::ColorLinea;
    C().Brush.Color = shared::ColorFondo;
}

// `color` goes in and out: it is replaced only when the bar lacks data, otherwise the caller's
// colour stands. Areas of 0.01 and 0.1 give widths of 0.9 and, capped, 5.
double TDibujoZmx::AnchoSeccion(int barra, std::uint32_t& color) const
{
    const int s = m_.BarraSec[barra];
    const double ancho = s >= 1 && s <= m_.Secciones.Num ? 90.0 * m_.Secciones.F[s] : -1.0;
    // -1 marks a missing section, and the negated comparison catches NaN as well.
    if (m_.BarraMat[barra] == 0 || !(ancho >= 0) || !std::isfinite(ancho)) {
        color = shared::ColorSeccion2;
        return 0.5;
    }
    return std::min(ancho, 5.0);
}

// ---- Passes

void TDibujoZmx::DibujaBarras()
{
    const int n = NumBarrasVisibles();
    // The order is rebuilt when its length no longer matches, as after switching "Nodos Planos". A
    // new point of view leaves the length alone, so it needs its own call to OrdenaBarras.
    if (static_cast<int>(orden_.size()) != n)
        OrdenaBarras();
    for (int i = 1; i <= n; ++i) {
        int b = Opciones.TresD ? orden_[std::size_t(i - 1)] : i;
        // An entry that is not a valid bar number falls back to the loop's own index, so the
        // arrays are not read out of range.
        if (b < 1 || b > m_.NumBarras)
            b = i;
        // With the deformed shape on and sections off, this loop draws nothing; DibujaResultados
        // traces those lines.
        if (Opciones.Secciones) {
            std::uint32_t color = Opciones.Normal ? ColorAxil(b, Hipotesis) : shared::ColorSeccion1;
            const double ancho = AnchoSeccion(b, color);
            DibujaSeccion(color, Posicion(m_.BarraI[b]), Posicion(m_.BarraJ[b]), ancho, m_.AnguloBarra(b),
                          m_.AnguloBarraXZ(b));
        } else if (!Opciones.Deformada) {
            // Plain lines hide nothing: they go in index order, undeformed.
            C().Pen.Color = Opciones.Normal ? ColorAxil(i, Hipotesis) : shared::ColorLinea;
            C().Pen.Width = shared::AnchoLineaBarra;
            Linea3D(Desplazado(m_.BarraI[i], 0), Desplazado(m_.BarraJ[i], 0));
            C().Pen.Width = 1;
        }
    }
    C().Pen.Color = shared::ColorLinea;
}

void TDibujoZmx::DibujaEstructura()
{
    platform::HourglassCursor espera;
    PreparaLienzo();
    if (Opciones.CargasN)
        EscalasCargas();
    // The margin depends on the load scale, so the loads must be scaled before this call.
    EscalaAjuste();
    if (Vista.NadaQueDibujar)
        return;
    // The first pass colours sections and bars too: the classes must be those of this model.
    if (Opciones.Normal)
        ClasesAxil();
    for (int r = 1; r <= NumApoyosVisibles(); ++r) {
        const Punto p = Posicion(m_.ApoyoNodo[r]);
        DibujaApoyo(m_.ApoyoCod[r], p);
        DibujaResortes(p, m_.Resortes.KX[r], m_.Resortes.KY[r], m_.Resortes.KZ[r]);
    }
    if (Opciones.CargasN)
        cargas_.RecorreCargasNodo([&](const CargaNodo& c) {
            const double f = FactorEstado(c.ESTA);
            // The node number comes from a table record, so its range is checked before Posicion
            // uses it as an index.
            if (std::fabs(f) > 1e-8 && c.NODO >= 1 && c.NODO <= m_.NumNodos)
                CargaNodoEn(Posicion(c.NODO), c.CARX, c.CARY, c.CARZ, f);
        });
    DibujaBarras();
    if (Opciones.Barras) {
        C().TextAlign = platform::taCenter | platform::taBottom;
        for (int b = 1; b <= NumBarrasVisibles(); ++b) {
            double xi, yi, xj, yj;
            const Punto i = Posicion(m_.BarraI[b]), j = Posicion(m_.BarraJ[b]);
            Proyecta3D(i.X, i.Y, i.Z, xi, yi);
            Proyecta3D(j.X, j.Y, j.Z, xj, yj);
            NumeroNodo(m_.BarraNro[b], (xi + xj) / 2, (yi + yj) / 2);
        }
    }
    if (Opciones.Nodos) {
        C().TextAlign = platform::taRight | platform::taBottom;
        for (int n = 1; n <= NumNodosVisibles(); ++n) {
            double sx, sy;
            const Punto p = Posicion(n);
            Proyecta3D(p.X, p.Y, p.Z, sx, sy);
            NumeroNodo(m_.NodoNro[n], sx, sy);
        }
    }
}

void TDibujoZmx::DibujaResultados()
{
    platform::HourglassCursor espera;
    // Refreshed ahead of the early return, because the legend and the section colours use the
    // classes even when no deformed line is drawn.
    ClasesAxil();
    if (Vista.NadaQueDibujar || Envolvente || !Opciones.Deformada || Opciones.Secciones)
        return;
    for (int b = 1; b <= NumBarrasVisibles(); ++b) {
        C().Pen.Color = Opciones.Normal ? ColorAxil(b, Hipotesis) : shared::ColorDeformada;
        Linea3D(Posicion(m_.BarraI[b]), Posicion(m_.BarraJ[b]));
    }
    C().Pen.Color = shared::ColorLinea;
}

void TDibujoZmx::MarcaBarra(int barra)
{
    if (barra < 1 || barra > m_.NumBarras || (Opciones.Deformada && Envolvente))
        return;
    C().Pen.Width = 3;
    Linea3D(Posicion(m_.BarraI[barra]), Posicion(m_.BarraJ[barra]));
    C().Pen.Width = 1;
}

// ---- Picking and the value panel

int TDibujoZmx::BarraCercana(int X, int Y) const
{
    platform::HourglassCursor espera;
    // Distances are measured to the bars as drawn, displaced ones included, through the callback;
    // a null view selects the plan.
    return zmx::BarraCercana(m_, Opciones.TresD ? &Vista3D : nullptr, MundoX(X), MundoY(Y), NumBarrasVisibles(),
                             [this](int n) { return Posicion(n); });
}

int TDibujoZmx::NodoCercano(int X, int Y) const
{
    platform::HourglassCursor espera;
    return zmx::NodoCercano(m_, Opciones.TresD ? &Vista3D : nullptr, MundoX(X), MundoY(Y), NumNodosVisibles());
}

// Looks for a bar first and for a node only if no bar is near; a bar found while axial colours are
// off ends the search with no panel.
std::optional<shared::PanelValores> TDibujoZmx::ValoresEn(int X, int Y) const
{
    const int h = Hipotesis;
    shared::PanelValores p;
    // Beyond the last hypothesis lie the two envelope slots: with 3 hypotheses, h = 4 fills the
    // rows from slots 4 and 5.
    p.DosFilas = h > m_.NumHipotesis;
    // Results are offered only for a calculated project: otherwise the arrays hold the values of
    // an earlier calculation, which no longer belong to this structure.
    const bool calculado = shared::EstadoProyecto >= 10 && m_.ResReservados.slots >= m_.HipEnvolventeMax()
        && m_.ResReservados.bars >= m_.NumBarras;
    auto fmt = [](double v) { return shared::FormatoDosDecimales(v); };
    if (const int b = BarraCercana(X, Y); b > 0) {
        if (!Opciones.Normal || !calculado)
            return std::nullopt;
        p.Horizontal = false;
        p.Lb = "B " + std::to_string(m_.BarraNro[b]);
        p.Ll = fmt(m_.LongBarra(b)) + "m";
        p.LDm = "N";
        p.Lm1 = fmt(m_.ResBarra(h, b).N());
        p.Lm2 = fmt(p.DosFilas ? m_.ResBarra(h + 1, b).N() : 0.0);
        p.lu1 = p.lu2 = "t";
        return p;
    }
    const int nodo = NodoCercano(X, Y);
    if (nodo == 0 || h < 1 || !calculado)
        return std::nullopt;
    // Only a node with a visible support has reactions to show; any other ends with no panel.
    for (int r = 1; r <= NumApoyosVisibles(); ++r) {
        if (m_.ApoyoNodo[r] != nodo)
            continue;
        p.Horizontal = true;
        p.Lb = "N " + std::to_string(m_.NodoNro[nodo]);
        p.Ll = "( " + fmt(m_.NodoX[nodo]) + " , " + fmt(m_.NodoY[nodo]) + " )m";
        p.LDi = "Rx[t]";
        p.LDm = "Ry[t]";
        p.LDj = "Rz[t]";
        const int s2 = p.DosFilas ? h + 1 : 0;
        p.Li1 = fmt(m_.Reacciones.RX(h, r));
        p.Lm1 = fmt(m_.Reacciones.RY(h, r));
        p.Lj1 = fmt(m_.Reacciones.RZ(h, r));
        p.Li2 = fmt(s2 ? m_.Reacciones.RX(s2, r) : 0.0);
        p.Lm2 = fmt(s2 ? m_.Reacciones.RY(s2, r) : 0.0);
        p.Lj2 = fmt(s2 ? m_.Reacciones.RZ(s2, r) : 0.0);
        return p;
    }
    return std::nullopt;
}

} // namespace zmx
