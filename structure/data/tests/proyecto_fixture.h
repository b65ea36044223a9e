#pragma once

// A plane-frame project in a temporary folder: the data module over its tables, the model of the
// calculation, the checker of the project text and the calculation run, wired as the main window
// wires them.

#include "frame/core/ktx_calc.h"
#include "frame/core/ktx_corrector.h"
#include "frame/core/ktx_corrida.h"
#include "frame/data/ktx_dm1.h"
#include "platform/core/message_box.h"
#include "structure/calc/corrida.h"
#include "structure/data/tests/proyecto_base.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "structure/util/project_context.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace datatest {

// The example portal all in concrete, its right column too: three concrete bars with the
// example's results, its steel column being as stiff as the concrete one.
inline const std::string kPorticoDeHormigon = std::string(KTX_SOURCE_DIR) + "/testdata/ktx/PORTICO_HORMIGON.KTX";

class Proyecto : public ProyectoDe<ktx::TCalculo, ktx::TDM1> {
protected:
    Proyecto() : ProyectoDe("PORTICO") {}

    std::string textoProyecto = std::string(KTX_SOURCE_DIR) + "/examples/PORTICO.KTX";

    // Checks the project text (examples/PORTICO.KTX unless a test gives another) into the model
    // and the tables.
    int Corrige()
    {
        ktx::Corrector corrector(modelo(), [this] { dm->CopiaModelo(); }, ktx::CapacidadKtx());
        shared::Ocupado ocupado;
        shared::InformeMemoria informe;
        const auto texto = shared::LeeTextoProyecto(textoProyecto);
        return corrector.Corregir(ocupado, texto, informe).value_or(-1);
    }

    void CorrigeAlCalcular() override { Corrige(); }

    // Checks and calculates the project; the state ends at 10.
    void Calcula()
    {
        Ejecuta(*ktx::ProgramaDeCalculo(*calculo));
        ASSERT_EQ(shared::EstadoProyecto, 10);
    }
};

} // namespace datatest
