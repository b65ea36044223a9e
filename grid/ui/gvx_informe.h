#pragma once

// The project report of the plane grid: the plane frame's report with the grid's quantities (a
// deflection and two rotations per node, bending, shear and torsion per bar), its tables and
// its drawings in plan, where the deflected shape shows as a displacement across the page.

#include "grid/core/gvx_base.h"
#include "output/informe_plano.h"
#include "structure/data/tabla.h"

#include <array>
#include <cstdint>
#include <vector>

namespace gvx {

class InformeGvx : public shared::InformePlano<TKantra> {
public:
    // `cargas`: the load definitions (index on the load number); `cargasNodo`: the node loads.
    InformeGvx(shared::TImpresora& impresora, const TKantra& modelo, shared::TablaTrabajo& cargas,
               shared::TablaTrabajo& cargasNodo);

    // Sums over the restrictions of the reactions of a hypothesis: the force along Z, and the
    // moments in the planes YZ (about the X axis) and XZ (about the Y axis) about the node of the
    // first restriction, in the senses of the reactions' own moments.
    struct Sumas {
        double Z = 0, YZ = 0, XZ = 0;
    };
    Sumas SumaReacciones(int slot) const;

protected:
    Punto Nodo(int nodo, double f) const override;
    std::array<Punto, 11> Deformada(double f, int barra, double& angulo) const override;
    std::array<double, 3> Resortes(int r) const override;
    void DibujaDeformada() override;

    shared::ColumnasTabla ColumnasBarras() const override;
    std::vector<shared::ColumnaHoja> ColumnasHojaBarras() const override;
    shared::FilaRestriccion Restriccion(int r) const override;
    std::vector<shared::CargaBarraInforme> CargasBarra(int h) override;
    std::array<double, 3> FactoresCargaNodo() const override;
    std::array<double, 3> FactoresDesplazamiento() const override;
    std::array<double, 3> FactoresReaccion() const override;
    std::array<double, 3> FactoresSolicitaciones() const override;
    double SumaReaccion(int linea, int h) const override;
    // The grid is calculated in first order only: no line names the order.
    void LineaOrden() override;
    void HojaOrden(shared::HojaWk1&, int32_t) const override {}
};

} // namespace gvx
