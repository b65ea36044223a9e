#pragma once

// The schedule dialog of the concrete design ("n Vigas y m Columnas"): record 2 of the print
// settings (the two titles, heading, footer, page number, margins and the units of the forces),
// the schedules to print, the date and page number switches, the printer and font set-up, the
// schedules on the screen, on the printer or as a text file, the schedules and the eleven-section
// design as worksheets, and the detailing export. The concrete window opens it after splitting
// its bars into beams and columns.

#include "design/ui/dialogo_tabla.h"
#include "design/ui/informe_planillas.h"

#include <functional>
#include <string>

class QPushButton;

namespace shared {

class TFPvc : public TFDialogoTabla {
public:
    TFPvc(const TablasPlanillas& tablas, const TDimensionadoHormigon& diseno, const char* pie = kPiePlanillasKtx,
          QWidget* parent = nullptr);

    QLineEdit *DBEdit12, *DBEdit13, *DBEdit8, *DBEdit9, *DBEdit10, *DBEdit11;
    QPushButton *BtWk1, *Bt11, *BtRUV;
    // The detailing export dialog, shown modally (tests replace it).
    std::function<void()> MuestraRuv;

    InformePlanillas& Informe() { return informe_; }

    void Imprime(uint8_t destino, bool texto) override;
    void BtWk1Click();
    void Bt11Click();
    void BtRUVClick();

protected:
    Fila Registro() override { return informe_.Registro(); }
    TablaTrabajo& Imp() override { return informe_.Imp(); }
    void PreparaImpresora() override { informe_.PreparaImpresora(); }

private:
    // The worksheet's name chosen in the save dialog, without its extension; false when cancelled.
    bool pideHoja();
    void opcionesDelDialogo();

    InformePlanillas informe_;
};

// "3 Vigas y 2 Columnas".
std::string TituloPlanillas(int vigas, int columnas);

} // namespace shared
