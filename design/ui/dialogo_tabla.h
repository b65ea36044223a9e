#pragma once

// What the design reports' dialogs share: the report's record of the print settings edited in
// place through edits and check boxes bound to its fields (heading, footer, page number text,
// margins, units), the date and page number switches, the printer and font set-up, the unit radio
// groups, the save dialog of an output, and the report on the screen, on the printer or as a text
// file. The program's dialog lays out its own controls and runs its own report.

#include "output/impresora.h"
#include "structure/data/tabla.h"

#include <QDialog>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace shared {

class TFDialogoTabla : public QDialog {
public:
    ~TFDialogoTabla() override;

    TImpresora Impresora;
    std::string Archivo = "PRUEBA.TXT";

    QCheckBox *CBV, *CBC, *CBFecha, *CBHoja;
    QLineEdit *DBEdit1, *DBEdit2, *DBEdit3, *EFecha;
    QLineEdit *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7;
    QGroupBox *RGf1 = nullptr, *RGL1 = nullptr;
    QPushButton *BitBtn1, *BitBtn2, *Button2, *BitBtn3, *BtArchivo, *Button1;
    QStatusBar* SB;

    void FormShow();
    void CreaOpciones();
    // The report: destino 0 the printer, 1 the preview; texto into the file Archivo.
    virtual void Imprime(uint8_t destino, bool texto) = 0;
    void BtArchivoClick();
    // A unit radio group's item (0, 1 or 2 "Otra").
    void UnidadClick(QGroupBox* grupo, int item);

protected:
    explicit TFDialogoTabla(QWidget* parent = nullptr);

    // The report's settings record (created when missing), the table that holds it, and the
    // layer's font and page set for the report.
    virtual Fila Registro() = 0;
    virtual TablaTrabajo& Imp() = 0;
    virtual void PreparaImpresora() = 0;
    // What the program's dialog sets when the options are shown anew.
    virtual void AlCrearOpciones() {}

    // An edit bound to a field of the record (integer fields start with "m", numbers are the unit
    // factors, other fields are texts) and a check box bound to a logical field.
    QLineEdit* Edicion(const char* campo);
    QCheckBox* Casilla(const char* campo, const char* texto);
    // A unit radio group ("t"/"Kg"/"Otra" or "m"/"cm"/"Otra") over the factor field `campo`.
    QGroupBox* GrupoUnidad(QWidget* padre, const char* campo, bool longitud, const char* titulo = "Cambiar a .. ");
    // The item every unit group shows when the options are shown anew.
    int ItemUnidadInicial = 2;
    // Rows of captions (a label's text or a check box) with their edits across the grid's other
    // columns, and a row of the date and page number switches with theirs.
    void FilasDeDatos(QGridLayout* g, int& fila, const std::vector<std::pair<QWidget*, QLineEdit*>>& filas);
    QLabel* Rotulo(const char* texto);
    // " Impresora ": the margins, the printer set-up and the font; " Imprimir ": the screen, the
    // printer and the text file.
    QGroupBox* GrupoImpresora();
    QGroupBox* GrupoImprimir();
    // The controls into the record, and the record into the controls.
    void Guarda();
    void MuestraRegistro();

    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    Fila leeControles();

    std::optional<Fila> registro_;
    std::map<std::string, QLineEdit*> edits_;
    std::map<std::string, QCheckBox*> casillas_;
    std::map<QGroupBox*, std::string> grupos_;
    std::map<QGroupBox*, bool> esLongitud_;
};

} // namespace shared
