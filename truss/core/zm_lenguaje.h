#pragma once

#include <string>
#include <vector>

#include "frame/lang/corrector.h"

namespace zmx {

// Section codes of the space-truss language.
enum SeccionZmx : int {
    SecNinguna = 0,
    SecVariables = 1,
    SecNodos = 2,
    SecBarras = 3,
    SecRestricciones = 4,
    SecMateriales = 5,
    SecSecciones = 6,
    SecAsignaS = 7,
    SecAsignaM = 8,
    SecEstado = 9,
    SecPesoPropio = 10,
    SecCargasN = 11,
    SecHipotesis = 12,
    SecUnidades = 13,
    SecSacaBarras = 14,
    SecSacaNodos = 15,
    SecCalculo = 16,
    SecGNodos = 17,
    SecGBarras = 18,
    SecDimensionamiento = 19,
    SecUniones = 20,
    SecHipotesisD = 21,
};

// Number of the message given to a LOOP whose repetitions exceed what the model can hold.
inline constexpr int MsgLoopExcesivo = 56;

// The checker's messages, by number.
const std::vector<std::string>& MensajesCorreccion();

// Keywords, messages and limits of the space-truss language for the shared checker.
const frame::Lenguaje& LenguajeZmx();

} // namespace zmx
