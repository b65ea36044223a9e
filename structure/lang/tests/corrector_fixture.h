#pragma once

#include "frame/core/ktx_corrector.h"
#include "structure/data/esquemas_portico.h"
#include "frame/core/tests/ktx_tablas_memoria.h"
#include "testdata/support/chequeo.h"

namespace langtest {

// A plane-frame model with its tables in memory and the checker over it.
class ChequeoKtx : public testsupport::Chequeo {
protected:
    prueba::TablasMemoria tablas;
    ktx::TKantra modelo { &tablas };
    ktx::Corrector corrector { modelo, [this] { ++copias; }, ktx::CapacidadKtx() };

    shared::Corrector& CorrectorDelPrograma() override { return corrector; }
};

} // namespace langtest
