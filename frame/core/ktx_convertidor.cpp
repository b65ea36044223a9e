/*
 * Binds the shared converter of older project texts to this program by passing it the program's
 * text header, the name Kantra and the conversion function.
 */
#include "frame/core/ktx_convertidor.h"

#include "structure/lang/texto_generado.h"
#include "structure/util/project_context.h"

namespace ktx {

std::string ConvertLine(std::string_view line, int& estado) { return shared::ConvierteLineaAntigua(line, estado); }

bool ConvierteProyecto() { return shared::ConvierteProyectoPlano(shared::ThisProgram.textHeader, "Kantra"); }

shared::DatosConvertidor ConvertidorKantra() { return shared::ConvertidorPlano("Kantra", ConvierteProyecto); }

} // namespace ktx
