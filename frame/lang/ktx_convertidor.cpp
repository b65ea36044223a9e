#include "frame/lang/ktx_convertidor.h"

#include "frame/lang/texto_generado.h"
#include "frame/util/awk_parser.h"
#include "frame/util/formatting.h"
#include "frame/util/project_context.h"

#include <algorithm>

namespace ktx {

namespace {

const char* const kTitulo = "Conversi\xF3n Kantra_I";

std::string DatosDeSeccion(const frame::TAwkParser& p, int estado)
{
    const int nf = p.NF;
    const std::string f1 = p.Field(1);
    switch (estado) {
    case SeccionVariables:
        if (f1 != "NUMERO" && nf == 2)
            return frame::JuntaColumnas({ f1, p.Field(2) });
        break;
    case SeccionNodos:
        if (f1 != "NUMERO" && nf == 3)
            return frame::JuntaColumnas({ f1, p.Field(2), p.Field(3) });
        if (f1 != "NUMERO" && nf == 4) // any fourth field marks a hinged node
            return frame::JuntaColumnas({ f1, p.Field(2), p.Field(3), "1" });
        break;
    case SeccionBarras:
        if (f1 == "NODOS")
            break;
        if (nf == 3)
            return frame::JuntaColumnas({ f1, p.Field(2), p.Field(3) });
        if (nf == 4) {
            const std::string marca = p.Field(4);
            if (marca == "RI")
                return frame::JuntaColumnas({ f1, p.Field(2), p.Field(3), "1", "0" });
            if (marca == "RF")
                return frame::JuntaColumnas({ f1, p.Field(2), p.Field(3), "0", "1" });
            if (marca == "RIF")
                return frame::JuntaColumnas({ f1, p.Field(2), p.Field(3), "1", "1" });
        }
        break;
    case SeccionRestringidos:
        if (f1 != "NODOS" && nf == 4)
            return frame::JuntaColumnas({ f1, p.Field(2), p.Field(3), p.Field(4) });
        break;
    default:
        break;
    }
    return {};
}

} // namespace

std::string ConvertLine(std::string_view line, int& estado)
{
    std::string limpia(line);
    std::replace(limpia.begin(), limpia.end(), '\t', ' ');
    limpia = frame::SacaNumerales(limpia);
    frame::TAwkParser p;
    p.SetLine(limpia);
    if (p.NF == 0 || limpia.front() == '*')
        return limpia;

    const std::string comentario = "// " + limpia;
    std::string resultado = DatosDeSeccion(p, estado);
    if (resultado.empty())
        resultado = comentario;

    const std::string f1 = p.Field(1);
    const std::string f2 = p.Field(2);
    if (f1 == "DESDE" && p.NF == 5)
        resultado = "Loop " + f2 + " " + p.Field(3) + " " + p.Field(5);

    if (f1 == "NUMERO" && f2 == "DE") {
        const std::string f3 = p.Field(3);
        if (f3 == "VARIABLES") {
            resultado = "Variables";
            estado = SeccionVariables;
        } else if (f3 == "NODOS" && p.NF < 5) {
            resultado = "Nodos";
            estado = SeccionNodos;
        } else if (f3 == "BARRAS") {
            resultado = "Barras";
            estado = SeccionBarras;
        }
    } else if (f1 == "NODOS" && f2 == "RESTRINGIDOS") {
        resultado = "Restricciones";
        estado = SeccionRestringidos;
    } else if (f1 == "NODOS" && f2 == "CON") {
        // Ends the section; the line itself, even one shaped like the section's data, stays a comment.
        resultado = comentario;
        estado = SinSeccion;
    }
    return resultado;
}

bool ConvierteProyecto()
{
    frame::Conversion conversion;
    conversion.origen = frame::DirProyecto + frame::NombreProyecto + ".TXT";
    conversion.destino = frame::ArchivoTextoProyecto();
    conversion.cabecera = frame::CabeceraTexto(frame::ThisProgram.textHeader, "* Convertido de Kantra_I : ", 42);
    conversion.convierteLinea = ConvertLine;
    conversion.primeraLinea = frame::ThisProgram.textHeader;
    conversion.titulo = kTitulo;
    return frame::ConvierteArchivo(conversion);
}

frame::DatosConvertidor ConvertidorKantra()
{
    return { kTitulo, "Conversi\xF3n archivos Kantra_I  a Kantra Windows", ConvierteProyecto };
}

} // namespace ktx
