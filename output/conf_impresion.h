#pragma once

// The settings dialog "Configurar Impresión": units of every section's tables, the drawing
// options and the detail switches of the project report, edited in place in record 1 of the
// print settings table.

#include "output/opciones_impresion.h"
#include "platform/core/graphic.h"
#include "structure/data/tabla.h"

#include <QDialog>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace shared {

// A group of radio buttons with the item index of the class library's radio group.
struct GrupoRadio {
    QGroupBox* caja = nullptr;
    std::vector<QRadioButton*> items;
    int ItemIndex() const;
    void SetItemIndex(int index);
};

// A colour sample that opens the colour dialog when clicked.
class TShape;

class TFConP : public QDialog {
public:
    // The detail switches are offered only to the program whose report has them.
    TFConP(TablaTrabajo& imp, QWidget* parent = nullptr, const ProgramaInforme& programa = kInformeKtx);
    ~TFConP() override;

    QTabWidget* PageControl1;
    GrupoRadio RGf1, RGF2, RGF3, RGF4;
    GrupoRadio RGL1, RGL2, RGL3, RGL4, RGL5;
    GrupoRadio RGG1, RGG2, RGG3, RGG4;
    TShape* Sh1;
    TShape* SHCb;
    TShape* SHCn;
    TShape* SHcs;
    QPushButton* Button1;
    // The data-aware edits and check boxes, by the field they edit.
    std::map<std::string, QLineEdit*> Edits;
    std::map<std::string, QCheckBox*> Checks;

    // The colour dialog; a test answers it. Nothing: cancelled.
    std::function<std::optional<platform::TColor>(platform::TColor actual)> EligeColor;

    void FormShow();
    void FormClose();
    void Button1Click();
    // A unit choice of a radio group: its factor and label go into the field pair.
    void UnidadClick(const std::string& campoFactor, const std::string& campoUnidad, int tipo, int item);
    void ShapeMouseUp(TShape* shape);

    // The record being edited, with the controls' values.
    Fila Registro();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* PaginaUnidades(int grupo, QWidget* opciones);
    GrupoRadio Radio(const char* titulo, const std::vector<const char*>& items, const std::string& factor,
                     const std::string& unidad, int tipo);
    QLineEdit* Edit(const std::string& campo);
    QCheckBox* Check(const std::string& campo, const char* texto);
    void MuestraRegistro();

    TablaTrabajo& imp_;
    ProgramaInforme programa_;
    std::optional<Fila> registro_;
    std::map<TShape*, std::string> camposColor_;
    bool cerrado_ = true;
};

} // namespace shared
