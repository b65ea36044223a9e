#pragma once

// The drawing window "Gráfico" of the plane frame: the structure, the loads of a hypothesis, the
// diagrams and the deformed shape, with zoom, picking of nodes and bars, the value panel, the
// animation launch and the copy to the clipboard. It needs no main window: whoever opens it gives
// it the model, the load tables, the value panel and what to do with a picked node or bar.

#include "output/ktx_gra_d.h"
#include "output/ktx_gra_dibujo.h"

#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QScrollArea;
class QSpinBox;
class QMenu;

namespace ktx {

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

class TFGra : public QWidget {
    Q_OBJECT
public:
    TFGra(const TKantra& modelo, CargasGrafico& cargas, TFGraD& panel, EnlacesGrafico enlaces,
          QWidget* parent = nullptr);

    TDibujoKtx Dibujo;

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
    void AcAnimaExecute();
    void AcCopiaClipExecute();

    QWidget* PB;
    QScrollArea* SB;
    QComboBox* CBEstado;
    QSpinBox* SEEscE;
    QSpinBox* SEEscD;
    QAction *AcZoomMas, *AcZoomMen, *AcZoomR, *AcNodos, *AcBarras, *AcSec, *AcCargasB, *AcCargasN, *AcDef, *AcMom,
        *AcNor, *AcCor, *AcGir, *AcAnima, *AcCopiaClip;
    QMenu* PopupMenu1;

protected:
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
    QAction* Accion(const char* caption, const char* hint, const QKeySequence& atajo, bool marcable);
    void Invalida();

    const TKantra& m_;
    TFGraD& panel_;
    EnlacesGrafico enlaces_;
    QActionGroup* grupoResultados_;
    bool mostrado_ = false;
    bool repintaAlActualizar_ = true;
};

} // namespace ktx
