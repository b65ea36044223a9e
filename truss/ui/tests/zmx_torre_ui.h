#pragma once

// The tower of the examples, checked, calculated and designed in steel, for the windows: the
// steel table built, its bars checked and its section of angles chosen, a headless printer.

#include "desktop/aplicacion.h"
#include "output/impresora.h"
#include "platform/core/printer.h"
#include "testdata/support/qt_application.h"
#include "truss/steel/tests/zmx_acero_prueba.h"

namespace zmui {

inline const auto* const kAplicacion = testsupport::kQtApplication<shared::TAplicacion>;

using testsupport::Fotografia;

class TorreDisenada : public aceroprueba::TorreAcero {
protected:
    void SetUp() override
    {
        aceroprueba::TorreAcero::SetUp();
        platform::SetPrinter(&printer);
        Prepara();
        zmx::DimensionaAcero dimensiona(*dm, modelo());
        dimensiona.CargaBulones();
        dimensiona.VerificaTodas();
    }
    void TearDown() override
    {
        platform::SetPrinter(nullptr);
        shared::SetPreviewPresenter(nullptr);
        aceroprueba::TorreAcero::TearDown();
    }

    platform::THeadlessPrinter printer{297, 210, 72, 72};
};

} // namespace zmui
