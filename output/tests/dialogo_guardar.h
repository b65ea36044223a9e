#pragma once

// The save dialog of the report dialogs, answered by the test.

#include "platform/core/ui_services.h"

#include <optional>
#include <string>
#include <vector>

namespace informetest {

// Answers the save dialogs with a chosen name and keeps what they were asked.
class Guardar : public platform::FileDialogService {
public:
    std::optional<std::string> open(const platform::FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save(const platform::FileDialogRequest& pedido) override
    {
        pedidos.push_back(pedido);
        return respuesta;
    }
    std::optional<std::string> respuesta;
    std::vector<platform::FileDialogRequest> pedidos;
};

} // namespace informetest
