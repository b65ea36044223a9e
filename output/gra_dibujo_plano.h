#pragma once

// The drawing of a structure whose nodes lie in the plane XY, the plane frame's and the plane
// grid's: one code over either model (they name their fields and queries alike). It keeps the plan
// extents, scales loads and diagrams, runs the two paint passes and picks nodes and bars; what a
// support, a load, a section or the deformed shape looks like is each program's. Every point goes
// through Proyecta3D, so the grid's 3-D view is drawn by the same passes as the plan.

#include "output/gra_dibujo.h"
#include "platform/core/ui_services.h"
#include "structure/util/formatting.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

namespace shared {

template <class M>
class TDibujoPlano : public TDibujoGrafico {
public:
    // Titles and units of the value panel: the four diagrams in the order of their actions
    // (moment, normal force or torsion, shear, rotation) and the three reactions of a support.
    struct Etiquetas {
        struct Diagrama {
            const char* Di;
            const char* Dm;
            const char* Dj;
            const char* Unidad;
        };
        Diagrama Diagramas[4];
        const char* Reacciones[3];
    };

    TDibujoPlano(const M& modelo, CargasGrafico& cargas, const Etiquetas& etiquetas)
        : m_(modelo), cargas_(cargas), etiquetas_(etiquetas)
    {
    }

    // Diagram factors: drawing length per unit of each result group.
    double FactorMomento = 0, FactorNormal = 0, FactorCorte = 0, FactorGiro = 0;

    int NumHipotesis() const override { return m_.NumHipotesis; }

    // The plan extents of the nodes and the mean bar length.
    void CalculaExtremos() override
    {
        LargoMedio = 0;
        m_.Extremos(Vista.XMin, Vista.YMin, Vista.XMax, Vista.YMax);
        planXMin_ = Vista.XMin;
        planYMin_ = Vista.YMin;
        planXMax_ = Vista.XMax;
        planYMax_ = Vista.YMax;
        if (m_.NumBarras > 0) {
            double suma = 0;
            for (int b = 1; b <= m_.NumBarras; ++b)
                suma += m_.LongBarra(b);
            LargoMedio = suma / m_.NumBarras;
        }
    }

    // Compared with the plan extents as last read, whatever the view shows.
    bool CambioExtremos() const override
    {
        double xMin = planXMin_, yMin = planYMin_, xMax = planXMax_, yMax = planYMax_;
        m_.Extremos(xMin, yMin, xMax, yMax);
        return std::fabs(xMin - planXMin_) > 1e-8 || std::fabs(xMax - planXMax_) > 1e-8
            || std::fabs(yMin - planYMin_) > 1e-8 || std::fabs(yMax - planYMax_) > 1e-8;
    }

    void EscalasCargas()
    {
        MaximoCarga = 0;
        cargas_.RecorreCargasNodo([&](const shared::CargaNodo& c) {
            MaximoCarga = std::max({MaximoCarga, std::fabs(c.CARX), std::fabs(c.CARY), std::fabs(c.CARG)});
        });
        if (MaximoCarga < 1e-8)
            MaximoCarga = 1.0;
        EscalaCargaNodo = EscalaD / 10.0 * LargoMedio / MaximoCarga;

        // Magnitudes: loads that all act downwards (negative values) are scaled like any others.
        MaximoCarga = 0;
        cargas_.RecorreDefiniciones([&](const DefinicionCarga& d) {
            if (d.Tipo < MomentoPuntual)
                MaximoCarga = std::max({MaximoCarga, std::fabs(d.Vqu1), std::fabs(d.Vqu2)});
        });
        if (MaximoCarga < 1e-8)
            MaximoCarga = 1.0;
        EscalaCargaBarra = EscalaD / 10.0 * LargoMedio / MaximoCarga;
    }

    virtual void EscalasDiagramas() = 0;

    void EscalaAjuste() { Vista.EscalaAjuste(MargenDeCargas(EscalaCargaBarra, MaximoCarga)); }

