/*
 * Checks that ClearWideVectorState puts the upper halves of the vector registers out of use, on
 * processors that can report it.
 */
#include "platform/core/vector_state.h"

#include "testdata/support/estado_vectorial.h"

#include <gtest/gtest.h>

namespace {

TEST(WideVectorState, ClearingPutsTheUpperHalvesBackOutOfUse)
{
    if (!testsupport::VeEstadoVectorial())
        GTEST_SKIP() << "the processor does not report which register states are in use";
    platform::ClearWideVectorState();
    EXPECT_FALSE(testsupport::MitadesAltasEnUso());
    // Using the halves on purpose, and asserting that it shows, gives the next clearing something
    // to undo.
    testsupport::EnsuciaMitadesAltas();
    ASSERT_TRUE(testsupport::MitadesAltasEnUso());
    platform::ClearWideVectorState();
    EXPECT_FALSE(testsupport::MitadesAltasEnUso());
    // Clearing clean registers is harmless.
    platform::ClearWideVectorState();
    EXPECT_FALSE(testsupport::MitadesAltasEnUso());
}

} // namespace
