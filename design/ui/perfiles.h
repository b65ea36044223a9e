#pragma once

// The steel profile dialogs: TFPer edits the profile table by type (mode 0), writes steel section
// lines into the project text (mode 1) or lets the steel window choose a profile (mode 2);
// TFPerA copies profiles of other types into the type shown.

#include "design/steel/perfiles.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/data_navigator.h"
#include "platform/core/dataset.h"

#include <QDialog>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;

namespace shared {

class TFPerA;

// The number fields of a program's profile table that the dialog shows, with their captions:
// those of the data panel, then the groups with their titles.
struct DisposicionPerfiles {
    struct Campo {
        const char* campo;
        const char* rotulo;
    };
    struct Grupo {
        const char* titulo;
        std::vector<Campo> campos;
    };
    std::vector<Campo> datos;
    std::vector<Grupo> grupos;
};

class TFPer : public QDialog {
    Q_OBJECT
public:
    TFPer(shared::TablaTrabajo& ace, const DisposicionPerfiles& disposicion, const FormatoPerfiles& formato,
          QWidget* parent = nullptr);
    ~TFPer() override;

    // 0 edit the table, 1 insert section lines into the project text, 2 choose a profile.
    int Tag = 0;
    int32_t Grupo = 0, Codigo = 0;
    uint8_t Primera = 1;
    // Inserts one line into the project text at the caret (the editor's InsertaLinea).
    std::function<void(const std::string&)> InsertaLinea;

    EditorPerfiles Perfiles;
    platform::TDBGridQMX* DBGAcer;
    QTabBar* TsG;
    QLabel *Img, *LSinImagen, *DBText1;
    QLineEdit *ENomb, *EDesc, *EF;
    // The edit of every number field shown, by field name.
    std::map<std::string, QLineEdit*> Ediciones;
    QRadioButton *RPerfil, *RTubo;
    platform::TNavegador* Navegador;
    QStackedWidget* NTag;
    QPushButton *BtPerfil, *BtTipo, *BtBorrar, *BtOtros, *BtCerrar0;
    QSpinBox* SeNro;
    QPushButton *BtAgregar, *BtCerrar1, *BtCancelar, *BtOK;

    void FormShow();
    void CargaTabs();
    void MuestraGrupo(int n);
    void Ubica(int a, int b);
    void BtPerfilClick();
    void BtTipoClick();
    void BtBorrarClick();
    void BtOtrosClick();
    void BtAgregarClick();
    void BtCerrar1Click();
    void BtOKClick();
    void BtCancelarClick();
    void FormClose();

    // The copy dialog of "&Agregar Perfil de otro Tipo"; tests replace the modal run.
    std::function<void(TFPerA&)> MuestraOtros;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void muestraCampos();
    void guardaCampo(const char* campo, const QString& texto);
    // Drops the new profile being typed; the user is told when what they typed is lost.
    void dejaNuevo();
    void seleccionaTab(int grupo);
    platform::TDataSet& ace();

    shared::TablaTrabajo& ace_;
    platform::TDataSource fuente_;
    bool cerrado_ = false;
    bool mostrando_ = false;
    // Set while the dialog itself moves the table, so that only the user's moves leave a draft.
    uint8_t propio_ = 0;
};

class TFPerA : public QDialog {
    Q_OBJECT
public:
    TFPerA(EditorPerfiles& perfiles, QWidget* parent = nullptr);

    int Tipo = 0;
    int UltimoCodigo = 0;
    std::vector<EditorPerfiles::Otro> Perfiles;
    QListWidget* Lb1;
    QPushButton *BtAgregar, *BtCancelar;

    void FormShow();
    void BtAgregarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    EditorPerfiles& editor_;
};

} // namespace shared
