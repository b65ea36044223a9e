/*
 * Checks that Ocupado lends one turn at a time and gets it back exactly once, whether the turn
 * leaves its scope, is moved, is replaced or is unwound by an exception.
 */
#include "frame/lang/ocupado.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(Ocupado, OneTurnAtATime)
{
    frame::Ocupado ocupado;
    EXPECT_FALSE(ocupado.Activo());
    {
        frame::Ocupado::Turno turno = ocupado.Toma();
        ASSERT_TRUE(turno);
        EXPECT_TRUE(turno.De(ocupado));
        EXPECT_TRUE(ocupado.Activo());
        frame::Ocupado::Turno segundo = ocupado.Toma();
        EXPECT_FALSE(segundo);
        EXPECT_TRUE(ocupado.Activo()); // a refused turn gives nothing back
    }
    EXPECT_FALSE(ocupado.Activo());
    // The temporary turn goes back at the end of this statement.
    EXPECT_TRUE(ocupado.Toma());
}

TEST(Ocupado, MovedTurnIsGivenBackOnce)
{
    frame::Ocupado ocupado;
    frame::Ocupado::Turno destino;
    {
        frame::Ocupado::Turno turno = ocupado.Toma();
        destino = std::move(turno);
        EXPECT_FALSE(turno); // NOLINT(bugprone-use-after-move)
    }
    // `turno` was destroyed empty, so the flag must still be held through `destino`.
    EXPECT_TRUE(ocupado.Activo());
    // Assigning an empty turn gives back the held one without waiting for the end of the scope.
    destino = frame::Ocupado::Turno();
    EXPECT_FALSE(ocupado.Activo());
}

TEST(Ocupado, GivenBackWhenAnExceptionLeaves)
{
    frame::Ocupado ocupado;
    try {
        auto turno = ocupado.Toma();
        throw 1;
    } catch (int) {
    }
    EXPECT_FALSE(ocupado.Activo());
}

} // namespace
