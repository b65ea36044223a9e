#pragma once

// What the steel dimensioning windows of the programs share: the layout-keeping grid of the
// steel table with the failing bars painted, the current bar's profile picture and verdicts, the
// profile of a bar or of a section changed by hand or chosen automatically, the navigator, the
// report button, the edits of the current bar (leaving one checks the bar again; the arrow keys
// move to the neighbouring bar without checking), and closing. The program's window lays out its
// panel and says how a bar is checked.

#include "design/steel/eleccion_perfiles.h"
#include "design/ui/acero_ui.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_navigator.h"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace shared {

class TFDimAcero : public QWidget {
    Q_OBJECT
public:
    // The verdict fields of the table with their captions.
    struct Rotulo {
        const char* campo;
        const char* texto;
    };
    TFDimAcero(EleccionPerfiles& eleccion, TablaTrabajo& dima, const std::vector<Rotulo>& veredictos,
               QWidget* parent = nullptr);
    ~TFDimAcero() override;

    platform::TDBGridQMX* DBGDimA;
    QLabel *Img, *LSinImagen, *DBText1, *LErr, *LErrTexto;
    std::vector<Veredicto> Veredictos;
    QPushButton *BtCBarra, *BtCGrupo, *BtABarra, *BtAGrupo, *BtPlanilla;
    platform::TNavegador* DBNavigator1;

    // Runs when the window closes, after the program's global is cleared (the main window
    // unchecks its action there).
    std::function<void()> AlCerrar;
    // The profile chooser of " Cambiar &Perfil ": the type and code given, the type and code
    // chosen (0, 0 when cancelled). Tests answer it.
    std::function<std::pair<int, int>(int tipo, int codigo)> EligePerfil;
    // The steel report, shown modally (tests replace it).
    std::function<void()> MuestraPlanilla;

    virtual void IniciaVista();
    virtual void VerificaTodas();
    // The picture of the bar's profile type and its verdicts; nothing while closing or busy.
    void MuestraActual();
    void DBEdit1Exit();
    void BtCBarraClick();
    void BtCGrupoClick();
    void BtABarraClick();
    void BtAGrupoClick();
    void BtPlanillaClick();
    void FormClose();

protected:
    // Checks the current bar again after an edit, and shows the outcome.
    virtual void VerificaEditada() = 0;
    // Whether the last check ended in error, and its message (empty: none to show).
    virtual bool ErrorEnCheck() const = 0;
    virtual std::string TextoError() const { return ""; }
    // What the program shows of the current bar besides its verdicts.
    virtual void MuestraAvisos() {}

    // The program's global reference to its open window, `global`, cleared when the window
    // closes and when it goes.
    template <class Ventana> void LimpiaAlCerrar(Ventana*& global)
    {
        limpiaGlobal_ = [this, &global] {
            if (global == this)
                global = nullptr;
        };
    }

    // The program's profile chooser (in choose mode) and steel report dialog as the window's
    // hooks, and its data module's change event of the steel table, let go when the window goes.
    template <class Per, class PDim, class Modulo, class Modelo> void EnlazaDialogos(Modulo& dm, Modelo& modelo)
    {
        EligePerfil = [this, &dm](int tipo, int codigo) {
            Per elige(dm, this);
            elige.Tag = 2;
            elige.Grupo = tipo;
            elige.Codigo = codigo;
            elige.exec();
            return std::make_pair(static_cast<int>(elige.Grupo), static_cast<int>(elige.Codigo));
        };
        MuestraPlanilla = [this, &dm, &modelo] {
            PDim planilla(dm, modelo, this);
            planilla.exec();
        };
        dm.DsDimADataChange = [this] { AlCambiarDatos(); };
        alCambiarDatos_ = &dm.DsDimADataChange;
    }

    // The pieces every panel holds: the profile picture above its description; the verdicts one
    // per row (caption, yes, no); the boxes " Cambiar &Perfil " and " Selecci\xF3n &Autom\xE1tica"
    // with their two buttons each, one above the other.
    QVBoxLayout* ColumnaImagen();
    QGridLayout* RejillaVeredictos();
    QVBoxLayout* BotonesPerfil(QWidget* panel);
    // Puts the grid above the program's panel and the report button and navigator below; the
    // panel's editable edits and check boxes check the bar when left.
    void Arma(QWidget* panel);
    void MuestraError();
    void MuestraCampos();
    // The data module's change event of the steel table: the panel follows the current bar.
    void AlCambiarDatos();
    platform::TDataSet& Dima() { return eleccion_.Dima(); }
    int Entero(const char* campo) { return eleccion_.Entero(campo); }

    EnlaceCampos Campos;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LimpiaGlobal();

    EleccionPerfiles& eleccion_;
    std::function<void()> limpiaGlobal_;
    std::function<void()>* alCambiarDatos_ = nullptr;
    bool cerrado_ = false;
    QScrollArea* panel_ = nullptr;
};

} // namespace shared
