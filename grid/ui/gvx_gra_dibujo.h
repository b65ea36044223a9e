#pragma once

// The drawing of the plane grid: the plane programs' drawing with the grid's symbols. A grid lies
// in the plane XY and its loads, deflections and diagrams act along Z: in the plan they are drawn
// in the plane (a vertical offset goes to y), in the 3-D view along z, through one projection, so
// that one code draws both. Symbol sizes are world lengths, a share of the mean bar length.

#include "grid/core/gvx_base.h"
#include "grid/data/gvx_esquemas.h"
#include "output/gra_cargas.h"
#include "output/gra_dibujo_plano.h"
#include "structure/util/proyeccion3d.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace gvx {

class TDM1;

// The load tables of the plane-grid data module.
using CargasDM1 = shared::CargasDeModulo<TDM1, TablaGvx::CAR, TablaGvx::CANE>;

class TDibujoGvx : public shared::TDibujoPlano<TKantra> {
public:
    using Punto = shared::Punto3D;

    TDibujoGvx(const TKantra& modelo, shared::CargasGrafico& cargas);

    // The plan extents, replaced in the 3-D view by the bounds of the plan's image at z = 0.
    void CalculaExtremos() override;
    void EscalasDiagramas() override;
    shared::CajaVistaPrevia CajaVista3D() const override;

    // The plan point under a pixel: the drawing point in the plan, the point of the plane z = 0
    // under it in the 3-D view; none when that view looks along the plane.
    std::optional<std::pair<double, double>> Desproyecta3D(int X, int Y) const;
    // Picking in plan coordinates; in a view along the plane, by the images themselves.
    int BarraCercana(int X, int Y) const override;
    int NodoCercano(int X, int Y) const override;

    // Size D of the supports and springs: TamanoApoyo percent of the mean bar length.
    double TamanoSimbolo() const;

    // Symbols at a node (x, y) whose plane lies at height z0 (0 but in the animation).
    void DibujaApoyo(int codigo, double x, double y, double z0);
    void DibujaResortes(double x, double y, double z0, double Kz, double Kyz, double Kxz);
    void CargaNodoEn(double X, double Y, double z0, double Fz, double Myz, double Mxz, double f);
    void DibujaSeccion(std::uint32_t color, double xi, double yi, double xj, double yj, double ancho, double canto,
                       double a);
    // Bar-load symbols at points of the bar; A is the direction of the load.
    void CargaDistribuidaEn(const Punto& a1, const Punto& a2, double q1, double q2, double A, double f);
    void CargaConcentradaEn(const Punto& q, double valor, double A, double f);
    void CargaMomentoEn(const Punto& q, double valor, double f, double angulo, double tetaBarra);

    void CargaNodo(int nodo, double Fz, double Myz, double Mxz, double f) override;
    void CargaDistribuida(int barra, bool local, double l1, double l2, double q1, double q2, double angulo, double f);
    void CargaConcentrada(int barra, bool local, double l1, double q, double angulo, double f);
    void CargaMomento(int barra, double l1, double m, double f, double angulo);

    // The moment arc of the plan around (x, y), its head filled in the bar-load colour.
    void ArcoMomento(double x, double y, double r);

protected:
    void DibujaApoyos() override;
    void CargaDeBarra(int pasada, int barra, const shared::DefinicionCarga& d, double f) override;
    std::optional<double> LadoSeccion(int barra) const override;
    void DibujaSeccionDeBarra(int barra, std::uint32_t color, double lado) override;
    void DibujaDeformada(int barra) override;

private:
    // A point offset from (x, y, z0): along x by dx and vertically by v (z in 3-D, y in the plan).
    Punto Desplazado(double x, double y, double z0, double dx, double v) const;
    void Figura(double x, double y, double z0, double a, double b, bool diagonales);
    // An arrow head at `punta` whose shaft runs to `cola`, as long as the shaft's image.
    void PuntaHacia(const Punto& punta, const Punto& cola);
    // The open loop of a moment in the vertical plane through `c` along (ex, ey), s to either side.
    void Bucle(const Punto& c, double ex, double ey, double s);
};

} // namespace gvx