    void DibujaEstructura() override
    {
        platform::HourglassCursor espera;
        PreparaLienzo();
        EscalasCargas();
        EscalaAjuste();
        if (Vista.NadaQueDibujar)
            return;
        DibujaApoyos();
        if (Opciones.CargasB)
            DibujaCargasBarras();
        if (Opciones.CargasN)
            DibujaCargasNodos();
        DibujaBarras();
        DibujaNodos();
    }

    void DibujaResultados() override
    {
        if (Vista.NadaQueDibujar || !HayResultados())
            return;
        platform::HourglassCursor espera;
        EscalasDiagramas();
        if (Opciones.AlgunDiagrama())
            for (int b = 1; b <= m_.NumBarras; ++b)
                for (const Curva& c : Curvas()) {
                    // Zeros the project did not keep are no diagram: the legend says so instead.
                    if (!c.activa || !m_.GrupoConResultados(c.grupo))
                        continue;
                    C().Pen.Color = c.color;
                    DibujaCurva(b, c.grupo, Hipotesis, c.factor);
                    if (Envolvente)
                        DibujaCurva(b, c.grupo, Hipotesis + 1, c.factor);
                    C().Pen.Color = ColorLinea;
                }
        if (!Envolvente && Opciones.Deformada) {
            C().Pen.Color = ColorDeformada;
            for (int b = 1; b <= m_.NumBarras; ++b)
                DibujaDeformada(b);
            C().Pen.Color = ColorLinea;
        }
    }

    // A diagram asked for whose values the project does not keep is told of, in its colour.
    std::vector<std::pair<platform::TColor, std::string>> Leyenda() const override
    {
        std::vector<std::pair<platform::TColor, std::string>> lineas;
        if (HayResultados())
            for (const Curva& c : Curvas())
                if (c.activa && !m_.GrupoConResultados(c.grupo))
                    lineas.emplace_back(c.color, AvisoDiagramaSinValores);
        return lineas;
    }

    std::optional<PanelValores> ValoresEn(int X, int Y) const override
    {
        const int h = Hipotesis;
        PanelValores p;
        p.DosFilas = h > m_.NumHipotesis;
        const bool calculado = EstadoProyecto >= 10 && m_.ResReservados.slots >= m_.HipEnvolventeMax();
        if (Opciones.AlgunDiagrama() && calculado) {
            const int b = BarraCercana(X, Y);
            if (b > 0) {
                using Consulta = void (M::*)(int, int, double&, double&, double&) const;
                const int k = Opciones.Momentos ? 0 : Opciones.Normal ? 1 : Opciones.Corte ? 2 : 3;
                const Consulta consultas[] = {&M::ValoresMomento, &M::ValoresNormal, &M::ValoresCorte,
                                              &M::ValoresGiro};
                const auto& d = etiquetas_.Diagramas[k];
                p.Horizontal = m_.EsHorizontal(b);
                p.Lb = "B " + std::to_string(m_.BarraNro[b]);
                p.Ll = FormatoDosDecimales(m_.LongBarra(b)) + "m";
                if (!m_.GrupoConResultados(Curvas()[static_cast<std::size_t>(k)].grupo)) {
                    p.Aviso = AvisoDiagramaSinValores;
                    p.DosFilas = false;
                    return p;
                }
                p.LDi = d.Di;
                p.LDm = d.Dm;
                p.LDj = d.Dj;
                double v[3] = {};
                (m_.*consultas[k])(h, b, v[0], v[1], v[2]);
                Fila(v, p.Li1, p.Lm1, p.Lj1);
                v[0] = v[1] = v[2] = 0;
                if (p.DosFilas)
                    (m_.*consultas[k])(h + 1, b, v[0], v[1], v[2]);
                Fila(v, p.Li2, p.Lm2, p.Lj2);
                p.lu1 = p.lu2 = d.Unidad;
                return p;
            }
        }
        // Reactions are offered only for a calculated project: otherwise the arrays hold the
        // values of an earlier calculation, which no longer belong to this structure.
        const int nodo = NodoCercano(X, Y);
        if (nodo == 0 || h < 1 || !calculado)
            return std::nullopt;
        for (int r = 1; r <= m_.NumApoyos; ++r) {
            if (m_.ApoyoNodo[r] != nodo)
                continue;
            p.Horizontal = true;
            p.Lb = "N " + std::to_string(m_.NodoNro[nodo]);
            p.Ll = "( " + FormatoDosDecimales(m_.NodoX[nodo]) + " , " + FormatoDosDecimales(m_.NodoY[nodo]) + " )m";
            p.LDi = etiquetas_.Reacciones[0];
            p.LDm = etiquetas_.Reacciones[1];
            p.LDj = etiquetas_.Reacciones[2];
            double v[3] = {m_.Reacciones.at(1, h, r), m_.Reacciones.at(2, h, r), m_.Reacciones.at(3, h, r)};
            Fila(v, p.Li1, p.Lm1, p.Lj1);
            for (int c = 0; c < 3; ++c)
                v[c] = p.DosFilas ? m_.Reacciones.at(c + 1, h + 1, r) : 0.0;
            Fila(v, p.Li2, p.Lm2, p.Lj2);
            return p;
        }
        return std::nullopt;
    }

protected:
    // Result groups of a bar's station block, the same in both programs.
    static constexpr int GrupoMomento = 1;
    static constexpr int GrupoCorte = 2;
    static constexpr int GrupoNormal = 3; // the grid's torsion moment
    static constexpr int GrupoGiro = 4;

