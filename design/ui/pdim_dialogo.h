#pragma once

// The steel report dialog "Dimensionamiento en Acero" of the programs: the report's record of the
// print settings (heading, footer, page number, title, margins), the listings to print, the date
// and page number switches, the printer and font set-up, and the report on the screen, on the
// printer, as a text file or as a worksheet. The program's dialog adds its own settings below the
// margins.

#include "design/ui/dialogo_tabla.h"
#include "design/ui/informe_acero.h"

class QVBoxLayout;

namespace shared {

class TFPDimAcero : public TFDialogoTabla {
public:
    explicit TFPDimAcero(QWidget* parent = nullptr);

    QLineEdit* DBEdit12;
    QPushButton* BtWk1;

    void Imprime(uint8_t destino, bool texto) override;
    void BtWk1Click();
    InformeTablaAcero& Informe() { return *informe_; }

protected:
    // The program's report, made with this dialog's page layer; its settings go below the margins
    // (Extras).
    void UsaInforme(InformeTablaAcero& informe);
    QVBoxLayout* Extras() const { return extras_; }

    Fila Registro() override { return Informe().Registro(); }
    TablaTrabajo& Imp() override { return Informe().Imp(); }
    void PreparaImpresora() override { Informe().PreparaImpresora(); }

private:
    InformeTablaAcero* informe_ = nullptr;
    QVBoxLayout* extras_;
};

} // namespace shared
