#pragma once

// The project report dialog ("KTX Impresión" and its like) of the three programs: the sections and page settings
// of record 1 of the print settings table, the printer and the report font, the settings dialog,
// and the report on the screen, on the printer, as a text file or as a worksheet. Each program
// gives it its report and its defaults; the space truss adds its DXF button.

#include "output/impresora.h"
#include "output/informe_proyecto.h"
#include "output/opciones_impresion.h"
#include "structure/data/tabla.h"

#include <QDialog>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace shared {

class DialogoInforme : public QDialog {
public:
    // `imp`: the print settings; `crea` makes the program's report on the dialog's page layer.
    using CreaInforme = std::function<std::unique_ptr<InformeProyecto>(TImpresora&)>;
    DialogoInforme(TablaTrabajo& imp, const ProgramaInforme& programa, const CreaInforme& crea,
                   QWidget* parent = nullptr);
    ~DialogoInforme() override;

    QGroupBox* GroupBox2;
    QCheckBox* DBC1;
    QCheckBox* DBC2;
    QCheckBox* DBC3;
    QCheckBox* DBC4;
    QLabel* LAtt;
    QLineEdit* DBEdit1;
    QCheckBox* CBFecha;
    QLineEdit* EFecha;
    QLineEdit* DBEdit2;
    QCheckBox* CBHoja;
    QLineEdit* DBEdit3;
    QPushButton* BitBtn1;
    QLineEdit* DBEdit4;
    QLineEdit* DBEdit5;
    QLineEdit* DBEdit6;
    QLineEdit* DBEdit7;
    QPushButton* BitBtn2;
    QPushButton* BtConfigura;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* BitBtn3;
    QPushButton* BtArchivo;
    QPushButton* BtWk1;
    QPushButton* Button2;
    QStatusBar* SB;

    TImpresora Impresora;
    std::string ArchivoSalida = "PRUEBA.TXT";

    void FormShow();
    void FormClose();
    void Button1Click();
    void BitBtn3Click();
    void BtArchivoClick();
    void BtWk1Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void BtConfiguraClick();
    void Button3Click();
    void Button2Click();

    void CreaOpciones();
    void Imprime(uint8_t destino, uint8_t texto);
    // Writes the controls into record 1.
    void Post();
    // Record 1 as the report reads it, with the controls' values.
    OpcionesImpresion LeeOpciones();

    InformeProyecto& Informe() { return *informe_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // A further output button, placed before "&FIN", its handler guarded as the others'.
    void AgregaBoton(QPushButton* boton, const std::function<void()>& accion);

private:
    void MuestraRegistro();
    Fila LeeControles();

    TablaTrabajo& imp_;
    ProgramaInforme programa_;
    std::unique_ptr<InformeProyecto> informe_;
    QHBoxLayout* botones_ = nullptr;
    // The data-aware controls, by the field they edit.
    std::map<std::string, QCheckBox*> checks_;
    std::map<std::string, QLineEdit*> edits_;
    std::optional<Fila> registro_;
};

} // namespace shared
