/*
 * Four tool buttons in a row move one dataset's cursor to its first, prior, next or last record.
 * The constructor ties each button to a dataset method, and clicks go through one private slot
 * that checks the dataset before it moves.
 */
#include "platform/ui/data_navigator.h"

#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace platform {

TNavegador::TNavegador(QWidget* parent) : QWidget(parent)
{
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    struct Paso {
        const char* texto;
        const char* pista;
        void (TDataSet::*mueve)();
        QToolButton** boton;
    };
    // Each entry also carries the address of the member that receives its button.
    const Paso pasos[] = {{"|\u25C0", "Primero", &TDataSet::First, &BPrimero},
                          {"\u25C0", "Anterior", &TDataSet::Prior, &BAnterior},
                          {"\u25B6", "Siguiente", &TDataSet::Next, &BSiguiente},
                          {"\u25B6|", "Ultimo", &TDataSet::Last, &BUltimo}};
    for (const Paso& p : pasos) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(p.texto));
        b->setToolTip(toQString(p.pista));
        h->addWidget(b);
        // The method pointer is copied because the lambda outlives this loop and its table.
        auto mueve = p.mueve;
        connect(b, &QToolButton::clicked, this, [this, mueve] { Mueve(mueve); });
        *p.boton = b;
    }
}

void TNavegador::Mueve(void (TDataSet::*paso)())
{
    // Read at the click, so the dataset may be set or changed after construction.
    TDataSet* ds = DataSet;
    Guarded([ds, paso] {
        if (ds && ds->Active())
            (ds->*paso)();
    });
}

} // namespace platform
