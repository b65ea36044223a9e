/*
 * Draws each frame of the grid's animation by moving everything along Z by a factor times the
 * stored deflections of one hypothesis. Nodes take their own deflection and bars are traced
 * through eleven stations; supports, springs and loads are then placed on those displaced points
 * with the symbols of the drawing window. Without results the deflections count as zero and the
 * grid is drawn flat. The load tables are held by reference and must outlive the animation.
 */
#include "grid/ui/gvx_anima.h"

#include "structure/util/project_context.h"

#include <algorithm>
#include <cmath>

namespace gvx {

TAnimaGvx::TAnimaGvx(const TKantra& modelo, shared::CargasGrafico& cargas, const shared::InicioAnimacion& inicio)
    : shared::TAnimaGrafico<TDibujoGvx, TKantra>(modelo, inicio, modelo, cargas), cargas_(cargas)
{
    // The frames have no plan view.
    Simbolos.Opciones.TresD = true;
}

// The W of the node's results times the factor; without results it is zero and the result blocks
// are not touched.
double TAnimaGvx::Flecha(int a, int n) const { return HayResultados() ? a * m_.ResNodo(Inicio.Hipotesis, n).W() : 0.0; }

void TAnimaGvx::ExtremosDeformada()
{
    shared::TVistaGrafico& v = Vista();
    for (int n = 1; n <= m_.NumNodos; ++n) {
        double sx, sy;
        Simbolos.Proyecta3D(m_.NodoX[n], m_.NodoY[n], Flecha(Inicio.Amplitud, n), sx, sy);
        // The first node starts the box, so the bounds that the view held before do not widen it.
        // With no nodes the view keeps its old bounds.
        if (n == 1) {
            v.XMin = v.XMax = sx;
            v.YMin = v.YMax = sy;
        }
        v.XMin = std::min(v.XMin, sx);
        v.XMax = std::max(v.XMax, sx);
        v.YMin = std::min(v.YMin, sy);
        v.YMax = std::max(v.YMax, sy);
    }
}

std::array<shared::Punto3D, 11> TAnimaGvx::Estaciones(int a, int b) const
{
    const double L = m_.LongBarra(b), t = m_.AnguloBarra(b);
    const double xi = m_.NodoX[m_.BarraI[b]], yi = m_.NodoY[m_.BarraI[b]];
    // The results are fetched once and left null when there are none, in which case the stations
    // lie on the undeflected bar.
    const TResBarra* r = HayResultados() ? &m_.ResBarra(Inicio.Hipotesis, b) : nullptr;
    // Stations are numbered from 1 in the results and from 0 in the array. They stand a tenth of
    // the length apart: on a bar of 5 along x, station 3 lies 1 from end i.
    std::array<shared::Punto3D, 11> s;
    for (int k = 1; k <= 11; ++k)
        s[k - 1] = {xi + std::cos(t) * (k - 1) * L / 10, yi + std::sin(t) * (k - 1) * L / 10,
                    r ? a * r->at(GrupoFlecha, k) : 0.0};
    return s;
}

shared::Punto3D TAnimaGvx::PuntoDeformado(const std::array<shared::Punto3D, 11>& estaciones, double p)
{
    // Linear interpolation between neighbouring stations: 25 percent lies halfway between those at
    // 20 and 30. Since j + 1 is read as well, j must stay within 0 to 9.
    int j;
    double t;
    shared::TramoDeBarra(p, j, t);
    const shared::Punto3D& a = estaciones[j];
    const shared::Punto3D& b = estaciones[j + 1];
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t, a.Z + (b.Z - a.Z) * t};
}

