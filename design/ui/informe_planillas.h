#pragma once

// The beam and column schedules of the concrete design: the beam schedule (three lines a beam:
// end I, span, end J) and the column schedule (a line a column), ruled tables laid out by their
// templates under a title block with the units of the forces and the strengths of the listed
// bars' materials, printed, previewed or written as text in one document; the two schedules as
// one worksheet; and the worksheet of every bar designed again at its 11 stations for the cases
// the design window keeps. Record 2 of the print settings is theirs.

#include "design/concrete/dimensionado_hormigon.h"
#include "design/concrete/planillas.h"
#include "design/ui/tabla_impresa.h"
#include "output/informe.h"

#include <cstdint>
#include <string>

namespace shared {

inline constexpr int NroPlanillas = 2;
inline constexpr const char* kPiePlanillasKtx = "KTX Plan Windows";
inline constexpr const char* kPiePlanillasGvx = "GVX Plan Windows";

// Record 2 with the schedules' defaults, the footer the program's.
Fila OpcionesPlanillasOriginales(const EsquemaTabla& esquema, const char* pie = kPiePlanillasKtx);
// Record 2, appended with its defaults when missing; the table stands on it after.
Fila RegistroPlanillas(TablaTrabajo& imp, const char* pie = kPiePlanillasKtx);

// The design tables the schedules read (DIMH, the beams DIMV and the columns DIMC, filled by the
// data module's split before the dialog opens) and the print settings.
struct TablasPlanillas {
    TablaTrabajo& dimh;
    TablaTrabajo& dimv;
    TablaTrabajo& dimc;
    TablaTrabajo& imp;
};

// The rows of the eleven-section worksheet for n bars: the first bar's row, the rows a bar takes
// and the footer's row.
inline constexpr int32_t Fila11Secciones = 12, FilasPorBarra11 = 16;
inline constexpr int32_t FilaPie11(int32_t barras) { return Fila11Secciones + FilasPorBarra11 * barras + 3; }

class InformePlanillas : public TInforme {
public:
    // The design gives the model (the bars' materials) and the station blocks of every bar.
    InformePlanillas(TImpresora& impresora, const TablasPlanillas& tablas, const TDimensionadoHormigon& diseno,
                     const char* pie = kPiePlanillasKtx);

    bool Vigas = true;    // CBV
    bool Columnas = true; // CBC

    // Font "Courier New" 8, landscape, metrics anew.
    void PreparaImpresora();
    Fila Registro();
    TablaTrabajo& Imp() { return t_.imp; }

    // The chosen schedules in one document: destino 0 the printer, 1 the preview; texto 1 into the
    // text file.
    void ImprimePlanillas(uint8_t destino, uint8_t texto, const std::string& archivoTexto);
    // The chosen schedules as one worksheet (archivo without ".WK1"), the columns beside the beams.
    void GrabaPlanilla(const std::string& archivo);
    // Every bar of DIMH at its 11 stations; a sheet the format cannot hold is refused with a
    // message before anything is written.
    void Graba11Secciones(const std::string& archivo);

protected:
    void PreparaSecciones() override;
    void ImprimeSecciones() override;

private:
    struct Clase;
    Clase vigas();
    Clase columnas();
    void imprime(const Clase& c);
    void bloqueTitulo(const Clase& c, const ResistenciasBarras& r);
    ResistenciasBarras resistencias(TablaTrabajo& tabla);
    UnidadesSolicitaciones unidades() const;
    void hojaPlanilla(const Clase& c, int32_t o);

    TablasPlanillas t_;
    const TDimensionadoHormigon& diseno_;
    const char* pie_;
};

} // namespace shared
