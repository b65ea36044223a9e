#pragma once

// The steel report of the programs' steel dimensioning tables: a ruled table of the bars laid out
// by a text template, every bar or the governing bar of every section (the one with the smallest
// safety coefficient, followed by every other bar of the section whose connection fails) or both,
// printed, previewed or written as text, and the whole table as a worksheet. The program's report
// gives the template, the block above the table, the rules, the values of a bar and the titles of
// the worksheet.

#include "design/ui/tabla_impresa.h"
#include "output/informe.h"
#include "structure/data/tabla.h"
#include "structure/util/plantilla_tabla.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class TDataSet;
}

namespace shared {

// The template widened so that it ends at the last column: the extra width goes to the second
// column (the profile).
PlantillaTabla PlantillaAnchada(const std::array<std::string, 4>& filas, int32_t columnas);

using CeldaAcero = CeldaTabla;

// The values of one bar of the steel table, in the units of the report.
struct CeldasBarra {
    bool Perfil = false; // false: the profile is not in the table ("ERROR")
    std::string Barra, Descripcion, PerfilTexto;
    std::vector<CeldaAcero> v; // v[k] of column k, from 3
};

class InformeTablaAcero : public TInforme {
public:
    InformeTablaAcero(TImpresora& impresora, TablaTrabajo& dima, TablaTrabajo& imp);

    bool TodasLasBarras = true; // CBV
    bool Determinantes = true;  // CBC

    // Font "Courier New" 7, landscape, metrics anew.
    void PreparaImpresora();
    void ImprimeAcero(uint8_t destino, uint8_t texto, const std::string& archivoTexto);
    void GrabaPlanilla(const std::string& archivo);

    // The report's settings record (created when missing).
    virtual Fila Registro() = 0;
    // The current bar's row.
    virtual CeldasBarra Celdas() = 0;
    TablaTrabajo& Imp() { return imp_; }

protected:
    void PreparaSecciones() override;
    void ImprimeSecciones() override;

    virtual const std::array<std::string, 4>& Plantilla() const = 0;
    // The block above the table's header, from Linea on; Linea ends below it.
    virtual void BloqueTitulo() = 0;
    virtual ReglasTabla Reglas() const = 0;
    // The sections whose governing bar is listed, in order.
    virtual std::vector<int> SeccionesDeterminantes() = 0;
    // The worksheet: its cells below the heading of row 1, the row of the column headings, and the
    // group titles of the row two above it.
    virtual void TituloPlanilla() = 0;
    virtual uint16_t FilaTitulosPlanilla() const = 0;
    virtual void GruposPlanilla(uint16_t fila) = 0;
    // Repairs of the settings record before a run.
    virtual void PreparaRegistro() {}
    // Whether the current bar's connection fails though its member may pass: the bar fails all
    // the same, so its row is bold and stays in the listing of its section beside the governing
    // bar. A program without connections has none.
    virtual bool UnionFalla() { return false; }
    // The current bar's worksheet row: its printed values, unless the program marks a failure
    // there otherwise.
    virtual CeldasBarra CeldasPlanilla() { return Celdas(); }

    platform::TDataSet& Dima();

private:
    void imprimeTodas();
    void imprimeDeterminantes();
    void cabeceraTabla();
    void filaBarra();
    void cierraTabla();
    void antesDeFila();

    TablaTrabajo& dima_;
    TablaTrabajo& imp_;
    PlantillaTabla t_;
    int32_t L0_ = 0;
};

} // namespace shared
