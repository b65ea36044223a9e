#include "frame/calc/corrida.h"

namespace frame {

std::string TextoErrorCalculo(int error, int nodoMecanismo)
{
    switch (error) {
    case BandaSuperada:
        return "Ancho de Banda Superado, no puede calcularse";
    case ErrorMemoria:
        return "Errores de Memoria, no puede calcularse";
    case Mecanismo:
        return "Mecanismo en Nodo " + std::to_string(nodoMecanismo) + " Revise la estructura";
    case Inestable:
        return "Estructura Inestable. Supera su carga cr\xEDtica";
    default:
        return "Error desconocido ??";
    }
}

} // namespace frame
