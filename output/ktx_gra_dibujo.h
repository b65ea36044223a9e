#pragma once

// The drawing of the plane frame: its settings, the scales of loads and diagrams, the symbols,
// the two paint passes (structure and loads; diagrams and deformed shape), the nearest node and
// bar of a pixel and the texts of the value panel. Everything draws on an abstract canvas, so the
// window, the clipboard picture and the tests share it.

#include "frame/calc/kt_barra.h"
#include "frame/model/kantra.h"
#include "frame/model/model_tables.h"
#include "output/gra_vista.h"
#include "platform/core/canvas.h"
#include "platform/core/ini_file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace frame {
class TablaTrabajo;
}

namespace ktx {

class TDM1;

// Section GRA of the program's settings file.
struct ConfiguracionGrafico {
    int Top = 50, Left = 30, Height = 400, Width = 600;
    std::string FontN = "Small Fonts";
    int FontS = 6;
    std::uint32_t FontC = platform::clBlack;
};

// Reads the section; sets EscalaD and EscalaE. Values outside what the scale spin edits take are
// replaced as their change handlers replace them, so the drawing never starts with a zero scale.
ConfiguracionGrafico LeeConfiguracion(const platform::IniFile& ini);
// Writes the section; the bounds only when `conLimites` (a window neither minimised nor maximised).
void GuardaConfiguracion(platform::IniFile& ini, const ConfiguracionGrafico& c, bool conLimites);

// What the drawing reads of the data module's load tables.
class CargasGrafico {
public:
    virtual ~CargasGrafico() = default;
    // The load definition of that number, looked up through the table's index.
    virtual std::optional<DefinicionCarga> BuscaCarga(int numero) = 0;
    // Every load definition, in table order.
    virtual void RecorreDefiniciones(const std::function<void(const DefinicionCarga&)>& visita) = 0;
    // Every node load of every load state, with the table's views held still meanwhile.
    virtual void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) = 0;
};

// The load tables of the plane-frame data module.
class CargasDM1 : public CargasGrafico {
public:
    explicit CargasDM1(TDM1& dm) : dm_(dm) {}
    std::optional<DefinicionCarga> BuscaCarga(int numero) override;
    void RecorreDefiniciones(const std::function<void(const DefinicionCarga&)>& visita) override;
    void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) override;

private:
    TDM1& dm_;
};

// The record (1-based) of a design table (dimh, dima) that holds bar b in its field BARR; 0 when
// the bar has none (a bar of another material).
int RegistroDeBarra(frame::TablaTrabajo& tabla, int b);

// The check marks of the window's display actions.
struct OpcionesGrafico {
    bool Nodos = false;
    bool Barras = false;
    bool Secciones = false;
    bool CargasB = false;
    bool CargasN = false;
    bool Deformada = false;
    bool Momentos = false;
    bool Normal = false;
    bool Corte = false;
    bool Giros = false;

    bool AlgunDiagrama() const { return Momentos || Normal || Corte || Giros; }
};

// The texts of the value panel for a picked bar or support.
struct PanelValores {
    std::string Lb, Ll;
    std::string LDi, LDm, LDj;
    std::string Li1, Lm1, Lj1, lu1;
    std::string Li2, Lm2, Lj2, lu2;
    bool DosFilas = false;
    bool Horizontal = true; // placed centred above the anchor; else beside it
};

// Heights of the value panel with one and with two rows, and its width.
inline constexpr int AltoPanelUnaFila = 55;
inline constexpr int AltoPanelDosFilas = 71;
inline constexpr int AnchoPanel = 162;

// Top left corner of the panel for an anchor point (screen coordinates less the scroll positions).
platform::TPoint PosicionPanel(bool horizontal, int ax, int ay, int ancho, int alto);

// The world window, amplitude and choices the animation starts from.
struct InicioAnimacion {
    double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    int Amplitud = 0;
    int Hipotesis = 0;
    float Zoom = 1;
    bool CargasNodo = false;
    bool CargasBarra = false;
};

class TDibujoKtx {
public:
    TDibujoKtx(const TKantra& modelo, CargasGrafico& cargas);

    frame::TVistaGrafico Vista;
    ConfiguracionGrafico Config;
    OpcionesGrafico Opciones;
    // The hypothesis shown: 1..n, n + 1 the envelope (slots n + 1 and n + 2).
    int Hipotesis = 1;
    bool Envolvente = false;
    // Size of the surface drawn on (the paint box or the picture).
    int AnchoLienzo = 0, AltoLienzo = 0;
    platform::TCanvas* Lienzo = nullptr;

    double LargoMedio = 0;
    double EscalaCargaBarra = 0, EscalaCargaNodo = 0;
    double MaximoCarga = 0;
    double FactorMomento = 0, FactorNormal = 0, FactorCorte = 0, FactorGiro = 0;

    // View
    void CalculaExtremos();
    bool CambioExtremos() const;
    void ReiniciaVista();
    void PreparaLienzo();
    void EscalasCargas();
    void EscalasDiagramas();
    void EscalaAjuste();
    int PixelX(double x) const { return Vista.PixelX(x); }
    int PixelY(double y) const { return Vista.PixelY(y); }
    double MundoX(int px) const { return Vista.MundoX(px); }
    double MundoY(int py) const { return Vista.MundoY(py); }

    // Symbols
    void Linea(double x1, double y1, double x2, double y2);
    void PuntaFlecha(double x, double y, double L, double a);
    void Arco(double x, double y, double r);
    void DibujaApoyo(bool vertical, bool atras, double x, double y, int codigo);
    void DibujaResortes(bool vertical, bool atras, double x, double y, double KX, double KY, double KG);
    void DibujaNodo(bool articulado, double x, double y);
    void DibujaRotula(double x, double y, double a);
    void NumeroNodo(int numero, double x, double y);
    void DibujaSeccion(std::uint32_t color, double xi, double yi, double xj, double yj, double d, double a);
    void CargaNodo(int nodo, double FX, double FY, double M, double f);
    void CargaDistribuida(int barra, bool local, double l1, double l2, double q1, double q2, double angulo, double f);
    void CargaConcentrada(int barra, bool local, double l1, double q, double angulo, double f);
    void CargaMomento(int barra, double l1, double m, double f);

    // Paint passes; the second only for a calculated project.
    void DibujaEstructura();
    void DibujaResultados();

    // Picking by a paint-box pixel.
    int BarraCercana(int X, int Y) const;
    int NodoCercano(int X, int Y) const;
    // The value panel for a click at (X, Y); nothing when neither a bar (with a diagram on) nor a
    // support is picked.
    std::optional<PanelValores> ValoresEn(int X, int Y) const;
    // The animation's inputs for the part of the drawing visible in a scroll box at those scroll
    // positions and of that size.
    InicioAnimacion Animacion(int posH, int posV, int anchoScroll, int altoScroll) const;

private:
    platform::TCanvas& C() const { return *Lienzo; }
    void Poligono(const std::vector<platform::TPoint>& puntos);
    void LineaPx(int x1, int y1, int x2, int y2);
    void PuntoDeBarra(int barra, double porcentaje, double& x, double& y) const;
    double FactorEstado(int estado) const;
    void DibujaApoyos();
    void DibujaCargasBarras();
    void DibujaCargasNodos();
    void DibujaBarras();
    void DibujaNodos();
    void DibujaCurva(int barra, int grupo, int slot, double factor);
    void DibujaDeformada(int barra);
    bool BarraConAtras(int nodo, bool& vertical) const;

    const TKantra& m_;
    CargasGrafico& cargas_;
};

} // namespace ktx
