#pragma once

#include "testdata/support/chequeo.h"
#include "truss/core/tests/zmx_prueba.h"
#include "truss/core/zmx_corrector.h"
#include "truss/data/zmx_esquemas.h"

#include <string>
#include <vector>

namespace prueba {

// A truss model with its tables in memory and the checker over it.
class ChequeoZmx : public testsupport::Chequeo {
protected:
    ProgresoRegistrado progreso;
    TablasMemoria tablas;
    zmx::TCalculo calculo { &progreso };
    zmx::TKantra& modelo = *calculo.Modelo;
    zmx::Corrector corrector { modelo, [this] { ++copias; }, zmx::CapacidadZmx() };

    ChequeoZmx()
    {
        tablas.modelo = &modelo;
        modelo.UsaTablas(&tablas);
    }

    shared::Corrector& CorrectorDelPrograma() override { return corrector; }
};

// A valid truss text: a pyramid of four supported base nodes and an apex, one load state, one
// hypothesis. Tests add lines to it.
inline std::vector<std::string> Piramide()
{
    return {
        "Nodos",
        "1 0 0 0",
        "2 4 0 0",
        "3 4 4 0",
        "4 0 4 0",
        "5 2 2 3",
        "Barras",
        "1 1 5",
        "2 2 5",
        "3 3 5",
        "4 4 5",
        "Restricciones",
        "1 1 1 1",
        "2 1 1 1",
        "3 1 1 1",
        "4 1 1 1",
        "Materiales",
        "1 2.1e7 7.85 A 24000",
        "Secciones",
        "1 0.001",
        "Asigna.S",
        "1 4 1",
        "Asigna.M",
        "1 4 1",
        "Estado",
        "1",
        "Cargas.N",
        "5 0 0 -10",
        "Hipotesis",
        "1 1",
        "Calculo",
        "1",
    };
}

} // namespace prueba
