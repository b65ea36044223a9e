#pragma once

#include <string>
#include <vector>

#include "frame/lang/corrector.h"

namespace gvx {

// Section codes of the plane-grid language.
enum SeccionGvx : int {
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
};

// Number of the message given to a LOOP whose repetitions exceed what the model can hold.
inline constexpr int MsgLoopExcesivo = 41;

// The checker's messages, by number.
const std::vector<std::string>& MensajesCorreccion();

// Keywords, messages and limits of the plane-grid language for the shared checker.
const frame::Lenguaje& LenguajeGvx();

} // namespace gvx
