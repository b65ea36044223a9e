/*
 * Turns a model error code into the Spanish text shown for it, as the code in parentheses directly
 * followed by a message. Messages that need a number are built in the public functions, and fixed
 * ones come from two lookup tables that return nullptr for a code they lack. The shared table is
 * asked first, then the program's own, and a code in neither still gets a generic text.
 */
#include "structure/model/model_errors.h"

namespace shared {

namespace {

// Accents are single Latin-1 bytes written as hex escapes; an escape takes in every hex digit
// after it, so a following letter a to f would need the literal split.
const char* textoComun(std::int32_t code)
{
    switch (code) {
    case 0: return "No hay Error";
    case 1: return "La numeraci\xF3n debe ser creciente";
    // Ends in a space because the caller appends the node number: code 2 with argument 15 gives
    // "(2)Coordenadas coincidentes con nodo 15".
    case 2: return "Coordenadas coincidentes con nodo ";
    case 3: return "Barra igual a Barra ";
    case 4: return "El Nodo j NO Existe";
    case 5: return "El Nodo i NO Existe";
    case 6: return "El Nodo j debe ser mayor al i";
    case 7: return "El Nodo debe existir";
    case 8: return "Las restricciones no pueden ser todas 0(cero)";
    case 9: return "El nodo debe estar Restringido en la direcci\xF3n del Cedimiento";
    case 10: return "El n\xFAmero de Material debe ser >0 y correlativo";
    case 11: return "El n\xFAmero de Secci\xF3n debe ser >0 y correlativo";
    case 12: return "La Barra Hasta debe ser mayor que la Desde";
    case 13: return "La Barra a Asignar NO existe";
    case 14: return "La Secci\xF3n no ha sido definida";
    case 15: return "El Material no ha sido definido";
    case 16: return "La carga no ha sido definida";
    case 17: return "Nro de Hip\xF3tesis debe ser >0,<11 y correlativo";
    case 18: return "El Nodo Hasta debe ser mayor que el Desde";
    case 28: return "El Estado de carga debe ser >0,<10";
    case 29: return "La numeraci\xF3n debe ser >=0,<65536";
    default: return nullptr;
    }
}

const char* textoPlano(std::int32_t code)
{
    switch (code) {
    case 20: return "No puede ingresar mas de 2000 cargas en Barras";
    case 21: return "No puede ingresar mas de 1000 Nodos";
    case 22: return "No puede ingresar mas de 1000 Barras";
    case 23: return "No se encuentra el Tipo y Codigo de la secci\xF3n";
    case 25: return "No puede ingresar mas de 100 Secciones";
    case 26: return "No puede ingresar mas de 10 Materiales";
    case 27: return "Nro de Carga debe ser >=0,<10000";
    case 30: return "Las longitudes deben ser entre 0% y 100%";
    case 31: return "La carga repartida debe terminar despu\xE9s de su comienzo";
    default: return nullptr;
    }
}

} // namespace

std::string TextoErrorModelo(std::int32_t code, std::int32_t argument, TextoPropio propio)
{
    std::string texto = "(" + std::to_string(code) + ")";
    switch (code) {
    case ErrNodoCoincidente:
    case ErrBarraIgual:
        return texto + textoComun(code) + std::to_string(argument);
    case ErrNodoConBarra:
        return texto + "No puede sacarse el Nodo, la Barra =" + std::to_string(argument) + " lo utiliza";
    default:
        break;
    }
    // The shared text wins, so `propio` cannot replace it; it is called without a null check and
    // must point to a function.
    const char* mensaje = textoComun(code);
    if (!mensaje)
        mensaje = propio(code);
    return texto + (mensaje ? mensaje : "Error Desconocido");
}

std::string TextoErrorModelo(std::int32_t code, std::int32_t argument, int maxApoyos)
{
    // Handled first because this text needs the capacity, which the table's signature cannot
    // carry.
    if (code == ErrMaxApoyos)
        return "(" + std::to_string(code) + ")No puede ingresar mas de " + std::to_string(maxApoyos) + " Restricciones";
    // Passing a function pointer selects the other overload, so this does not recurse.
    return TextoErrorModelo(code, argument, textoPlano);
}

} // namespace shared
