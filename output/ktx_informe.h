#pragma once

// The project report of the plane frame: its four sections (geometry, loads, displacements and
// reactions, internal forces) on the page layer, and the same tables as worksheet cells.

#include "frame/data/tabla.h"
#include "frame/model/kantra.h"
#include "output/informe.h"

#include <array>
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

    // What the drawings read and the sections set: the world window and scale 1:n of the current
    // drawing, the drawing switches, symbol sizes in per mille of the window, the result slot
    // drawn, colours and the drawing factors of loads and diagrams.
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    double Escala = 0;
    uint8_t ConEstructura = 0, ConCargas = 0, ConDeformada = 0;
    int32_t TamanoArticulacion = 5, TamanoApoyo = 15, TamanoLetra = 15;
    uint8_t NumerosNodos = 1, NumerosBarras = 1;
    uint8_t CargasEnBarras = 1, CargasEnNodos = 1;
    uint8_t HayDiagramas = 0, DiagramaMomento = 0, DiagramaNormal = 0, DiagramaCorte = 0, SoloEnvolventes = 0;
    int32_t Hipotesis = 1;
    platform::TColor ColorApoyos = 0, ColorCargaDistribuida = 0, ColorCargaConcentrada = 0;
    platform::TColor ColorMomento = 0, ColorNormal = 0, ColorCorte = 0;
    double FactorDistribuidas = 0, FactorConcentradas = 0;
    double FactorMomento = 0, FactorNormal = 0, FactorCorte = 0;
    int32_t FactorDeformada = 0;

    // The dialog's defaults of the drawings, set on every showing.
    void ValoresIniciales();

    // Fits the structure (displaced by `f` times the slot's displacements when f is not 0) into
    // the block of cells at a scale 1:n, n a multiple of 25 or the fixed scale when larger.
    void AreaDibujo(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, int32_t f, int32_t fija);
    // Automatic drawing factors where the settings give 0: the largest value about a quarter of
    // the longest bar long.
    void FactoresCargas();
    void FactoresDiagramas();
    void DibujaEstructura(int32_t f);
    void DibujaCargas(int32_t f);
    void DibujaDiagramas();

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
    std::string TextosHipotesis(const std::string& spec, const std::function<double(int)>& valor) const;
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

    // The drawing block that ends a section's tables: a page break when it does not fit, and its
    // title.
    void BloqueDibujo(const frame::DibujoInforme& d, int32_t margen, const std::string& titulo);
    // The last line of a drawing block: its height below the current line, or down to the
    // page's last lines but `margen`.
    int32_t UltimaLinea(const frame::DibujoInforme& d, int32_t margen) const;
    void LineasFactoresCargas();
    void TextoEscala();
    void PaginaDiagrama(const std::string& titulo, int grupo, double factor, const char* unidad);

    struct Punto {
        double x = 0, y = 0;
    };
    std::pair<Punto, Punto> ExtremosDeformados(double f, int barra) const;
    // The bar's 11 stations, moved by f times the elastic line across the chord of its moved ends;
    // the chord's angle.
    std::array<Punto, 11> Deformada(double f, int barra, double& angulo) const;
    Punto PuntoBarra(int barra, double porcentaje, double f) const;
    double AnguloCarga(int barra, bool relativa, double angu, double f) const;
    Punto Nodo(int nodo, double f) const;
    void NumeroCentrado(int numero, double x, double y);
    void NumeroDerecha(int numero, double x, double y);
    void CirculoArticulacion(double x, double y, double angulo);
    void CirculoNodo(double x, double y);
    void PuntaFlecha(double x, double y, double largo, double angulo);
    void ArcoMomento(double x, double y, double radio);
    void DibujaApoyo(int vertical, int lado, double x, double y, int codigo);
    void DibujaResortes(int lado, double x, double y, double KX, double KY, double KG);
    void Orientacion(int nodo, int& vertical, int& lado) const;
    void CargaDistribuida(int barra, bool relativa, double lon1, double lon2, double q1, double q2, double angu,
                          double factor, double f);
    void CargaConcentrada(int barra, bool relativa, double lon1, double P, double angu, double factor, double f);
    void CargaMomento(int barra, double f, double lon1, double M, double factor);
    void CargaNodo(double f, int nodo, double Fx, double Fy, double M, double factor);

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
