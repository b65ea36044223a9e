#pragma once

#include <string>
#include <vector>

#include "structure/lang/lenguaje_comun.h"

namespace gvx {

// Section codes of the plane-grid language.
using SeccionGvx = shared::SeccionTexto;
using enum shared::SeccionTexto;

// Number of the message given to a LOOP whose repetitions exceed what the model can hold.
inline constexpr int MsgLoopExcesivo = 41;

// The checker's messages, by number.
const std::vector<std::string>& MensajesCorreccion();

// Keywords, messages and limits of the plane-grid language for the shared checker.
const shared::Lenguaje& LenguajeGvx();

} // namespace gvx
