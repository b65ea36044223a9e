#pragma once

// What the drawings of the three programs share: the settings of section GRA, the check marks of
// the display actions, the texts of the value panel, what the animation starts from, the load
// tables of the plane programs, and the drawing as far as it does not depend on the kind of
// structure: the view and its fit, the canvas, lines, arrow heads, arcs, node marks, hinges and
// numbers, and the 3-D view point with its projection. Everything draws on an abstract canvas, so
// the windows, the clipboard picture, the animation frames and the tests share it.

#include "output/gra_vista.h"
#include "platform/core/canvas.h"
#include "platform/core/ini_file.h"
#include "structure/calc/tablas_calculo.h"
#include "structure/model/model_tables.h"
#include "structure/util/proyeccion3d.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shared {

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

// What the drawings of the plane programs read of their data module's load tables.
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

// The check marks of the window's display actions (each program has its own share of them).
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
    bool TresD = false;       // the 3-D view instead of the plan
    bool NodosPlanos = false; // what the truss adds to hold its planar nodes

    bool AlgunDiagrama() const { return Momentos || Normal || Corte || Giros; }
};

// Told in place of a diagram whose values the project does not keep (a reopened project's
// rotations): they are there once it is checked and calculated again (a calculated project is
// calculated again only once checked).
inline constexpr const char* AvisoDiagramaSinValores =
    "Este diagrama no est\xE1 guardado en el proyecto: se ve despu\xE9s de Corregir y Calcular (F11)";

// The texts of the value panel for a picked bar or support.
struct PanelValores {
    std::string Lb, Ll;
    std::string LDi, LDm, LDj;
    std::string Li1, Lm1, Lj1, lu1;
    std::string Li2, Lm2, Lj2, lu2;
    // Shown in place of the titles and values when the bar's diagram has none to show.
    std::string Aviso;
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
    // The window's 3-D view, which the frames keep (grid and truss).
    Proyeccion3D Vista3D;
    // The truss's bars coloured by axial force.
    bool ColoresAxil = false;
};

// The box the view-point dialog shows: axes as long as the model, a box 1 / 1.2 of them.
struct CajaVistaPrevia {
    double X = 0, Y = 0, Z = 0;
    double AltoTapa = 0;     // height of the box's top face
    double AireVertical = 1; // the vertical fit leaves the height divided by this
};

class TDibujoGrafico {
public:
    TDibujoGrafico() = default;
    TDibujoGrafico(const TDibujoGrafico&) = delete;
    TDibujoGrafico& operator=(const TDibujoGrafico&) = delete;
    virtual ~TDibujoGrafico() = default;

    TVistaGrafico Vista;
    ConfiguracionGrafico Config;
    OpcionesGrafico Opciones;
    // The result slot shown: 1..n a hypothesis, n + 1 the envelope (slots n + 1 and n + 2).
    int Hipotesis = 1;
    bool Envolvente = false;
    // Size of the surface drawn on (the paint box or the picture).
    int AnchoLienzo = 0, AltoLienzo = 0;
    platform::TCanvas* Lienzo = nullptr;

    double LargoMedio = 0;
    double EscalaCargaBarra = 0, EscalaCargaNodo = 0;
    double MaximoCarga = 0;

    // The eye of the 3-D view (it looks at the origin) and the cosines taken from it.
    Punto3D PuntoDeVista = PuntoVistaInicial;
    Proyeccion3D Vista3D;

    // What the window asks of every program's drawing.
    virtual int NumHipotesis() const = 0;
    virtual void CalculaExtremos() = 0;
    virtual bool CambioExtremos() const = 0;
    // The cosines, the extents, zoom 1 and the view centre in the middle.
    virtual void ReiniciaVista();
    virtual void DibujaEstructura() = 0;
    virtual void DibujaResultados() = 0;
    // Picking by a paint-box pixel.
    virtual int BarraCercana(int X, int Y) const = 0;
    virtual int NodoCercano(int X, int Y) const = 0;
    // The value panel for a click at (X, Y); nothing when the click picks nothing to show.
    virtual std::optional<PanelValores> ValoresEn(int X, int Y) const = 0;
    // The bar a press at (X, Y) marks on the drawing while the button is held (0: none), and its
    // mark, drawn over the passes.
    virtual int BarraMarcada(int, int) const { return 0; }
    virtual void MarcaBarra(int) {}
    // The bar a release at (X, Y) selects in the other windows, `marcada` the one the press marked.
    virtual int BarraElegida(int X, int Y, int) const { return BarraCercana(X, Y); }
    // The animation's inputs for the part of the drawing visible in a scroll box at those scroll
    // positions and of that size.
    virtual InicioAnimacion Animacion(int posH, int posV, int anchoScroll, int altoScroll) const;
    // The box of the view-point dialog.
    virtual CajaVistaPrevia CajaVista3D() const { return {}; }
    // What the colours of the last passes mean, one coloured text per line; empty while the
    // drawing has no colour that needs telling apart.
    virtual std::vector<std::pair<platform::TColor, std::string>> Leyenda() const { return {}; }

    void FijaVista3D() { Vista3D.FijaVista3D(PuntoDeVista); }
    // The drawing point of a model point: projected in the 3-D view, (x, y) in the plan.
    void Proyecta3D(double x, double y, double z, double& sx, double& sy) const;
    void Linea3D(double x1, double y1, double z1, double x2, double y2, double z2);
    // The pixel of a model point's drawing point, and the polyline through such pixels.
    platform::TPoint Pixel(const Punto3D& p) const;
    void Trazo(const std::vector<Punto3D>& puntos);

    int PixelX(double x) const { return Vista.PixelX(x); }
    int PixelY(double y) const { return Vista.PixelY(y); }
    double MundoX(int px) const { return Vista.MundoX(px); }
    double MundoY(int py) const { return Vista.MundoY(py); }

    void PreparaLienzo();
    // Symbols in drawing coordinates.
    void Linea(double x1, double y1, double x2, double y2);
    void PuntaFlecha(double x, double y, double L, double a);
    void Arco(double x, double y, double r);
    void DibujaNodo(bool articulado, double x, double y);
    void DibujaRotula(double x, double y, double a);
    void NumeroNodo(int numero, double x, double y);

protected:
    platform::TCanvas& C() const { return *Lienzo; }
    void LineaPx(int x1, int y1, int x2, int y2);
    void Poligono(const std::vector<platform::TPoint>& puntos);
    // The fit's margin: a load as long as the largest, drawn at its scale; that is one mean bar
    // length when the scale came from the mean and the scale setting has not changed since.
    static double MargenDeCargas(double escala, double maximo);
};

} // namespace shared
