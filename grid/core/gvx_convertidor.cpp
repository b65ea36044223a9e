#include "grid/core/gvx_convertidor.h"

#include "structure/util/project_context.h"

namespace gvx {

std::string ConvertLine(std::string_view line, int& estado) { return frame::ConvierteLineaAntigua(line, estado); }

bool ConvierteProyecto() { return frame::ConvierteProyectoPlano(frame::kGvx.textHeader, "Gevra"); }

frame::DatosConvertidor ConvertidorGevra() { return frame::ConvertidorPlano("Gevra", ConvierteProyecto); }

} // namespace gvx
