/*
 * Builds the units tabs of the steel check dialog from a small table of field names and connects
 * the dialog to its report.
 */
#include "frame/ui/ktx_pdim.h"

#include "platform/ui/qt_text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ktx {

TFPDim::TFPDim(TDM1& dm, TKantra& modelo, QWidget* parent)
    : shared::TFPDimAcero(parent), informe_(Impresora, dm, modelo)
{
    UsaInforme(informe_);
    PCUnidades = new QTabWidget(this);
    struct Pestana {
        const char* titulo;
        const char* fuerza;
        const char* longitud;
    };
    // Normal force has no length unit, so its null entry is skipped and that tab gets one row.
    const Pestana pestanas[] = {{"Tensiones", "u1f", "u1l"}, {"Normal", "u2f", nullptr}, {"Momento", "u3f", "u3l"}};
    std::vector<QGroupBox*> grupos;
    for (const Pestana& p : pestanas) {
        auto* hoja = new QWidget(PCUnidades);
        auto* g = new QGridLayout(hoja);
        int fila = 0;
        for (const char* campo : {p.fuerza, p.longitud}) {
            if (!campo)
                continue;
            const std::string c = campo;
            QGroupBox* grupo = GrupoUnidad(hoja, campo, c.back() == 'l');
            grupos.push_back(grupo);
            g->addWidget(grupo, fila, 0);
            g->addWidget(Edicion(campo), fila, 1);
            // The companion field has an s after the second character: u1f gives u1sf.
            g->addWidget(Edicion((c.substr(0, 2) + "s" + c.substr(2)).c_str()), fila, 2);
            ++fila;
        }
        PCUnidades->addTab(hoja, platform::toQString(p.titulo));
    }
    // Relies on the creation order above: force then length, tab by tab, five groups in all.
    // Changing pestanas shifts these indices.
    RGf1 = grupos[0];
    RGL1 = grupos[1];
    RGf2 = grupos[2];
    RGf3 = grupos[3];
    RGl3 = grupos[4];
    Extras()->addWidget(PCUnidades);
}

void TFPDim::AlCrearOpciones() { PCUnidades->setCurrentIndex(0); }

} // namespace ktx