    // A diagram of the window: whether it is asked for, its result group, drawing factor and pen.
    struct Curva {
        bool activa;
        int grupo;
        double factor;
        std::uint32_t color;
    };
    // The four diagrams in the order of their actions (moment, normal force or torsion, shear,
    // rotation), the order of the panel's titles.
    std::array<Curva, 4> Curvas() const
    {
        return {{
            {Opciones.Momentos, GrupoMomento, FactorMomento, ColorMomento},
            {Opciones.Normal, GrupoNormal, FactorNormal, ColorNormal},
            {Opciones.Corte, GrupoCorte, FactorCorte, ColorCorte},
            {Opciones.Giros, GrupoGiro, FactorGiro, ColorGiro},
        }};
    }

    // What each program draws its own way.
    virtual void DibujaApoyos() = 0;
    // One load of the bar in the pass that draws it (1: distributed loads; 2: point loads and moments).
    virtual void CargaDeBarra(int pasada, int barra, const DefinicionCarga& d, double f) = 0;
    virtual void CargaNodo(int nodo, double F1, double F2, double F3, double f) = 0;
    // The side of the bar's section band; none when the section gives none.
    virtual std::optional<double> LadoSeccion(int barra) const = 0;
    virtual void DibujaSeccionDeBarra(int barra, std::uint32_t color, double lado) = 0;
    virtual void DibujaDeformada(int barra) = 0;

    // The factor of a load state in the hypothesis shown; 0 for the envelope.
    double FactorEstado(int estado) const
    {
        if (Hipotesis < 1 || Hipotesis > m_.NumHipotesis || estado < 1 || estado > MaxEstadosCarga)
            return 0;
        return m_.FactorHip[Hipotesis][estado];
    }

    // Whether the result blocks of every slot, bar and node are there to be read (a project marked
    // calculated whose blocks are missing has nothing to show).
    bool HayResultados() const
    {
        const ReservedCounts& r = m_.ResReservados;
        return r.slots >= m_.HipEnvolventeMax() && r.bars >= m_.NumBarras && r.nodes >= m_.NumNodos;
    }

    // The largest magnitude of a result group over both envelope slots, every bar and station.
    double MaximoEnvolvente(int grupo) const
    {
        double maximo = 0;
        for (int slot = m_.HipEnvolventeMin(); slot <= m_.HipEnvolventeMax(); ++slot)
            for (int b = 1; b <= m_.NumBarras; ++b)
                for (double v : m_.ResBarra(slot, b).group(grupo))
                    maximo = std::max(maximo, std::fabs(v));
        return maximo;
    }

