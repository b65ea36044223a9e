#pragma once

#include "frame/lang/informe.h"
#include "frame/lang/ktx_corrector.h"
#include "frame/lang/lineas.h"

#include <QColor>
#include <QMdiSubWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;
class QTextEdit;

namespace ktx {

class TFMain;
class ColoresTexto;

// The text editor `FEdt`: the MDI child in which the user writes the project text. It loads the
// text when it opens and saves it when it closes and before every check, reports the check in its
// message pane and colours the text's lines by kind.
class TFEdt : public QMdiSubWindow, public frame::InformeCorreccion {
    Q_OBJECT
public:
    explicit TFEdt(TFMain& principal);
    ~TFEdt() override;

    QPlainTextEdit* RTexto;
    QTextEdit* RHint;
    QSplitter* Sp;
    QStatusBar* SBEdt;
    QLabel* Posicion;

    QAction* AcCompilar;
    QAction *AgNodos, *AgBarras, *AgRestricciones, *AgMateriales, *AgSecciones, *AgSeccionesA, *AgAsignaM,
        *AgAsignaS, *AgCargas, *AgEstado, *AgCargasB, *AgCargasN, *AgHipotesis, *AgCalculo, *AgSismo,
        *Dimensionamiento1;
    QAction *AgUnidades, *AgNodosM, *AgBarrasM, *AgLoop, *AgVar, *AcHint, *AcOpciones;
    QMenu* PopupMenu1;

    int Linea = 1;
    int Columna = 1;
    bool Listo = false;
    bool UsaColores = true;
    bool SoloERR = true;
    QColor ClEstado = QColor(0, 0, 255);
    QColor ClTexto = QColor(0, 0, 0);
    QColor ClCome = QColor(128, 128, 128);

    // Loads the project text and the options; throws when the text cannot be read.
    void FormShow();
    // Closes without saving: the text never loaded.
    void Descarta();

    void CargaTexto(const std::string& archivo);
    // Throws when the file cannot be written.
    void GuardaTexto(const std::string& archivo);
    void LimpiaMensajes();
    void MuestraPosicion();
    // Inserts a line just above the caret's line.
    void InsertaLinea(const std::string& texto);

    void LeeOpciones();
    void GuardaOpciones();
    // The key-up of TAB: blanks up to where the next field of the line above begins.
    void RTextoKeyUp();
    // Every change of the text while ready.
    void RTextoChange();
    void AgUnidadesExecute();
    void AcOpcionesExecute();
    // The action Ctrl + `tecla` runs from inside the text control (the first of the menu's order).
    QAction* AccionDeTecla(int tecla) const;

    // Saves the text and checks it; `enCalculo` when the calculation run, which holds the busy
    // flag, asks for the check.
    void Compila(bool enCalculo);

    // The lines as the control holds them, CP1252.
    std::vector<std::string> Lineas() const;

    // frame::InformeCorreccion: the check reports here.
    void Inicia(const std::string& titulo) override;
    void MuestraPaso(const std::string& texto) override;
    void Termina() override;
    void AgregaMensaje(const std::string& texto, const frame::EstiloMensaje& estilo) override;
    void ReemplazaUltimoMensaje(const std::string& texto, const frame::EstiloMensaje& estilo) override;
    void ColoreaLinea(std::size_t linea, frame::ClaseLinea clase, std::size_t comentario) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose(QCloseEvent* event);
    void Corregir(bool enCalculo);
    void AcHintExecute();
    void RTextoSelectionChange();
    void CreaAcciones();
    QAction* Accion(QMenu* menu, const char* caption, const char* hint, int tecla, std::function<void()> efecto);
    QAction* Plantilla(QMenu* menu, const char* caption, const char* hint, int tecla, std::vector<std::string> lineas);
    // Shows a template dialog modally and frees it, the hourglass while it is made.
    template <class Dialogo, class... Args> void MuestraDialogo(Args&&... args);

    TFMain& principal_;
    Corrector corrector_;
    ColoresTexto* colores_;
    bool cargado_ = false;
    bool corrigiendo_ = false;
    int posicionAntes_ = 0;
    int mensajes_ = 0;
    int anchoHint_ = 200;
    std::map<int, QAction*> teclas_;
};

// The one editor window of the program; nullptr while it is closed.
extern TFEdt* FEdt;

} // namespace ktx
