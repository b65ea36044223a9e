#include "frame/core/ktx_convertidor.h"

#include "structure/lang/texto_generado.h"
#include "structure/util/project_context.h"

namespace ktx {

std::string ConvertLine(std::string_view line, int& estado) { return frame::ConvierteLineaAntigua(line, estado); }

bool ConvierteProyecto() { return frame::ConvierteProyectoPlano(frame::ThisProgram.textHeader, "Kantra"); }

frame::DatosConvertidor ConvertidorKantra() { return frame::ConvertidorPlano("Kantra", ConvierteProyecto); }

} // namespace ktx
