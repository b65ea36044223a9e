#pragma once

#include "desktop/aplicacion.h"
#include "desktop/panel_informe.h"
#include "desktop/plantillas.h"
#include "platform/core/ui_services.h"
#include "structure/lang/corrector.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "structure/util/ocupado.h"

#include <QColor>
#include <QMdiSubWindow>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStatusBar;

namespace shared {

class TFEdt;
class ColoresTexto;

// An action of the editor's popup menu: a template that inserts its lines just above the caret's
// line, or an effect (a dialog, an editor command); with neither, the action is there, disabled.
// `tecla` is the letter of its Ctrl key (0: none); where two actions share a key, the first in
// the list runs.
struct EntradaEditor {
    std::string nombre;  // the action's name ("AgNodos")
    std::string submenu; // empty: the popup menu itself
    std::string caption;
    std::string hint;
    int tecla = 0;
    std::vector<std::string> lineas;
    std::function<void(TFEdt&)> efecto;
    bool separador = false; // a separator before it
};

// The program's part of the editor: its template actions (after "&Corregir"), and what its options
// keep besides the editor's own.
struct DescripcionEditor {
    std::vector<EntradaEditor> entradas;
    std::function<void()> LeeOpciones;
    std::function<void()> GuardaOpciones;
};

// The entries the three programs share in the submenu "O&tros": units, removals, LOOP, variables,
// then the message pane and the options.
std::vector<EntradaEditor> EntradasOtros();
// The templates that read alike in the three languages: "AgAsignaM", "AgAsignaS", "AgEstado" and
// "AgHipotesis", in the popup menu itself.
EntradaEditor EntradaComun(const std::string& nombre);

// What the text editor needs of the main window it belongs to.
class PrincipalDelEditor {
public:
    virtual ~PrincipalDelEditor() = default;

    // The check of the program's text into its model.
    virtual std::unique_ptr<Corrector> CreaCorrector() = 0;
    // The program's template actions.
    virtual const DescripcionEditor& Plantillas() const = 0;
    // The open project is only shown: its text is never saved.
    virtual bool ProyectoSoloLectura() const = 0;
    // Whether a calculation run is under way (it reads the text).
    virtual bool Calculando() const = 0;
    // The window's busy flag, which a check holds while it runs.
    virtual Ocupado& Ocupacion() = 0;
    // The status bar and the windows show the project's state, stored when it can be.
    virtual void MuestraEstado() = 0;
    // The same after an action failed.
    virtual void MuestraEstadoTrasFalla() = 0;
    // The editor has closed.
    virtual void EditorCerrado() = 0;
    // Opens the project when its last opening failed; raises, in the user's words, when it still
    // cannot be opened.
    virtual void AseguraProyecto() = 0;
    // The program is ending: the editor closes with the main window.
    virtual bool Saliendo() const = 0;
};

// The text editor `FEdt`: the MDI child in which the user writes the project text. It loads the
// text when it opens and saves it when it closes and before every check, reports the check in its
// message pane and colours the text's lines by kind.
class TFEdt : public QMdiSubWindow, public InformeCorreccion {
    Q_OBJECT
public:
    explicit TFEdt(PrincipalDelEditor& principal);
    ~TFEdt() override;

    QPlainTextEdit* RTexto;
    // The message pane lays out only the report lines it shows, as they come into sight: a report
    // of thousands of lines is written without measuring or shaping each of them.
    PanelInforme* RHint;
    QSplitter* Sp;
    QStatusBar* SBEdt;
    QLabel* Posicion;

    // The actions of the three programs' editors by their names; null where this program has none.
    QAction *AcCompilar = nullptr, *AgNodos = nullptr, *AgBarras = nullptr, *AgRestricciones = nullptr,
            *AgMateriales = nullptr, *AgSecciones = nullptr, *AgSeccionesA = nullptr, *AgAsignaM = nullptr,
            *AgAsignaS = nullptr, *AgCargas = nullptr, *AgEstado = nullptr, *AgPesoP = nullptr, *AgCargasB = nullptr,
            *AgCargasN = nullptr, *AgHipotesis = nullptr, *AgCalculo = nullptr, *AgPDelta = nullptr, *AgSismo = nullptr,
            *Dimensionamiento1 = nullptr, *AgDim = nullptr, *AgUniones = nullptr, *AgHipotesisD = nullptr,
            *AgGNodos = nullptr, *AgGBarras = nullptr;
    QAction *AgUnidades = nullptr, *AgNodosM = nullptr, *AgBarrasM = nullptr, *AgLoop = nullptr, *AgVar = nullptr,
            *AcHint = nullptr, *AcOpciones = nullptr;
    QMenu* PopupMenu1;
    // The action of that name; nullptr when the program has none.
    QAction* Accion(const std::string& nombre) const;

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
    // InsertaLinea for the item dialogs.
    InsertaTexto Inserta();

