#pragma once

// The project report of the plane programs (frame and grid), whose models keep nodes in the plane
// XY with the same fields: the drawings of the structure, its loads, its deformed shape and the
// diagrams of internal forces, fitted into blocks of text cells with the page layer's world
// commands, and the tables of internal forces at the ends and in the span of every bar. Symbol
// sizes are fractions of the world window, so drawings look alike at any scale. Each program
// says how a node and a bar move in its deformed drawing and where its springs are; the
// definitions are in informe_plano_impl.h, instantiated by the program's report.

#include "output/informe_proyecto.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace shared {

// The groups of a bar's block of stations that the plane programs keep in the same places: the
// bending moment, the shear, and the axial force of the frame or the torsion moment of the grid.
inline constexpr int GrupoPlanoMomento = 1;
inline constexpr int GrupoPlanoCorte = 2;
inline constexpr int GrupoPlanoNormal = 3;

// One diagram of the internal forces section: its switch, the title's first words, the result
// group, its drawing factor and the unit of the factor.
struct DiagramaSeccion {
    uint8_t activo = 0;
    std::string titulo;
    int grupo = 0;
    double* factor = nullptr;
    const char* unidad = "";
};

// What the plane programs' reports name and lay out differently.
struct TextosPlano {
    // The grid's icons: the Z axis at the origin, no transverse loads, no axial force.
    bool grilla = false;
    // The frame's detail switches: the internal forces at the 11 stations.
    bool detalles = false;
    // Room kept around the structure in every drawing, in longest bars: loads and diagrams drawn
    // across the bars reach about a third of the longest bar beyond the outer ones.
    double margenDibujo = 0;
    std::array<std::string, 9> restricciones, restriccionesHoja;
    std::vector<std::string> leyendaCargas, leyendaCargasHoja;
    // The headings of a bar load's values after the bar and the type.
    std::vector<std::string> cargasBarra;
    std::array<std::string, 3> cargasNodo;
    // The labels of the three lines of a node's displacements and of a restriction's reactions.
    std::array<std::string, 3> desplazamientos, reacciones;
    // The tables of the bending moment, the shear and the third group.
    std::array<std::string, 3> solicitaciones;
    // The diagram pages of the bending moment, the third group and the shear, with the units of
    // their factors.
    std::array<std::string, 3> diagramas;
    std::array<const char*, 3> unidadesDiagramas{};
};

// A table's columns and the stop that closes it.
struct ColumnasTabla {
    std::vector<Columna> columnas;
    int32_t fin = 0;
};

// A load on a bar as the loads section lists it: the bar's number, the load type, its values and
// their unit factors.
struct CargaBarraInforme {
    int32_t barra = 0;
    int32_t tipo = 0;
    std::vector<double> valores;
    std::vector<double> factores;
};

// The unit factor of a bar load's values by its type: distributed loads force over length, point
// loads force, point moments force times length; temperatures are printed as given.
double FactorTipoCarga(int tipo, const UnidadesGrupo& u);

// The decimals of the sheet's numbers from the tables of a plane program, which name their tables
// and fields alike.
template <class Tabla>
DecimalesHoja DecimalesPlanos()
{
    return {.coordenadas = DecimalesCampo(Tabla::NOD, "corx"),
            .cedimientos = DecimalesCampo(Tabla::APO, "cedx"),
            .resortes = DecimalesCampo(Tabla::APO, "elax"),
            .cargasBarra = DecimalesCampo(Tabla::CAR, "vqu1"),
            .cargasNodo = DecimalesCampo(Tabla::CANE, "carx"),
            .desplazamientos = DecimalesCampo(Tabla::DEN, "defx"),
            .reacciones = DecimalesCampo(Tabla::APOR, "reax"),
            .solicitaciones = DecimalesCampo(Tabla::SBN, "pt01")};
}

template <class M>
class InformePlano : public InformeProyecto {
public:
    // `cargas`: the load definitions (index on the load number); `cargasNodo`: the node loads;
    // `decimales`: the precision of the program's tables.
    InformePlano(TImpresora& impresora, const TextosPlano& textos, const DecimalesHoja& decimales, const M& modelo,
                 TablaTrabajo& cargas, TablaTrabajo& cargasNodo)
        : InformeProyecto(impresora, decimales), textos_(textos), modelo_(modelo), cargas_(cargas),
          cargasNodo_(cargasNodo)
    {
    }

    int32_t HipotesisModelo() const override { return modelo_.NumHipotesis; }
    void BarraMasLarga() override { MayorBarra(modelo_); }

    void ImprimeGeometria() override;
    void ImprimeCargas() override;
    void ImprimeDesplazamientos() override;
    void ImprimeSolicitaciones() override;

    void AreaDibujo(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, int32_t f,
                    int32_t fija) override;
    // Automatic drawing factors where the settings give 0: the largest value about a quarter of
    // the longest bar long.
    void FactoresCargas();
    void FactoresDiagramas();
    void DibujaEstructura(int32_t f);
    void DibujaCargas(int32_t f);
    void DibujaDiagramas();

protected:
    struct Punto {
        double x = 0, y = 0;
    };
    // Where node `nodo` is drawn in the deformed drawing of slot `Hipotesis` at factor f (the node
    // itself when f is 0).
    virtual Punto Nodo(int nodo, double f) const = 0;
    // The bar's 11 stations in the deformed drawing, and the angle its loads and hinges take.
    virtual std::array<Punto, 11> Deformada(double f, int barra, double& angulo) const = 0;
    // The spring constants of restriction r in the places of the plane frame's KX, KY and KG.
    virtual std::array<double, 3> Resortes(int r) const = 0;
    // The deformed drawing of the displacements section.
    virtual void DibujaDeformada() = 0;

