#pragma once

#include "frame/data/modulo_datos.h"
#include "frame/data/tests/caidas.h"

#include <gtest/gtest.h>

namespace caidas {

// A program's project fixture as the harness drives it, its project in the harness's fast folder;
// the program's test says how its two texts are checked and calculated. The parameter is the part
// of the steps a test covers.
template <class Proyecto>
class ProgramaSobre : public Proyecto, public Programa, public ::testing::WithParamInterface<int> {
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
    frame::ModuloDatos& Datos() override { return *this->dm; }

    CarpetaRapida rapida;
    Arnes arnes{*this, rapida.path(), this->mensajes.textos};
};

} // namespace caidas
