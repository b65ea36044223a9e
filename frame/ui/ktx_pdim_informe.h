#pragma once

#include "design/ui/informe_acero.h"
#include "structure/data/tabla.h"

#include <array>
#include <string>
#include <vector>

namespace ktx {

class TDM1;
class TKantra;

inline constexpr int NroInformeAcero = 3;

// Record 3 of the print settings: the schedules' defaults with the steel report's title, footer
// and moment unit. Seeks it and appends it when missing; the table stands on it after.
shared::Fila OpcionesAceroOriginales(const shared::EsquemaTabla& esquema);
void CreaOpcionesAcero(shared::TablaTrabajo& imp);
shared::Fila RegistroOpcionesAcero(shared::TablaTrabajo& imp);
// Factors of 0 or less become 1 "t" / 1 "m" in the record; true when something was repaired.
bool ReparaUnidadesAcero(shared::TablaTrabajo& imp);

using shared::MascaraColumnas;
using shared::PlantillaTabla;
// The table's layout; the bar's column holds the largest number a bar takes, "65535 Barra Nro 65535".
const std::array<std::string, 4>& PlanillaAcero();
// The template widened so that it ends at the last column: the extra width goes to the profile.
PlantillaTabla PlantillaAnchada(int32_t columnas);

// The steel check report of the plane frame: every bar, the governing bar of every steel section,
// or both, with the profile, buckling values, governing case and stresses in the record's units,
// printed, previewed or written as text; and the whole table as a worksheet.
class InformeAcero : public shared::InformeTablaAcero {
public:
    InformeAcero(shared::TImpresora& impresora, TDM1& dm, TKantra& modelo);

    shared::Fila Registro() override;
    shared::CeldasBarra Celdas() override;

protected:
    const std::array<std::string, 4>& Plantilla() const override { return PlanillaAcero(); }
    void BloqueTitulo() override;
    shared::ReglasTabla Reglas() const override;
    std::vector<int> SeccionesDeterminantes() override;
    void TituloPlanilla() override;
    uint16_t FilaTitulosPlanilla() const override { return 13; }
    void GruposPlanilla(uint16_t fila) override;
    // A length factor of 0 would put no number in the report.
    void PreparaRegistro() override { ReparaUnidadesAcero(Imp()); }

private:
    double tensionFluencia();

    TDM1& dm_;
    TKantra& m_;
};

} // namespace ktx
