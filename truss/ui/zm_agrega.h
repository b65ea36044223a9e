#pragma once

// The space-truss program's materials dialog of the text editor: concrete, steel or timber by its
// modulus and specific weight, steel with its yield stress.

#include "frame/ui/plantillas.h"

#include <string>
#include <vector>

namespace zmx {

class TFAgM : public frame::TFAgMateriales {
    Q_OBJECT
public:
    explicit TFAgM(frame::InsertaTexto inserta, QWidget* parent = nullptr);

protected:
    std::vector<std::string> SinItems() const override;
    std::vector<std::string> Item(bool primera, const std::string& numero) override;
};

} // namespace zmx
