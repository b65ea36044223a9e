/*
 * Converts projects of the older Gevra_I text format: ConvertLine rewrites one line,
 * ConvierteProyecto applies it to a project, and ConvertidorGevra hands the titles and that entry
 * point to the caller.
 */
#include "grid/core/gv_convertidor.h"

#include "frame/util/project_context.h"

namespace gvx {

namespace {

const char* const kTitulo = "Conversi\xF3n Gevra_I";

} // namespace

std::string ConvertLine(std::string_view line, int& estado) { return frame::ConvierteLineaAntigua(line, estado); }

bool ConvierteProyecto()
{
    return frame::ConvierteProyectoAntiguo(frame::kGvx.textHeader, "* Convertido de Gevra_I : ", ConvertLine, kTitulo);
}

frame::DatosConvertidor ConvertidorGevra()
{
    return { kTitulo, "Conversi\xF3n archivos Gevra_I  a Gevra Windows", ConvierteProyecto };
}

} // namespace gvx
