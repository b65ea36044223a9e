/*
 * Binds the shared converter of older plane projects to the grid by supplying its text header,
 * name and conversion function.
 */
#include "grid/core/gvx_convertidor.h"

#include "structure/util/project_context.h"

namespace gvx {

std::string ConvertLine(std::string_view line, int& estado) { return shared::ConvierteLineaAntigua(line, estado); }

bool ConvierteProyecto() { return shared::ConvierteProyectoPlano(shared::kGvx.textHeader, "Gevra"); }

shared::DatosConvertidor ConvertidorGevra() { return shared::ConvertidorPlano("Gevra", ConvierteProyecto); }

} // namespace gvx
