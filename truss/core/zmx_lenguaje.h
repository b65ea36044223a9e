#pragma once

#include <string>
#include <vector>

#include "structure/lang/lenguaje_comun.h"

namespace zmx {

// Section codes of the space-truss language.
using SeccionZmx = shared::SeccionTexto;
using enum shared::SeccionTexto;

// Number of the message given to a LOOP whose repetitions exceed what the model can hold.
inline constexpr int MsgLoopExcesivo = 56;

// The checker's messages, by number.
const std::vector<std::string>& MensajesCorreccion();

// Keywords, messages and limits of the space-truss language for the shared checker.
const shared::Lenguaje& LenguajeZmx();

} // namespace zmx
