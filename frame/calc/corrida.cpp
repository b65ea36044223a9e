/*
 * Turns a calculation's error code into its message, using argumento just for mechanisms and
 * missing section depth; codes without a case, ResultadoNoFinito among them, get the default text.
 * Accented letters are single-byte escapes.
 */
#include "frame/calc/corrida.h"

namespace frame {

std::string TextoErrorCalculo(int error, int argumento)
{
    switch (error) {
    case BandaSuperada:
        return "Ancho de Banda Superado, no puede calcularse";
    case ErrorMemoria:
        return "Errores de Memoria, no puede calcularse";
    case Mecanismo:
        return "Mecanismo en Nodo " + std::to_string(argumento) + " Revise la estructura";
    case Inestable:
        return "Estructura Inestable. Supera su carga cr\xEDtica";
    case TemperaturaSinCanto:
        return "Carga de Temperatura en Barra " + std::to_string(argumento) + " sin altura de secci\xF3n";
    default:
        return "Error desconocido ??";
    }
}

} // namespace frame
