#pragma once

// The project report of the space truss: its four sections (geometry, node loads, displacements
// and reactions, axial forces) on the page layer, the same tables as worksheet cells, the truss
// as DXF drawings, and the printed drawings in the parallel projection from the fixed view point
// of the print, the axial forces in colour classes.

#include "output/informe_proyecto.h"
#include "structure/data/tabla.h"
#include "structure/util/proyeccion3d.h"
#include "truss/core/zmx_base.h"
#include "truss/core/zmx_simbolos.h"
#include "truss/core/zmx_vista.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zmx {

class InformeZmx : public shared::InformeProyecto {
public:
    // `cargasNodo`: the node loads of every load state (CANE).
    InformeZmx(shared::TImpresora& impresora, const TKantra& modelo, shared::TablaTrabajo& cargasNodo);

    int32_t HipotesisModelo() const override { return modelo_.NumHipotesis; }
    // The print's symbols are larger than the frame's: support 30 per mille of the window.
    void ValoresIniciales() override;
    // Every bar counts, also those added for planar nodes.
    void BarraMasLarga() override { MayorBarra(modelo_); }

    void ImprimeGeometria() override;
    void ImprimeCargas() override;
    void ImprimeDesplazamientos() override;
    void ImprimeSolicitaciones() override;

    // The fixed view of the print, whatever the drawing window shows.
    void FijaVista3D();
    // Fits the projected truss (its nodes displaced by k times the slot's displacements when k is
    // not 0) into the block of cells at a scale 1:n.
    void AreaDibujo(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2, int32_t k,
                    int32_t fija) override;
    // Automatic factors where the settings give 0: the largest node load (axial force) about a
    // quarter of the longest bar long.
    void FactoresCargas();
    void FactoresDiagramas();
    // The painter's order of the bars of the project text from the print's view point.
    void OrdenaBarras();
    // The axial-force colour classes of the envelope.
    void ClasesAxil();
    // Only the bars, nodes and restraints of the project text are drawn, never the planar nodes'.
    void DibujaEstructura(int32_t k);
    void DibujaCargas(int32_t k);
    void DibujaDiagramas(int32_t k);

    // For the DXF export: reads the options; without the geometry or the displacements section
    // says so and gives false.
    bool PreparaDxf(const shared::OpcionesImpresion& opciones);
    // The geometry's file under the chosen name and, for a calculated project, one file per
    // hypothesis beside it displaced by the deformation factor.
    void ExportaDxf(const std::string& elegido);
    // The file of hypothesis h: the chosen name without its extension, "_", h and ".DXF".
    static std::string ArchivoDxfHipotesis(const std::string& elegido, int h);

    const shared::Proyeccion3D& Vista() const { return vista_; }
    const zmx::ClasesAxil& Clases() const { return clases_; }

protected:
    void HojaGeometria(shared::HojaWk1& hoja, int32_t& r) override;
    void HojaCargas(shared::HojaWk1& hoja, int32_t& r) override;
    void HojaDesplazamientos(shared::HojaWk1& hoja, int32_t& r) override;
    void HojaSolicitaciones(shared::HojaWk1& hoja, int32_t& r) override;

private:
    std::vector<shared::Columna> ColumnasNodos() const;
    std::vector<shared::Columna> ColumnasBarras() const;
    shared::FilaRestriccion Restriccion(int r) const;
    std::vector<shared::CargaNodoInforme> CargasNodo(int h) const;
    double SumaReaccion(int linea, int h) const;
    // The axes icon beside the units.
    void Ejes(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2);
    // A diagram of the axial forces with its colour legend.
    void BloqueNormal(const std::string& titulo);
    void LeyendaColores();

    shared::Punto3D Posicion(int nodo, int32_t k) const;
    void Linea3D(const shared::Punto3D& a, const shared::Punto3D& b);
    void Segmentos(const std::vector<Segmento3D>& segmentos);
    void DibujaApoyos(int32_t k);

    const TKantra& modelo_;
    shared::TablaTrabajo& cargasNodo_;
    shared::Proyeccion3D vista_;
    std::vector<int> orden_;
    zmx::ClasesAxil clases_;
};

} // namespace zmx
