#pragma once

#include <cstdint>
#include <string>

namespace frame {

// Codes of a structure model's `Error`. 0..23 are the checkers' long-standing messages; the later
// ones guard the capacities, the ranges that the stored fields can hold and the load positions.
// A program sets only the codes its operations can meet.
enum ErroresModelo : std::int32_t {
    ErrNinguno = 0,
    ErrNumeracion = 1,
    ErrNodoCoincidente = 2,
    ErrBarraIgual = 3,
    ErrNodoJNoExiste = 4,
    ErrNodoINoExiste = 5,
    ErrNodoJMenor = 6,
    ErrNodoNoExiste = 7,
    ErrRestriccionesCero = 8,
    ErrCedimientoLibre = 9,
    ErrNumeroMaterial = 10,
    ErrNumeroSeccion = 11,
    ErrBarraHasta = 12,
    ErrBarraNoExiste = 13,
    ErrSeccionNoDefinida = 14,
    ErrMaterialNoDefinido = 15,
    ErrCargaNoDefinida = 16,
    ErrNumeroHipotesis = 17,
    ErrNodoHasta = 18,
    ErrNodoConBarra = 19,
    ErrMaxCargasBarra = 20,
    ErrMaxNodos = 21,
    ErrMaxBarras = 22,
    ErrPerfilNoExiste = 23,
    ErrMaxApoyos = 24,
    ErrMaxSecciones = 25,
    ErrMaxMateriales = 26,
    ErrNumeroCarga = 27,
    ErrEstadoCarga = 28,
    ErrNumeroFueraDeRango = 29,
    ErrPosicionCarga = 30,
    ErrLargoCarga = 31,
};

// "(" + code + ")" directly followed by the code's message; the argument is appended where the
// message names a node or bar. maxApoyos is the program's restriction capacity.
std::string TextoErrorModelo(std::int32_t code, std::int32_t argument, int maxApoyos);

} // namespace frame
