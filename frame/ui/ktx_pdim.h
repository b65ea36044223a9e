#pragma once

// The steel check report dialog "Dimensionamiento en Acero": record 3 of the print settings, the
// parts to print, the units of stresses, normal force and moment, and the report on the screen,
// on the printer, as a text file or as a worksheet.

#include "design/ui/pdim_dialogo.h"
#include "frame/ui/ktx_pdim_informe.h"

class QTabWidget;

namespace ktx {

class TFPDim : public shared::TFPDimAcero {
public:
    TFPDim(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);

    QTabWidget* PCUnidades;
    QGroupBox *RGf2, *RGf3, *RGl3;

    InformeAcero& Informe() { return informe_; }

protected:
    void AlCrearOpciones() override;

private:
    InformeAcero informe_;
};

} // namespace ktx
