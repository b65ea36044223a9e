#pragma once

// The record navigator of the data windows: first, prior, next and last over one dataset.

#include "platform/core/dataset.h"

#include <QWidget>

class QToolButton;

namespace platform {

class TNavegador : public QWidget {
    Q_OBJECT
public:
    explicit TNavegador(QWidget* parent = nullptr);
    TDataSet* DataSet = nullptr;
    QToolButton *BPrimero, *BAnterior, *BSiguiente, *BUltimo;

private:
    void Mueve(void (TDataSet::*paso)());
};

} // namespace platform
