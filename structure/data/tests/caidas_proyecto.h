#pragma once

#include "structure/data/modulo_datos.h"
#include "structure/data/tests/caidas.h"

#include <gtest/gtest.h>

#include <utility>

namespace caidas {

// The parts the steps of a run are cut into: each test covers every step whose number is its part
// modulo the parts, so that the parts run side by side.
constexpr int kPartes = 8;

// A program's project fixture as the harness drives it, its project in the harness's fast folder;
// the program's test says how its two texts are checked and calculated.
template <class Proyecto>
class ProgramaSobre : public Proyecto, public Programa {
protected:
    void SetUp() override
    {
        Proyecto::SetUp();
        this->UsaCarpeta(rapida.path());
        Crea();
    }

    void Crea() override { Proyecto::Crea(); }
    void Destruye() override
    {
        this->dm.reset();
        this->calculo.reset();
    }
    shared::ModuloDatos& Datos() override { return *this->dm; }

    CarpetaRapida rapida;
    Arnes arnes{*this, rapida.path(), this->mensajes.textos};
};

// A program's fixture (a ProgramaSobre) with the part of the steps a test covers.
template <class Fixture, int parte>
struct EnParte {
    using Programa = Fixture;
    static constexpr int kParte = parte;
};

template <class Fixture, int... partes>
::testing::Types<EnParte<Fixture, partes>...> TiposDePartes(std::integer_sequence<int, partes...>);

// The types a program instantiates the suite Sesion with: its fixture once for every part.
template <class Fixture>
using Partes = decltype(TiposDePartes<Fixture>(std::make_integer_sequence<int, kPartes>{}));

// What every program's session owes, one body for the three programs: killed, cut off by a power
// cut or refused by a full disk at any step, the program shows at its next start the results of
// exactly the text on disk or none. A program's test instantiates it in this namespace:
// INSTANTIATE_TYPED_TEST_SUITE_P(Ktx, Sesion, Partes<CaidasKtx>).
template <class T>
class Sesion : public T::Programa {
protected:
    static constexpr int kParte = T::kParte;
};

TYPED_TEST_SUITE_P(Sesion);

TYPED_TEST_P(Sesion, AKillAtAnyStepOfASessionOnANewTextLeavesTheResultsOfTheTextOnDiskOrNone)
{
    this->arnes.Prepara(0);
    EXPECT_GT(this->arnes.CaidaEnCadaPaso(1, this->kParte, kPartes), 100);
}

// The emptied tables take their places without waiting for their folder to be synced: a cut that
// undoes those renamings, and every other change of names not yet synced, still leaves the truth.
TYPED_TEST_P(Sesion, APowerCutAtAnyStepOfASessionOnANewTextLeavesTheResultsOfTheTextOnDiskOrNone)
{
    this->arnes.Prepara(0);
    EXPECT_GT(this->arnes.CorteEnCadaPaso(1, this->kParte, kPartes), 10);
}

// A disk that stays full from any step of an F11 on: both runs under it say so in Spanish and leave
// the truth on disk, and the F11 after it calculates as a clean run does.
TYPED_TEST_P(Sesion, AFullDiskThatLastsFromAnyStepOfAnF11IsToldInSpanishAndTheNextF11Calculates)
{
    this->arnes.Prepara(0);
    this->arnes.FallaDuraderaEnCadaPaso(1, ENOSPC, this->kParte, kPartes);
}

REGISTER_TYPED_TEST_SUITE_P(Sesion, AKillAtAnyStepOfASessionOnANewTextLeavesTheResultsOfTheTextOnDiskOrNone,
                            APowerCutAtAnyStepOfASessionOnANewTextLeavesTheResultsOfTheTextOnDiskOrNone,
                            AFullDiskThatLastsFromAnyStepOfAnF11IsToldInSpanishAndTheNextF11Calculates);

} // namespace caidas
