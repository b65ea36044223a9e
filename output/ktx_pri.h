#pragma once

// The project report dialog "KTX Impresión" of the plane frame: the sections and page settings of
// record 1 of the print settings table, the printer and the report font, the settings dialog,
// and the report on the screen, on the printer, as a text file or as a worksheet.

#include "frame/data/tabla.h"
#include "frame/model/kantra.h"
#include "output/impresora.h"
#include "output/ktx_informe.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ktx {

class TFPri : public QDialog {
public:
    // `imp`: the print settings; `cargas`, `cargasNodo`: the load definitions and node loads.
    TFPri(const TKantra& modelo, frame::TablaTrabajo& imp, frame::TablaTrabajo& cargas,
          frame::TablaTrabajo& cargasNodo, QWidget* parent = nullptr);
    ~TFPri() override;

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

    frame::TImpresora Impresora;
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

    InformeKtx& Informe() { return informe_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void MuestraRegistro();
    frame::Fila LeeControles();

    const TKantra& modelo_;
    frame::TablaTrabajo& imp_;
    InformeKtx informe_;
    // The data-aware controls, by the field they edit.
    std::map<std::string, QCheckBox*> checks_;
    std::map<std::string, QLineEdit*> edits_;
    std::optional<frame::Fila> registro_;
};

} // namespace ktx
