#pragma once

// The project report of the plane frame: its four sections (geometry, loads, displacements and
// reactions, internal forces) on the page layer, and the same tables as worksheet cells.

#include "frame/core/ktx_base.h"
#include "output/informe_plano.h"
#include "structure/data/tabla.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ktx {

using shared::FilasWk1;
using shared::HojaWk1;

class InformeKtx : public shared::InformePlano<TKantra> {
public:
    // `cargas`: the load definitions (index on the load number); `cargasNodo`: the node loads.
    InformeKtx(shared::TImpresora& impresora, const TKantra& modelo, shared::TablaTrabajo& cargas,
               shared::TablaTrabajo& cargasNodo);

    // The displacements of the bar's ends across the bar (positive to the left of the direction
    // from end i to end j), the line the elastic line's deflection is measured from.
    std::pair<double, double> ExtremosFlecha(int barra, int slot) const;
    // The largest deviation of the bar's elastic line from the chord of its ends, signed.
    double FlechaMaxima(int barra, int slot) const;
    // Sums over the restrictions of the reactions of a hypothesis: X, Y and the moment about the
    // node of the first restriction, in the sense of the reactions' moments (clockwise positive).
    struct Sumas {
        double X = 0, Y = 0, M = 0;
    };
    Sumas SumaReacciones(int slot) const;

protected:
    Punto Nodo(int nodo, double f) const override;
    std::array<Punto, 11> Deformada(double f, int barra, double& angulo) const override;
    std::array<double, 3> Resortes(int r) const override;
    void DibujaDeformada() override;

    shared::ColumnasTabla ColumnasNodos() const override;
    shared::ColumnasTabla ColumnasBarras() const override;
    std::vector<shared::ColumnaHoja> ColumnasHojaNodos() const override;
    std::vector<shared::ColumnaHoja> ColumnasHojaBarras() const override;
    shared::FilaRestriccion Restriccion(int r) const override;
    std::vector<shared::CargaBarraInforme> CargasBarra(int h) override;
    std::array<double, 3> FactoresCargaNodo() const override;
    std::array<double, 3> FactoresDesplazamiento() const override;
    std::array<double, 3> FactoresReaccion() const override;
    std::array<double, 3> FactoresSolicitaciones() const override;
    double SumaReaccion(int linea, int h) const override;
    void LineaOrden() override;
    void HojaOrden(HojaWk1& hoja, int32_t fila) const override;
    // The elastic line at the 11 stations and the maximum deflection, when asked for.
    void DetallesDesplazamientos() override;
    void HojaDetallesDesplazamientos(HojaWk1& hoja, int32_t& r) override;

private:
    std::pair<Punto, Punto> ExtremosDeformados(double f, int barra) const;
};

} // namespace ktx
