#include "grid/core/gv_convertidor.h"

#include "frame/util/project_context.h"

namespace gvx {

namespace {

const char* const kTitulo = "Conversi\xF3n Gevra_I";

} // namespace

std::string ConvertLine(std::string_view line, int& estado) { return frame::ConvierteLineaAntigua(line, estado); }

bool ConvierteProyecto()
{
    frame::Conversion conversion;
    conversion.origen = frame::DirProyecto + frame::NombreProyecto + ".TXT";
    conversion.destino = frame::ArchivoTextoProyecto();
    conversion.cabecera = frame::CabeceraTexto(frame::kGvx.textHeader, "* Convertido de Gevra_I : ", 42);
    conversion.convierteLinea = ConvertLine;
    conversion.primeraLinea = frame::kGvx.textHeader;
    conversion.titulo = kTitulo;
    return frame::ConvierteArchivo(conversion);
}

frame::DatosConvertidor ConvertidorGevra()
{
    return { kTitulo, "Conversi\xF3n archivos Gevra_I  a Gevra Windows", ConvierteProyecto };
}

} // namespace gvx
