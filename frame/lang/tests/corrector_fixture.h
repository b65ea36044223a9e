#pragma once

#include "frame/data/ktx_esquemas.h"
#include "frame/lang/ktx_corrector.h"
#include "frame/model/tests/tablas_memoria.h"
#include "testdata/support/chequeo.h"

namespace langtest {

// A plane-frame model with its tables in memory and the checker over it.
class ChequeoKtx : public testsupport::Chequeo {
protected:
    ktxtest::TablasMemoria tablas;
    ktx::TKantra modelo { &tablas };
    ktx::Corrector corrector { modelo, [this] { ++copias; }, ktx::CapacidadKtx() };

    frame::Corrector& CorrectorDelPrograma() override { return corrector; }
};

} // namespace langtest