    void LeeOpciones();
    void GuardaOpciones();
    // The key-up of TAB: blanks up to where the next field of the line above begins.
    void RTextoKeyUp();
    // Every change of the text while ready.
    void RTextoChange();
    void AgUnidadesExecute();
    void AcHintExecute();
    void AcOpcionesExecute();
    // F8: the caret goes to the next line the last check found in error, from the top after the
    // last one, and the message pane shows its report line. False when the check found none.
    bool SiguienteError();
    // A double-click on a report line in error: the caret goes to the line it is about.
    bool IrAError(int mensaje);
    // The action Ctrl + `tecla` runs from inside the text control (the first of the menu's order).
    QAction* AccionDeTecla(int tecla) const;

    // Shows a dialog modally, the editor its parent, and frees it.
    template <class Dialogo, class... Args> void MuestraDialogo(Args&&... args)
    {
        MuestraModal<Dialogo>(this, std::forward<Args>(args)...);
    }

    // Saves the text and checks it; `enCalculo` when the calculation run, which holds the busy
    // flag, asks for the check.
    void Compila(bool enCalculo);

    // The lines as the control holds them, CP1252.
    std::vector<std::string> Lineas() const;

    // InformeCorreccion: the check reports here.
    void Inicia(const std::string& titulo) override;
    void MuestraPaso(const std::string& texto) override;
    void Termina() override;
    void AgregaMensaje(const std::string& texto, const EstiloMensaje& estilo) override;
    void ReemplazaUltimoMensaje(const std::string& texto, const EstiloMensaje& estilo) override;
    void ColoreaLinea(std::size_t linea, ClaseLinea clase, std::size_t comentario) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormClose(QCloseEvent* event);
    // Saves the text as the window closes; whether it may close. Closing alone, a text that cannot
    // be saved raises, the window staying open with the text; closing with the program, the user
    // is asked whether to leave without saving it, and "No" (the default) keeps the window open.
    bool GuardaAlCerrar();
    // Checks `lineas`, the text the control holds (the check hides the control meanwhile).
    void Corregir(bool enCalculo, const FuenteLineas& lineas);
    // Saves the lines taken from the control; throws when the file cannot be written.
    void GuardaLineas(const std::string& archivo, const std::vector<std::string>& lineas);
    void RTextoSelectionChange();
    void CreaAcciones();
    QAction* AgregaAccion(QMenu* menu, const EntradaEditor& entrada);
    // Puts the caret at the start of text line `linea` (1-based) and shows report line `mensaje`.
    void MuestraError(std::size_t linea, int mensaje);
    // Gives the message pane shown its width (AnchoMensajes), which the splitter forgets while the
    // pane is hidden. Whether the width changed.
    bool AjustaAnchoMensajes();
    // Shows the report where it opens: at its first error, else at its top.
    void AbreInforme();
    // The message pane's width: the one the options give ("Hintwidth", or the splitter dragged),
    // unless the window is narrower than that and 100 more, then half the window. A report line
    // longer than the pane shows is read by scrolling the pane.
    int AnchoMensajes() const;
    // Shows the message pane hidden until now, laid out at its width before the report fills it.
    void MuestraPanelMensajes();
    // Shows the report of the check that ends: a report the pane already shows stays as the user
    // left it, scrolled and selected.
    void CierraLoteMensajes();
    // Paints again the lines in sight that the check gave another colour; the others are painted
    // as they come into sight.
    void Recolorea();
    // Paints the lines in sight whose colour changed since they were painted.
    void PintaVisibles();
    // The block of text line `linea` (from 0) that a check colours.
    QTextBlock BloqueAColorear(std::size_t linea);

    PrincipalDelEditor& principal_;
    std::unique_ptr<Corrector> corrector_;
    DescripcionEditor descripcion_;
    ColoresTexto* colores_;
    bool cargado_ = false;
    bool corrigiendo_ = false;
    // The check coloured lines; the options changed the colours since the text was last painted.
    bool coloreada_ = false;
    bool coloresCambiados_ = false;
    // Painting lines in sight: the control reports it as a change of its text, which it is not.
    bool pintando_ = false;
    int posicionAntes_ = 0;
    // The block the running check last coloured, and its line: a check colours its lines in
    // order, and finding each in a text of thousands of lines would cost more than colouring it.
    QTextBlock bloqueColoreado_;
    std::size_t lineaColoreada_ = 0;
    // The report of the check running: the pane takes it when the check ends.
    std::optional<std::vector<LineaMensaje>> informe_;
    // Per report line of the pane, the text line it finds in error.
    std::vector<std::optional<std::size_t>> lineasError_;
    // The pane's width as the user set it ("Hintwidth", or the splitter dragged): what the options
    // keep.
    int anchoHint_ = 200;
    std::map<int, QAction*> teclas_;
    std::map<std::string, QAction*> acciones_;
};

// The one editor window of the program; nullptr while it is closed.
extern TFEdt* FEdt;

} // namespace shared
