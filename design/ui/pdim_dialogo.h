#pragma once

// The steel report dialog "Dimensionamiento en Acero" of the programs: the report's record of the
// print settings (heading, footer, page number, title, margins), the listings to print, the date
// and page number switches, the printer and font set-up, and the report on the screen, on the
// printer, as a text file or as a worksheet. The program's dialog adds its own settings below the
// margins.

#include "design/ui/informe_acero.h"
#include "output/impresora.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QVBoxLayout;

namespace frame {

class TFPDimAcero : public QDialog {
public:
    explicit TFPDimAcero(QWidget* parent = nullptr);
    ~TFPDimAcero() override;

    TImpresora Impresora;
    std::string Archivo = "PRUEBA.TXT";

    QCheckBox *CBV, *CBC, *CBFecha, *CBHoja;
    QLineEdit *DBEdit12, *DBEdit1, *DBEdit2, *DBEdit3, *EFecha;
    QLineEdit *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7;
    QGroupBox *RGf1 = nullptr, *RGL1 = nullptr;
    QPushButton *BitBtn1, *BitBtn2, *Button2, *BitBtn3, *BtArchivo, *BtWk1, *Button1;
    QStatusBar* SB;

    void FormShow();
    void CreaOpciones();
    void Imprime(uint8_t destino, bool texto);
    void BtArchivoClick();
    void BtWk1Click();
    // A unit radio group's item (0, 1 or 2 "Otra").
    void UnidadClick(QGroupBox* grupo, int item);
    InformeTablaAcero& Informe() { return *informe_; }

protected:
    // The program's report, made with this dialog's page layer; its settings go below the margins
    // (Extras).
    void UsaInforme(InformeTablaAcero& informe);
    QVBoxLayout* Extras() const { return extras_; }
    // An edit bound to a field of the record (integer fields start with "m", numbers are the unit
    // factors, other fields are texts) and a check box bound to a logical field.
    QLineEdit* Edicion(const char* campo);
    QCheckBox* Casilla(const char* campo, const char* texto);
    // A unit radio group ("t"/"Kg"/"Otra" or "m"/"cm"/"Otra") over the factor field `campo`.
    QGroupBox* GrupoUnidad(QWidget* padre, const char* campo, bool longitud);
    // What the program's dialog sets when the options are shown anew.
    virtual void AlCrearOpciones() {}

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    std::optional<std::string> pideArchivo(const char* titulo, const char* filtro, const char* extension);
    void muestraRegistro();
    Fila leeControles();
    void post();

    InformeTablaAcero* informe_ = nullptr;
    QVBoxLayout* extras_;
    std::optional<Fila> registro_;
    std::map<std::string, QLineEdit*> edits_;
    std::map<std::string, QCheckBox*> casillas_;
    std::map<QGroupBox*, std::string> grupos_;
    std::map<QGroupBox*, bool> esLongitud_;
};

} // namespace frame
