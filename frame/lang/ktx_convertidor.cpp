/*
 * Plugs Kantra_I into the shared converter of old projects: ConvierteProyecto hands it the header,
 * the comment prefix, the line converter and the title, and ConvertidorKantra packs title,
 * description and entry point for the caller.
 */
#include "frame/lang/ktx_convertidor.h"

#include "frame/lang/texto_generado.h"
#include "frame/util/project_context.h"

namespace ktx {

namespace {

const char* const kTitulo = "Conversi\xF3n Kantra_I";

} // namespace

std::string ConvertLine(std::string_view line, int& estado) { return frame::ConvierteLineaAntigua(line, estado); }

bool ConvierteProyecto()
{
    return frame::ConvierteProyectoAntiguo(
        frame::ThisProgram.textHeader, "* Convertido de Kantra_I : ", ConvertLine, kTitulo);
}

frame::DatosConvertidor ConvertidorKantra()
{
    return { kTitulo, "Conversi\xF3n archivos Kantra_I  a Kantra Windows", ConvierteProyecto };
}

} // namespace ktx
