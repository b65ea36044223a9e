#pragma once

#include <cstdint>
#include <string>

namespace shared {

// Codes of a structure model's `Error` that every program numbers alike. 0..19 are the checkers'
// long-standing messages; the later ones guard the capacities and the ranges that the stored fields
// can hold. A program sets only the codes its operations can meet.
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
    ErrMaxNodos = 21,
    ErrMaxBarras = 22,
    ErrEstadoCarga = 28,
    ErrNumeroFueraDeRango = 29,
};

// The codes of the plane programs (frame and grid) in between and after those.
enum ErroresPlanos : std::int32_t {
    ErrMaxCargasBarra = 20,
    ErrPerfilNoExiste = 23,
    ErrMaxApoyos = 24,
    ErrMaxSecciones = 25,
    ErrMaxMateriales = 26,
    ErrNumeroCarga = 27,
    ErrPosicionCarga = 30,
    ErrLargoCarga = 31,
};

// A program's own message for a code, nullptr when it has none.
using TextoPropio = const char* (*)(std::int32_t code);

// "(" + code + ")" directly followed by the code's message, the shared one or else the program's
// own; the argument is appended where the message names a node or bar.
std::string TextoErrorModelo(std::int32_t code, std::int32_t argument, TextoPropio propio);

// The same with the plane programs' messages; maxApoyos is the program's restriction capacity.
std::string TextoErrorModelo(std::int32_t code, std::int32_t argument, int maxApoyos);

} // namespace shared
