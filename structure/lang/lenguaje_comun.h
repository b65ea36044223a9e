#pragma once

#include <string>
#include <vector>

#include "structure/lang/corrector.h"

namespace shared {

// The sections of the three programs' text languages; each language gives keywords to its own.
enum SeccionTexto : int {
    SecNinguna = 0,
    SecVariables = 1,
    SecNodos = 2,
    SecBarras = 3,
    SecRestricciones = 4,
    SecMateriales = 5,
    SecSecciones = 6,
    SecAsignaS = 7,
    SecAsignaM = 8,
    SecCargas = 9,
    SecEstado = 10,
    SecCargasB = 11,
    SecCargasN = 12,
    SecHipotesis = 13,
    SecUnidades = 14,
    SecSacaBarras = 15,
    SecSacaNodos = 16,
    SecCalculo = 17,
    SecSismo = 18,
    SecDimensionamiento = 19,
    SecUniones = 20,
    SecHipotesisA = 21,
    SecPesoPropio = 22,
    SecGNodos = 23,
    SecGBarras = 24,
    SecHipotesisD = 25,
};

// The checker's messages 0 to 32, which the three languages number alike; each language appends
// its own and may reword one of these for its kind of structure.
std::vector<std::string> MensajesComunes();

// The keywords of the sections every language has.
std::vector<ClaveSeccion> ClavesComunes();

// The three spellings of the calculation keyword.
std::vector<ClaveSeccion> ClavesCalculo();

// A language of the shared sections and messages, with `propias` (keywords of its own sections)
// and `mensajes` (the messages after the common ones) added; every other setting as Lenguaje has it.
Lenguaje LenguajeComun(const std::vector<ClaveSeccion>& propias, const std::vector<std::string>& mensajes);

} // namespace shared
