#pragma once

// The project report of the plane frame: its four sections (geometry, loads, displacements and
// reactions, internal forces) on the page layer, and the same tables as worksheet cells.

#include "frame/data/tabla.h"
#include "frame/model/kantra.h"
#include "output/informe.h"

#include <cstdint>
#include <string>
#include <utility>

namespace ktx {

// Where the worksheet export puts its cells. The export runs once into a counter of rows first,
// so that a sheet the format cannot hold is refused before any file is written.
class HojaWk1 {
public:
    virtual ~HojaWk1() = default;
    virtual void Izquierda(int32_t columna, int32_t fila, const std::string& texto) = 0;
    virtual void Centro(int32_t columna, int32_t fila, const std::string& texto) = 0;
    virtual void Derecha(int32_t columna, int32_t fila, const std::string& texto) = 0;
    virtual void Entero(int32_t columna, int32_t fila, int32_t valor) = 0;
    virtual void Numero(int32_t columna, int32_t fila, double valor) = 0;
};

// Rows a WK1 sheet of the writer's release can hold.
inline constexpr int32_t FilasWk1 = 8192;

class InformeKtx : public frame::TInforme {
public:
    // `cargas`: the load definitions (index on the load number); `cargasNodo`: the node loads.
    InformeKtx(frame::TImpresora& impresora, const TKantra& modelo, frame::TablaTrabajo& cargas,
               frame::TablaTrabajo& cargasNodo)
        : TInforme(impresora), modelo_(modelo), cargas_(cargas), cargasNodo_(cargasNodo)
    {
    }

    // The hypotheses of the model when the dialog was shown.
    int32_t NumHipotesis = 0;
    double BarraMayor = 0;

    void BarraMasLarga();
    void ImprimeGeometria();
    void ImprimeCargas();
    void ImprimeDesplazamientos();
    void ImprimeSolicitaciones();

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

    // Writes the chosen sections as the cells of the worksheet nombre + ".WK1". Nothing to report:
    // "No hay nada para imprimir". A sheet longer than the format holds is refused with a message
    // and no file is written.
    void ExportaWk1(const frame::OpcionesImpresion& opciones, const std::string& nombre);
    // The sections' cells into any sheet, from the heading to the footer; the row after the footer.
    int32_t EscribeHoja(HojaWk1& hoja);

protected:
    void PreparaSecciones() override;
    void ImprimeSecciones() override;

private:
    void TituloSeccion(const std::string& titulo);
    void BloqueUnidades(int32_t U, const frame::UnidadesGrupo& u);
    void EjesGlobales(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2);
    void TextoOrden();
    // Joins the texts of slots 1..n and of the envelope slots.
    std::string Hipotesis(const std::string& spec, const std::function<double(int)>& valor) const;
    std::string Envolvente(const std::string& spec, const std::function<double(int)>& valor) const;
    void TablaSolicitaciones(const std::string& titulo, int grupo, double factor, bool once, int32_t umbral);

    struct CargaBarraFila {
        int barra = 0;
        int tipo = 0;
        double L1 = 0, L2 = 0, qN1 = 0, qN2 = 0, qT1 = 0, qT2 = 0;
    };
    // The loads on bars of hypothesis h, projected, with its state factor and unit factors.
    std::vector<CargaBarraFila> CargasBarraHipotesis(int h);
    struct CargaNodoFila {
        int nodo = 0;
        double FX = 0, FY = 0, M = 0;
    };
    std::vector<CargaNodoFila> CargasNodoHipotesis(int h);

    void HojaGeometria(HojaWk1& hoja, int32_t& r);
    void HojaCargas(HojaWk1& hoja, int32_t& r);
    void HojaDesplazamientos(HojaWk1& hoja, int32_t& r);
    void HojaSolicitaciones(HojaWk1& hoja, int32_t& r);
    void CabeceraResultados(HojaWk1& hoja, int32_t r, const std::string& clave, const std::string& segunda);

    const TKantra& modelo_;
    frame::TablaTrabajo& cargas_;
    frame::TablaTrabajo& cargasNodo_;
};

} // namespace ktx
