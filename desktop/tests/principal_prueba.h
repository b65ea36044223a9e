#pragma once

#include "frame/ui/ktx_main.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "structure/util/project_context.h"

#include <QApplication>

#include <filesystem>
#include <memory>

namespace prueba {

// The main window over the data module's tables and its views, on a copy of the example project.
class PrincipalSobreProyecto : public datatest::Proyecto {
protected:
    std::unique_ptr<ktx::TFMain> principal;

    void SetUp() override
    {
        Proyecto::SetUp();
        std::filesystem::copy_file(textoProyecto, proyecto / "PORTICO.KTX");
        principal = std::make_unique<ktx::TFMain>();
        principal->Conecta(*dm, platform::progressBox());
        principal->ConectaVistas(*dm);
        principal->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        principal->close();
        principal.reset();
        Proyecto::TearDown();
    }
};

} // namespace prueba
