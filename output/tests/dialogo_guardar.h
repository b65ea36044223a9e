#pragma once

// The save dialog of the report dialogs, answered by the test.

#include "platform/core/ui_services.h"

#include <memory>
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

// A report dialog `Dialogo` over the project fixture `Base`, its save dialogs answered by `guardar`.
// The program's fixture makes the dialog; it goes before the project does.
template <class Base, class Dialogo> class DialogoSobre : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        platform::setFileDialogService(&guardar);
    }
    void TearDown() override
    {
        dialogo.reset();
        platform::setFileDialogService(nullptr);
        Base::TearDown();
    }

    Guardar guardar;
    std::unique_ptr<Dialogo> dialogo;
};

} // namespace informetest