    // The point at p percent of the bar's plan axis.
    void PuntoDeBarra(int barra, double porcentaje, double& x, double& y) const
    {
        const double L = m_.LongBarra(barra), t = m_.AnguloBarra(barra);
        x = m_.NodoX[m_.BarraI[barra]] + std::cos(t) * L * porcentaje / 100;
        y = m_.NodoY[m_.BarraI[barra]] + std::sin(t) * L * porcentaje / 100;
    }

    // Station k (1..11) of the bar's plan axis, (k - 1) tenths of its length from end i.
    void Estacion(int barra, int k, double& x, double& y) const
    {
        const double L = m_.LongBarra(barra), t = m_.AnguloBarra(barra);
        x = m_.NodoX[m_.BarraI[barra]] + std::cos(t) * (k - 1) * L / 10;
        y = m_.NodoY[m_.BarraI[barra]] + std::sin(t) * (k - 1) * L / 10;
    }

    // The bar whose midpoint is nearest to the plan point, when a quarter of its length is more
    // than that distance; of equal distances the lowest index.
    int BarraCercanaEn(double wx, double wy) const
    {
        return BarraMasCercana([&](int b, double& x, double& y) {
            x = (double(m_.NodoX[m_.BarraI[b]]) + m_.NodoX[m_.BarraJ[b]]) / 2;
            y = (double(m_.NodoY[m_.BarraI[b]]) + m_.NodoY[m_.BarraJ[b]]) / 2;
        }, wx, wy);
    }

    // The node nearest to the plan point, without a limit.
    int NodoCercanoEn(double wx, double wy) const
    {
        return NodoMasCercano([&](int n, double& x, double& y) {
            x = m_.NodoX[n];
            y = m_.NodoY[n];
        }, wx, wy);
    }

    // The same searches over points that `punto` places (the images of the midpoints or nodes).
    template <class Punto>
    int BarraMasCercana(Punto punto, double wx, double wy) const
    {
        const auto [barra, distancia] = MasCercano(m_.NumBarras, punto, wx, wy);
        return barra > 0 && m_.LongBarra(barra) / 4 > distancia ? barra : 0;
    }

    template <class Punto>
    int NodoMasCercano(Punto punto, double wx, double wy) const
    {
        return MasCercano(m_.NumNodos, punto, wx, wy).first;
    }

    const M& m_;
    CargasGrafico& cargas_;

private:
    // Of the points 1..cuantos the one nearest to (wx, wy), the first of equal distances, and its
    // distance; index 0 when there is none.
    template <class Punto>
    static std::pair<int, double> MasCercano(int cuantos, Punto punto, double wx, double wy)
    {
        double mejor = 9.9e10;
        int indice = 0;
        for (int k = 1; k <= cuantos; ++k) {
            double x, y;
            punto(k, x, y);
            const double d = std::hypot(x - wx, y - wy);
            if (d < mejor) {
                mejor = d;
                indice = k;
            }
        }
        return {indice, mejor};
    }

    static void Fila(const double (&v)[3], std::string& Li, std::string& Lm, std::string& Lj)
    {
        Li = FormatoDosDecimales(v[0]);
        Lm = FormatoDosDecimales(v[1]);
        Lj = FormatoDosDecimales(v[2]);
    }

    void DibujaCargasBarras()
    {
        for (int pasada = 1; pasada <= 2; ++pasada)
            for (int k = 1; k <= m_.CargasBarra.Num; ++k) {
                const auto& e = m_.CargasBarra.Item[k];
                const double f = FactorEstado(e.Estado);
                if (std::fabs(f) <= 1e-8 || e.Barra < 1 || e.Barra > m_.NumBarras)
                    continue;
                if (const std::optional<DefinicionCarga> d = cargas_.BuscaCarga(e.Carga))
                    CargaDeBarra(pasada, e.Barra, *d, f);
            }
    }

