#pragma once

// The steel check report dialog "Dimensionamiento en Acero": record 3 of the print settings, the
// parts to print, the units of stresses, normal force and moment, and the report on the screen,
// on the printer, as a text file or as a worksheet.

#include "design/ui/ktx_pdim_informe.h"
#include "output/impresora.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;

namespace ktx {

class TFPDim : public QDialog {
public:
    TFPDim(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);
    ~TFPDim() override;

    frame::TImpresora Impresora;
    std::string Archivo = "PRUEBA.TXT";

    QCheckBox *CBV, *CBC, *CBFecha, *CBHoja;
    QLineEdit *DBEdit12, *DBEdit1, *DBEdit2, *DBEdit3, *EFecha;
    QLineEdit *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7;
    QTabWidget* PCUnidades;
    QGroupBox *RGf1, *RGL1, *RGf2, *RGf3, *RGl3;
    QPushButton *BitBtn1, *BitBtn2, *Button2, *BitBtn3, *BtArchivo, *BtWk1, *Button1;
    QStatusBar* SB;

    void FormShow();
    void CreaOpciones();
    void Imprime(uint8_t destino, bool texto);
    void BtArchivoClick();
    void BtWk1Click();
    // A unit radio group's item (0, 1 or 2 "Otra").
    void UnidadClick(QGroupBox* grupo, int item);
    InformeAcero& Informe() { return informe_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QGroupBox* grupoUnidad(QWidget* padre, const char* campo, bool longitud);
    void muestraRegistro();
    frame::Fila leeControles();
    void post();

    frame::TablaTrabajo& imp_;
    InformeAcero informe_;
    std::optional<frame::Fila> registro_;
    std::map<std::string, QLineEdit*> edits_;
    std::map<QGroupBox*, std::string> grupos_;
    std::map<QGroupBox*, bool> esLongitud_;
};

} // namespace ktx
