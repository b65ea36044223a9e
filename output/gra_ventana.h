#pragma once

// The drawing window "Gráfico" as every program has it: the paint box in a scroll box, the tool
// bar and pop-up menu of display actions, the hypothesis list and the two scale spin edits, zoom
// and scroll, the settings of section GRA, the value panel while the mouse button is held, the
// selection of the picked node and bar in the other windows, the animation launch, the copy to the
// clipboard, and in the 3-D programs the view toggle and the view-point dialog. Which actions a
// program has, with their captions and places, is its design; what is drawn is its drawing. The
// window needs no main window: whoever opens it gives it the drawing, the value panel and what to
// do with a picked node or bar.

#include "output/gra_dibujo.h"
#include "output/gra_panel.h"

#include <QWidget>

#include <functional>
#include <utility>
#include <variant>
#include <vector>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QMenu;

namespace shared {

class TFVal3D;

// What the window asks of the rest of the program.
struct EnlacesGrafico {
    // A click picked this node (index): an open nodes window moves to it and filters its results.
    std::function<void(int nodo)> NodoElegido;
    // A click picked this bar (index): the open bars window and dimensioning windows move to it.
    std::function<void(int barra)> BarraElegida;
    // "&Animación" with the deformed shape drawn: the animation dialog, shown modally.
    std::function<void(const InicioAnimacion&)> Anima;
    // The window closes: the main window unchecks its action and forgets the window.
    std::function<void()> AlCerrar;
};

// The window's actions; each program has its share of them.
enum class AccionGrafico {
    Ac3d,
    AcVal3D,
    AcZoomMas,
    AcZoomMen,
    AcZoomR,
    AcNodos,
    AcBarras,
    AcNodosP,
    AcSec,
    AcCargasB,
    AcCargasN,
    AcDef,
    AcMom,
    AcNor,
    AcCor,
    AcGir,
    AcAnima,
    AcCopiaClip,
};

struct DefinicionAccion {
    AccionGrafico Id;
    const char* Caption;
    const char* Hint;
    const char* Atajo; // empty: none
    bool Marcable;
};

// The tool bar's and the menu's other entries.
enum class ControlGrafico { Separador, CBEstado, SEEscE, SEEscD };
using ElementoGrafico = std::variant<AccionGrafico, ControlGrafico>;

struct DisenoGrafico {
    // In the order of the action list: of two actions with one shortcut the first takes it.
    std::vector<DefinicionAccion> Acciones;
    std::vector<ElementoGrafico> BarraHerramientas;
    std::vector<ElementoGrafico> Menu;
    // The result buttons of which at most one is down.
    std::vector<AccionGrafico> Exclusivas;
    float ZoomMaximo = 10;
    // Told when the animation is asked for without what it animates (the deformed shape, and in
    // a program with a 3-D view that view as well).
    const char* MensajeAnimacion = "";
};

// The design of the plane programs' windows: the frame's actions with the program's captions of
// the three diagrams of moment, normal force (or torsion) and shear, and in front of them, when
// the program has a 3-D view, its toggle and its view-point dialog.
DisenoGrafico DisenoPlano(const DefinicionAccion& momento, const DefinicionAccion& normal,
                          const DefinicionAccion& corte, bool tresD, const char* mensajeAnimacion);

class TFGraBase : public QWidget {
    Q_OBJECT
public:
    // `dibujo` is kept by reference and first used when the window shows.
    TFGraBase(TDibujoGrafico& dibujo, TFGraD& panel, EnlacesGrafico enlaces, const DisenoGrafico& diseno,
              QWidget* parent = nullptr);

    // Caption, hypothesis list and actions after a change of the project (every activation).
    void ActualizaEstado();
    void AplicaZoom();
    void ReiniciaVista();
    // Both passes into an SVG picture of the paint box's size, put on the clipboard.
    void CopiaMetafile();

    // Event handlers, as the tool bar, the menu and the mouse call them.
    void PBPaint(platform::TCanvas& lienzo);
    void PBMouseDown(Qt::MouseButton boton, int X, int Y);
    void PBMouseUp(int X, int Y);
    void CBEstadoChange();
    void SEEscDChange();
    void SEEscEChange();
    void AcZoomMasExecute();
    void AcZoomMenExecute();
    void AcZoomRExecute();
    void Ac3dExecute();
    void AcVal3DExecute();
    void AcAnimaExecute();
    void AcCopiaClipExecute();

    // The modal run of the view-point dialog; tests replace it.
    std::function<void(TFVal3D&)> MuestraVal3D;

    // The size the window is stored with: arranging the windows gives it that size, never the
    // width of the whole tool bar.
    QSize sizeHint() const override;

    QWidget* PB;
    QScrollArea* SB;
    // The drawing's legend, over the top left corner of the visible part; hidden when it has none.
    QLabel* LLeyenda;
    QComboBox* CBEstado;
    QSpinBox* SEEscE;
    QSpinBox* SEEscD;
    // The actions of the program's design; nil for the others.
    QAction *Ac3d = nullptr, *AcVal3D = nullptr, *AcZoomMas = nullptr, *AcZoomMen = nullptr, *AcZoomR = nullptr,
            *AcNodos = nullptr, *AcBarras = nullptr, *AcNodosP = nullptr, *AcSec = nullptr, *AcCargasB = nullptr,
            *AcCargasN = nullptr, *AcDef = nullptr, *AcMom = nullptr, *AcNor = nullptr, *AcCor = nullptr,
            *AcGir = nullptr, *AcAnima = nullptr, *AcCopiaClip = nullptr;
    QMenu* PopupMenu1;

protected:
    // What "&Animación" opens when the opener gave no link for it.
    void AnimacionPorOmision(std::function<void(const InicioAnimacion&)> anima);

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* e) override;

private:
    void FormShow();
    void FormActivate();
    void FormClose();
    void SBResize();
    void LeeOpciones();
    void MuestraLeyenda();
    QAction*& Ranura(AccionGrafico id);
    void CreaAcciones();
    void Invalida();
    // Those of the actions that the program has.
    std::vector<QAction*> Existentes(std::initializer_list<QAction*> acciones) const;

    TDibujoGrafico& dibujo_;
    TFGraD& panel_;
    EnlacesGrafico enlaces_;
    const DisenoGrafico& diseno_;
    QActionGroup* grupoResultados_ = nullptr;
    // The bar the press marked while the button is held.
    int marcada_ = 0;
    bool mostrado_ = false;
    bool repintaAlActualizar_ = true;
};

// The window of a program whose drawing D reads the load tables L of its data module: both made
// from the model and the data module the window is opened over.
template <class D, class L>
class TFGraDe : public TFGraBase {
public:
    template <class M, class DM>
    TFGraDe(const M& modelo, DM& dm, TFGraD& panel, EnlacesGrafico enlaces, const DisenoGrafico& diseno,
            QWidget* parent)
        : TFGraBase(Dibujo, panel, std::move(enlaces), diseno, parent), Cargas(dm), Dibujo(modelo, Cargas)
    {
    }

    L Cargas;
    D Dibujo;
};

} // namespace shared
