#pragma once

#include "frame/data/tabla.h"
#include "output/informe.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class TDataSet;
}

namespace ktx {

class TDM1;
class TKantra;

inline constexpr int NroInformeAcero = 3;

// Record 3 of the print settings: the schedules' defaults with the steel report's title, footer
// and moment unit. Seeks it and appends it when missing; the table stands on it after.
frame::Fila OpcionesAceroOriginales(const frame::EsquemaTabla& esquema);
void CreaOpcionesAcero(frame::TablaTrabajo& imp);
frame::Fila RegistroOpcionesAcero(frame::TablaTrabajo& imp);
// Factors of 0 or less become 1 "t" / 1 "m" in the record; true when something was repaired.
bool ReparaUnidadesAcero(frame::TablaTrabajo& imp);

// A table template: three header rows and the mask, the positions of the mask's "!" (1-based,
// p[1]..p[count]) and the format of every cell.
struct PlantillaTabla {
    std::array<std::string, 4> filas;
    std::vector<int32_t> p; // p[0] unused
    std::vector<std::string> formatos; // formatos[k] of cell k, 1-based
    int Cuenta() const { return static_cast<int>(p.size()) - 1; }
};
PlantillaTabla MascaraColumnas(const std::array<std::string, 4>& filas);
const std::array<std::string, 4>& PlanillaAcero();
// The template widened so that it ends at the last column: the extra width goes to the profile.
PlantillaTabla PlantillaAnchada(int32_t columnas);

// The values of one bar of the steel table, in the units of the report.
struct CeldasBarra {
    bool Perfil = false; // false: the profile is not in the table ("ERROR")
    std::string Barra, Descripcion, PerfilTexto;
    std::array<double, 20> v{}; // v[3]..v[19]
};

// The steel check report: every bar, the governing bar of every steel section, or both, printed,
// previewed or written as text; and the whole table as a worksheet.
class InformeAcero : public frame::TInforme {
public:
    InformeAcero(frame::TImpresora& impresora, TDM1& dm, TKantra& modelo);

    bool TodasLasBarras = true; // CBV
    bool Determinantes = true;  // CBC

    // Font "Courier New" 7, landscape, metrics anew.
    void PreparaImpresora();
    // Repairs the units in record 3, then the document from it.
    void ImprimeAcero(uint8_t destino, uint8_t texto, const std::string& archivoTexto);
    void GrabaPlanilla(const std::string& archivo);

    CeldasBarra Celdas();

protected:
    void PreparaSecciones() override;
    void ImprimeSecciones() override;

private:
    platform::TDataSet& dima();
    void imprimeBarras();
    void bloqueTitulo();
    void cabeceraTabla();
    void filaBarra();
    void cierraTabla();
    void antesDeFila();
    double tensionFluencia();

    TDM1& dm_;
    TKantra& m_;
    PlantillaTabla t_;
    int32_t L0_ = 0;
};

} // namespace ktx
