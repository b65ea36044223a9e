/*
 * Builds the steel report dialog by adding the connection check box and the hidden unit controls
 * to the shared dialog's extras area.
 */
#include "truss/ui/zmx_pdim.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QWidget>

namespace zmx {

TFPDim::TFPDim(TDM1& dm, TKantra& modelo, QWidget* parent)
    : shared::TFPDimAcero(parent), informe_(Impresora, dm, modelo)
{
    UsaInforme(informe_);
    setMinimumSize(559, 370);
    DBCheckBox1 = Casilla("im1", "Incluir &Dimensionamiento de Uniones");
    Extras()->addWidget(DBCheckBox1);
    auto* unidades = new QWidget(this);
    auto* h = new QHBoxLayout(unidades);
    RGf1 = GrupoUnidad(unidades, "u1f", false);
    RGL1 = GrupoUnidad(unidades, "u1l", true);
    h->addWidget(RGf1);
    h->addWidget(RGL1);
    for (const char* campo : {"u1f", "u1sf", "u1l", "u1sl"})
        h->addWidget(Edicion(campo));
    // Hiding the container hides both groups and the four editors at once, while they remain
    // children of the dialog.
    unidades->hide();
    Extras()->addWidget(unidades);
}

} // namespace zmx