    void DibujaCargasNodos()
    {
        cargas_.RecorreCargasNodo([&](const shared::CargaNodo& c) {
            const double f = FactorEstado(c.ESTA);
            if (std::fabs(f) > 1e-8 && c.NODO >= 1 && c.NODO <= m_.NumNodos)
                CargaNodo(c.NODO, c.CARX, c.CARY, c.CARG, f);
        });
    }

    void DibujaBarras()
    {
        for (int b = 1; b <= m_.NumBarras; ++b) {
            const int i = m_.BarraI[b], j = m_.BarraJ[b];
            const double t = m_.AnguloBarra(b);
            if (Opciones.Secciones) {
                std::uint32_t color = ColorSeccion1;
                double lado = 0.1;
                if (const std::optional<double> s = LadoSeccion(b))
                    lado = std::min(*s, 10.0);
                else
                    color = ColorSeccion2;
                if (m_.BarraMat[b] == 0)
                    color = ColorSeccion2;
                DibujaSeccionDeBarra(b, color, lado);
            } else {
                C().Pen.Width = AnchoLineaBarra;
                Linea3D(m_.NodoX[i], m_.NodoY[i], 0, m_.NodoX[j], m_.NodoY[j], 0);
                C().Pen.Width = 1;
            }
            double xi, yi, xj, yj;
            Proyecta3D(m_.NodoX[i], m_.NodoY[i], 0, xi, yi);
            Proyecta3D(m_.NodoX[j], m_.NodoY[j], 0, xj, yj);
            if ((m_.BarraRel[b] == 2 || m_.BarraRel[b] == 3) && m_.NodoArt[i] == 0)
                DibujaRotula(xi, yi, t);
            if ((m_.BarraRel[b] == 1 || m_.BarraRel[b] == 3) && m_.NodoArt[j] == 0)
                DibujaRotula(xj, yj, t + std::numbers::pi);
            if (Opciones.Barras) {
                C().TextAlign = (m_.EsHorizontal(b) ? platform::taCenter : platform::taRight) | platform::taBottom;
                NumeroNodo(m_.BarraNro[b], (xi + xj) / 2, (yi + yj) / 2);
            }
        }
    }

    void DibujaNodos()
    {
        C().TextAlign = platform::taRight | platform::taBottom;
        for (int n = 1; n <= m_.NumNodos; ++n) {
            double x, y;
            Proyecta3D(m_.NodoX[n], m_.NodoY[n], 0, x, y);
            DibujaNodo(m_.NodoArt[n] == 1, x, y);
            if (Opciones.Nodos)
                NumeroNodo(m_.NodoNro[n], x, y);
        }
    }

    // One curve of a diagram: at every station the value times the factor, across the bar in the
    // plan (as the frame draws it), hanging below the bar in the 3-D view.
    void DibujaCurva(int barra, int grupo, int slot, double factor)
    {
        const double t = m_.AnguloBarra(barra);
        const auto& r = m_.ResBarra(slot, barra);
        double xAnt = 0, yAnt = 0, zAnt = 0;
        for (int k = 1; k <= 11; ++k) {
            double sx, sy;
            Estacion(barra, k, sx, sy);
            const double o = r.at(grupo, k) * factor;
            double dx = sx, dy = sy, dz = -o;
            if (!Opciones.TresD) {
                dx = sx + o * std::sin(t);
                dy = sy - o * std::cos(t);
                dz = 0;
            }
            Linea3D(sx, sy, 0, dx, dy, dz);
            if (k > 1)
                Linea3D(xAnt, yAnt, zAnt, dx, dy, dz);
            xAnt = dx;
            yAnt = dy;
            zAnt = dz;
        }
    }

    const Etiquetas& etiquetas_;
    // The model's plan extents when they were last read.
    double planXMin_ = 0, planYMin_ = 0, planXMax_ = 0, planYMax_ = 0;
};

} // namespace shared
