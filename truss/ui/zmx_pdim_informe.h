#pragma once

#include "design/ui/informe_acero.h"

#include <array>
#include <string>
#include <vector>

namespace zmx {

class TDM1;
class TKantra;

inline constexpr int NroInformeAcero = 2;

// Record 2 of the print settings with the steel report's defaults.
shared::Fila OpcionesAceroOriginales(const shared::EsquemaTabla& esquema);

// The two table layouts: with the bolted connection's columns (IM1 true) and without. The bar's
// column holds the largest number a bar takes, "65535 Barra Nro 65535".
const std::array<std::string, 4>& PlanillaConUniones();
const std::array<std::string, 4>& PlanillaSinUniones();

// The steel report of the space truss: every bar, the governing bar of every section, or both,
// with the profile, buckling values, bolts, forces and capacities, under a block of the allowed
// stresses; printed, previewed or written as text, and the whole table as a worksheet.
class InformeAcero : public shared::InformeTablaAcero {
public:
    InformeAcero(shared::TImpresora& impresora, TDM1& dm, TKantra& modelo);

    shared::Fila Registro() override;
    shared::CeldasBarra Celdas() override;

protected:
    const std::array<std::string, 4>& Plantilla() const override;
    void BloqueTitulo() override;
    shared::ReglasTabla Reglas() const override;
    std::vector<int> SeccionesDeterminantes() override;
    void TituloPlanilla() override;
    uint16_t FilaTitulosPlanilla() const override { return 10; }
    void GruposPlanilla(uint16_t fila) override;
    bool UnionFalla() override;
    // A worksheet carries no bold type: the safety coefficient of a bar whose connection fails
    // reads 0 there, as a failing member's does.
    shared::CeldasBarra CeldasPlanilla() override;

private:
    TDM1& dm_;
    TKantra& m_;
};

} // namespace zmx
