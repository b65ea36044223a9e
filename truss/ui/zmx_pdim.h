#pragma once

// The truss program's steel report dialog "Dimensionamiento en Acero": record 2 of the print
// settings, the listings to print, whether the bolted connection's columns are included, and the
// report on the screen, on the printer, as a text file or as a worksheet. Two hidden unit groups
// keep the record's force and length units; the report does not read them.

#include "design/ui/pdim_dialogo.h"
#include "truss/ui/zmx_pdim_informe.h"

class QCheckBox;

namespace zmx {

class TFPDim : public shared::TFPDimAcero {
public:
    TFPDim(TDM1& dm, TKantra& modelo, QWidget* parent = nullptr);

    QCheckBox* DBCheckBox1;

    InformeAcero& Informe() { return informe_; }

private:
    InformeAcero informe_;
};

} // namespace zmx