void TAnimaGvx::CargasDeBarras(int a)
{
    // Decides whether entry k is drawn and leaves its definition in d and its state factor in f.
    // Entries with a negligible factor or a bar outside the model are dropped first, since the bar
    // number later indexes the model's arrays; an unknown load definition drops the entry too.
    auto cuenta = [&](int k, std::optional<shared::DefinicionCarga>& d, double& f) {
        const TCargaBarra& e = m_.CargasBarra.Item[k];
        f = FactorEstado(e.Estado);
        if (std::fabs(f) <= 1e-8 || e.Barra < 1 || e.Barra > m_.NumBarras)
            return false;
        d = cargas_.BuscaCarga(e.Carga);
        return d.has_value();
    };
    std::optional<shared::DefinicionCarga> d;
    double f;
    // Distributed loads from the last entry to the first, then point loads and moments in order.
    for (int k = m_.CargasBarra.Num; k >= 1; --k)
        if (cuenta(k, d, f) && (d->Tipo == shared::CargaUniforme || d->Tipo == shared::CargaTrapecial)) {
            // The load's ends are placed on the deflected stations, so a distributed load follows
            // the bar as it moves.
            const auto s = Estaciones(a, m_.CargasBarra.Item[k].Barra);
            Simbolos.CargaDistribuidaEn(PuntoDeformado(s, d->Lon1), PuntoDeformado(s, d->Lon2), d->Vqu1, d->Vqu2,
                                        d->Angulo, f);
        }
    for (int k = 1; k <= m_.CargasBarra.Num; ++k) {
        if (!cuenta(k, d, f))
            continue;
        const int b = m_.CargasBarra.Item[k].Barra;
        if (d->Tipo == shared::CargaPuntual)
            Simbolos.CargaConcentradaEn(PuntoDeformado(Estaciones(a, b), d->Lon1), d->Vqu1, d->Angulo, f);
        else if (d->Tipo == shared::MomentoPuntual)
            Simbolos.CargaMomentoEn(PuntoDeformado(Estaciones(a, b), d->Lon1), d->Vqu1, f, d->Angulo,
                                    m_.AnguloBarra(b));
    }
}

// Supports and loads are drawn first and the bars last, so the deflected lines lie on top of the
// symbols.
void TAnimaGvx::PintaCuadro(int a)
{
    C().Pen.Color = shared::ColorLinea;
    for (int r = 1; r <= m_.NumApoyos; ++r) {
        const int n = m_.ApoyoNodo[r];
        // The support and its springs take the deflection of their node and move with it.
        const double z0 = Flecha(a, n);
        Simbolos.DibujaApoyo(m_.ApoyoCod[r], m_.NodoX[n], m_.NodoY[n], z0);
        Simbolos.DibujaResortes(m_.NodoX[n], m_.NodoY[n], z0, m_.Resortes.KZ[r], m_.Resortes.KYZ[r],
                                m_.Resortes.KXZ[r]);
    }
    if (Inicio.CargasBarra)
        CargasDeBarras(a);
    if (Inicio.CargasNodo)
        cargas_.RecorreCargasNodo([&](const shared::CargaNodo& c) {
            const double f = FactorEstado(c.ESTA);
            // The range test comes before the node number is used as an index into the
            // coordinates.
            if (std::fabs(f) > 1e-8 && c.NODO >= 1 && c.NODO <= m_.NumNodos)
                Simbolos.CargaNodoEn(m_.NodoX[c.NODO], m_.NodoY[c.NODO], Flecha(a, c.NODO), c.CARX, c.CARY, c.CARG,
                                     f);
        });
    C().Pen.Color = shared::ColorLinea;
    for (int b = 1; b <= m_.NumBarras; ++b) {
        // Each bar gets its own polyline of eleven projected points, so bars that do not meet are
        // not joined.
        std::vector<platform::TPoint> linea;
        for (const shared::Punto3D& p : Estaciones(a, b)) {
            double sx, sy;
            Simbolos.Proyecta3D(p.X, p.Y, p.Z, sx, sy);
            linea.push_back({PixelX(sx), PixelY(sy)});
        }
        C().Polyline(linea);
    }
    C().Pen.Color = shared::ColorLinea;
}

} // namespace gvx
