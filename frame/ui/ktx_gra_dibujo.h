#pragma once

// The drawing of the plane frame: its supports, springs, sections, loads and deformed shape on the
// plane programs' shared drawing, the value panel's titles, and the load tables of its data module.

#include "frame/core/ktx_barra.h"
#include "frame/core/ktx_base.h"
#include "output/gra_cargas.h"
#include "output/gra_dibujo_plano.h"
#include "structure/data/esquemas_portico.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace shared {
class TablaTrabajo;
}

namespace ktx {

class TDM1;

using shared::AltoPanelDosFilas;
using shared::AltoPanelUnaFila;
using shared::AnchoPanel;
using shared::CargasGrafico;
using shared::ConfiguracionGrafico;
using shared::GuardaConfiguracion;
using shared::InicioAnimacion;
using shared::LeeConfiguracion;
using shared::OpcionesGrafico;
using shared::PanelValores;
using shared::PosicionPanel;

// The load tables of the plane-frame data module.
using CargasDM1 = shared::CargasDeModulo<TDM1, TablaKtx::CAR, TablaKtx::CANE>;

// The record (1-based) of a design table (dimh, dima) that holds bar b in its field BARR; 0 when
// the bar has none (a bar of another material).
int RegistroDeBarra(shared::TablaTrabajo& tabla, int b);

class TDibujoKtx : public shared::TDibujoPlano<TKantra> {
public:
    TDibujoKtx(const TKantra& modelo, CargasGrafico& cargas);

    void EscalasDiagramas() override;

    // Symbols
    void DibujaApoyo(bool vertical, bool atras, double x, double y, int codigo);
    void DibujaResortes(bool vertical, bool atras, double x, double y, double KX, double KY, double KG);
    void DibujaSeccion(std::uint32_t color, double xi, double yi, double xj, double yj, double d, double a);
    void CargaNodo(int nodo, double FX, double FY, double M, double f) override;
    void CargaDistribuida(int barra, bool local, double l1, double l2, double q1, double q2, double angulo, double f);
    void CargaConcentrada(int barra, bool local, double l1, double q, double angulo, double f);
    void CargaMomento(int barra, double l1, double m, double f);
    // Whether the symbols of a support at node nodo are turned round: the other end of the bar
    // that meets it lies not above it (a vertical bar) or not to its right (any other); vertical
    // tells which of the two. Shared by the picture and the animation frames.
    bool BarraConAtras(int nodo, bool& vertical) const;

    // Picking by a paint-box pixel.
    int BarraCercana(int X, int Y) const override { return BarraCercanaEn(MundoX(X), MundoY(Y)); }
    int NodoCercano(int X, int Y) const override { return NodoCercanoEn(MundoX(X), MundoY(Y)); }

protected:
    void DibujaApoyos() override;
    void CargaDeBarra(int pasada, int barra, const DefinicionCarga& d, double f) override;
    std::optional<double> LadoSeccion(int barra) const override;
    void DibujaSeccionDeBarra(int barra, std::uint32_t color, double lado) override;
    void DibujaDeformada(int barra) override;
};

} // namespace ktx