    // The program's tables and factors.
    // The node's number and its coordinates; a program adds what else it keeps of a node.
    virtual ColumnasTabla ColumnasNodos() const;
    virtual ColumnasTabla ColumnasBarras() const = 0;
    virtual std::vector<ColumnaHoja> ColumnasHojaNodos() const;
    virtual std::vector<ColumnaHoja> ColumnasHojaBarras() const = 0;
    virtual FilaRestriccion Restriccion(int r) const = 0;
    virtual std::vector<CargaBarraInforme> CargasBarra(int h) = 0;
    // Unit factors of the node loads' three fields, of a node's three displacements, of a
    // restriction's three reactions and of the three tables of internal forces.
    virtual std::array<double, 3> FactoresCargaNodo() const = 0;
    virtual std::array<double, 3> FactoresDesplazamiento() const = 0;
    virtual std::array<double, 3> FactoresReaccion() const = 0;
    virtual std::array<double, 3> FactoresSolicitaciones() const = 0;
    // The sum over the restrictions of line `linea` of the reactions of hypothesis h.
    virtual double SumaReaccion(int linea, int h) const = 0;
    // Below the title of the result sections: the order of the calculation, where there is one.
    virtual void LineaOrden() = 0;
    virtual void HojaOrden(HojaWk1& hoja, int32_t fila) const = 0;
    // Tables of the displacements section beyond the displacements and the reactions.
    virtual void DetallesDesplazamientos() {}
    virtual void HojaDetallesDesplazamientos(HojaWk1&, int32_t&) {}

    void HojaGeometria(HojaWk1& hoja, int32_t& r) override;
    void HojaCargas(HojaWk1& hoja, int32_t& r) override;
    void HojaDesplazamientos(HojaWk1& hoja, int32_t& r) override;
    void HojaSolicitaciones(HojaWk1& hoja, int32_t& r) override;

    std::vector<CargaNodoInforme> CargasNodo(int h) const;
    // Each assignment of a load to a bar whose state has a factor in hypothesis h and whose load
    // is defined, in the model's order: the bar, the load's definition and the factor.
    void CargasBarraAplicadas(int h, const std::function<void(int barra, const Fila& carga, double f)>& visita);
    std::vector<Columna> ColumnasCargasBarra(const std::vector<CargaBarraInforme>& filas) const;
    std::vector<ColumnaHoja> ColumnasHojaCargasBarra(const std::vector<CargaBarraInforme>& filas) const;
    bool Once() const { return textos_.detalles && Opciones.S11; }

    // The axes icon beside the units; in the grid the X axis stands above the origin, which is
    // the Z axis seen from above.
    void EjesPlanos(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, bool grilla);
    // The loads' sign icon; the frame's names the transverse direction.
    void IconoCargas(int32_t U, bool transversal);
    // The internal forces' sign icon; the frame's shows the axial force too.
    void IconoSolicitaciones(int32_t U, bool normal);
    // The legend of the load types in a box at column 22.
    void LeyendaCargas(const std::vector<std::string>& lineas);

    // The values of a bar at end i, in the span and at end j.
    std::array<double, 3> TresValores(int grupo, int slot, int barra) const;
    // A table of internal forces: three lines per bar, or the 11 stations with `once`.
    void TablaSolicitaciones(const std::string& titulo, int grupo, double factor, bool once, int32_t umbral);
    // The three tables of internal forces, each closed, with the page tests between them.
    void TablasSolicitaciones(const std::array<std::string, 3>& titulos, const std::array<double, 3>& factores,
                              bool once);
    // The diagram pages: every hypothesis unless only the envelopes are wanted, then the envelope.
    void PaginasDiagramas(const std::vector<DiagramaSeccion>& diagramas);
    void PaginaDiagrama(const std::string& titulo, int grupo, double factor, const char* unidad);
    // The same tables in the sheet.
    void HojaTablasSolicitaciones(HojaWk1& hoja, int32_t& r, const std::array<std::string, 3>& titulos,
                                  const std::array<double, 3>& factores, bool once);

    Punto PuntoBarra(int barra, double porcentaje, double f) const;
    double AnguloCarga(int barra, bool relativa, double angu, double f) const;
    void NumeroCentrado(int numero, double x, double y);
    void NumeroDerecha(int numero, double x, double y);
    void CirculoArticulacion(double x, double y, double angulo);
    void CirculoNodo(double x, double y);
    void PuntaFlecha(double x, double y, double largo, double angulo);
    void ArcoMomento(double x, double y, double radio);
    void DibujaApoyo(int vertical, int lado, double x, double y, int codigo);
    void DibujaResortes(int lado, double x, double y, const std::array<double, 3>& k);
    void Orientacion(int nodo, int& vertical, int& lado) const;
    void CargaDistribuida(int barra, bool relativa, double lon1, double lon2, double q1, double q2, double angu,
                          double factor, double f);
    void CargaConcentrada(int barra, bool relativa, double lon1, double P, double angu, double factor, double f);
    void CargaMomento(int barra, double f, double lon1, double momento, double factor);
    void CargaNodo(double f, int nodo, double Fx, double Fy, double momento, double factor);

    const TextosPlano& textos_;
    const M& modelo_;
    TablaTrabajo& cargas_;
    TablaTrabajo& cargasNodo_;
};

} // namespace shared
