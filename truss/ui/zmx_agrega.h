#pragma once

// The space-truss program's materials dialog of the text editor: concrete, steel or timber by its
// modulus and specific weight, steel with its yield stress.

#include "desktop/plantillas.h"

namespace zmx {

class TFAgM : public shared::TFAgMateriales {
    Q_OBJECT
public:
    // Steel first chosen.
    explicit TFAgM(shared::InsertaTexto inserta, QWidget* parent = nullptr);
};

} // namespace zmx
