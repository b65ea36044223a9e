#pragma once

// The drawing of the space truss: nodes, bars or their section ribbons in painter's order,
// supports and springs, node loads, the deformed shape and the axial force in colour classes, in
// the parallel projection or in plan view. What the truss adds to hold its planar nodes (bars,
// nodes and supports past the text's) is drawn, numbered, picked and counted in the colour
// classes only while "Nodos Planos" is on.

#include "output/gra_dibujo.h"
#include "structure/util/proyeccion3d.h"
#include "truss/core/zmx_base.h"
#include "truss/core/zmx_vista.h"
#include "truss/data/zmx_transferencias.h"

#include <functional>
#include <optional>
#include <vector>

namespace zmx {

class TDM1;

// What the drawing reads of the truss data module: the node loads of every load state.
class CargasGraficoZmx {
public:
    virtual ~CargasGraficoZmx() = default;
    // Every record of CANE, with the table's views held still meanwhile.
    virtual void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) = 0;
};

class CargasDM1 : public CargasGraficoZmx {
public:
    explicit CargasDM1(TDM1& dm) : dm_(dm) {}
    void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) override;

private:
    TDM1& dm_;
};

class TDibujoZmx : public shared::TDibujoGrafico {
public:
    using Punto = shared::Punto3D;

    TDibujoZmx(const TKantra& modelo, CargasGraficoZmx& cargas);

    int NumHipotesis() const override { return m_.NumHipotesis; }
    void CalculaExtremos() override;
    bool CambioExtremos() const override;
    // The cosines, extents and centre, the painter's order and the load scale.
    void ReiniciaVista() override;
    void DibujaEstructura() override;
    void DibujaResultados() override;
    int BarraCercana(int X, int Y) const override;
    int NodoCercano(int X, int Y) const override;
    std::optional<shared::PanelValores> ValoresEn(int X, int Y) const override;
    // The press marks the bar it picks; the release selects that one.
    int BarraMarcada(int X, int Y) const override { return BarraCercana(X, Y); }
    void MarcaBarra(int barra) override;
    int BarraElegida(int, int, int marcada) const override { return marcada; }
    shared::CajaVistaPrevia CajaVista3D() const override;
    // The axial-force classes while the bars are coloured by them, as the printed drawing has them.
    std::vector<std::pair<platform::TColor, std::string>> Leyenda() const override;

    void EscalasCargas();
    void EscalaAjuste();
    void OrdenaBarras();
    const std::vector<int>& Orden() const { return orden_; }
    // What is drawn: everything with "Nodos Planos" on, the text's structure otherwise.
    int NumBarrasVisibles() const;
    int NumNodosVisibles() const;
    int NumApoyosVisibles() const;

    // Where node n is drawn: displaced by EscalaE times its displacements with the deformed shape.
    Punto Posicion(int nodo) const;
    // Where node n stands in a frame: displaced by the factor a times its displacements.
    Punto Desplazado(int nodo, double a) const;
    bool HayResultados() const;

    double TamanoSimbolo() const;
    void DibujaApoyo(int codigo, const Punto& p);
    void DibujaResortes(const Punto& p, double KX, double KY, double KZ);
    void CargaNodoEn(const Punto& p, double FX, double FY, double FZ, double f);
    // Arrow heads at p of an arrow that long: in the plane XY, and in the plane XZ.
    using TDibujoGrafico::PuntaFlecha;
    void PuntaFlecha(const Punto& p, double largo, double a);
    void PuntaFlecha2(const Punto& p, double largo, double a);
    void DibujaSeccion(std::uint32_t color, const Punto& i, const Punto& j, double ancho, double phi, double teta);
    using TDibujoGrafico::Linea3D;
    void Linea3D(const Punto& a, const Punto& b) { Linea3D(a.X, a.Y, a.Z, b.X, b.Y, b.Z); }

    // The colour classes of the window and the colour of bar b in slot s.
    void ClasesAxil() { Clases = zmx::ClasesAxil::DeVentana(m_, NumBarrasVisibles()); }
    platform::TColor ColorAxil(int barra, int slot) const;
    zmx::ClasesAxil Clases;

private:
    double FactorEstado(int estado) const;
    void Cabeza(const Punto& p, const Punto& base, const Punto& ancho);
    // The section ribbon's width for bar b: 90 times its area (at most 5 m), or 0.5 m in the
    // second colour when the bar has no section, area or material.
    double AnchoSeccion(int barra, std::uint32_t& color) const;
    void DibujaBarras();

    const TKantra& m_;
    CargasGraficoZmx& cargas_;
    // The model's extents as last read.
    double modelo_[6] = {};
    std::vector<int> orden_;
};

} // namespace zmx
