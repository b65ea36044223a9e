/*
 * Builds the part of a text language that is shared: its section keywords, its numbered messages
 * and the settings that name two of its sections. LenguajeComun starts from the common lists and
 * appends the caller's own entries, so the common ones keep their positions. Each call builds a
 * new Lenguaje, which the caller can alter without touching another.
 */
#include "structure/lang/lenguaje_comun.h"

namespace shared {

std::vector<std::string> MensajesComunes()
{
    // A message's number is its position, so an entry inserted or removed here renumbers all that
    // follow, including those each language appends. Accented letters are single CP1252 bytes; a
    // hex escape swallows any hex digit after it, so a following letter from a to f needs the
    // literal split.
    return {
        "??? No se entiende", // 0
        "Nodos mal definidos", // 1
        "Barras mal definidas", // 2
        "Variables mal definidas", // 3
        "Variable incorrecta", // 4
        "La variable del Loop debe ser una \xFAnica letra", // 5
        "El valor Desde debe ser menor que el valor Hasta", // 6
        "Restriciones mal definidas", // 7
        "Material mal definido", // 8
        "Secci\xF3n mal definida", // 9
        "Asignaci\xF3n de Secci\xF3n mal definida", // 10
        "Cargas mal definidas", // 11
        "La carga Uniforme (tipo 1) lleva 4 par\xE1metros en total", // 12
        "La carga Trapezoidal (tipo 2) lleva 7 par\xE1metros en total", // 13
        "La carga Fuerza (tipo 3) lleva 5 par\xE1metros en total", // 14
        "La carga Momento (tipo 4) lleva 4 par\xE1metros en total", // 15
        "La carga DeltaT (tipo 5) lleva 4 par\xE1metros en total", // 16
        "Tipo de Carga desconocido", // 17
        "Estado mal definido", // 18
        "Cargas mal definidas", // 19
        "No hay Estado definido", // 20
        "Hip\xF3tesis mal definida", // 21
        "Los Estados deben ser >0 y <10 y correlativos", // 22
        "Unidades mal definidas", // 23
        "El factor de las Unidades debe ser >0", // 24
        "Las Unidades pueen ser F, L o G", // 25
        "Cargas en Nodos mal definidas", // 26
        "Las longitudes deben ser entre 0% y 100%", // 27
        "Los valores de q NO pueden ser negativos", // 28
        "Sacar Barras mal definido", // 29
        "Sacar Nodos mal definido", // 30
        "Variables t y m reservadas, no pueden usarse", // 31
        "Las cargas no pueden ser 0(cero)", // 32
    };
}

std::vector<ClaveSeccion> ClavesComunes()
{
    // SecCargas, SecCargasB and the sections from SecCalculo on get no keyword here; they have to
    // come in through `propias`.
    return {
        { "VARIABLES", SecVariables },
        { "NODOS", SecNodos },
        { "BARRAS", SecBarras },
        { "RESTRICCIONES", SecRestricciones },
        { "MATERIALES", SecMateriales },
        { "SECCIONES", SecSecciones },
        { "ASIGNA.S", SecAsignaS },
        { "ASIGNA.M", SecAsignaM },
        { "ESTADO", SecEstado },
        { "CARGAS.N", SecCargasN },
        { "HIPOTESIS", SecHipotesis },
        { "UNIDADES", SecUnidades },
        { "BARRAS(-)", SecSacaBarras },
        { "NODOS(-)", SecSacaNodos },
    };
}

std::vector<ClaveSeccion> ClavesCalculo()
{
    // Plain A, byte E1 (small accented a) and byte C1 (its capital) all lead to the same section.
    return { { "CALCULO", SecCalculo }, { "C\xE1LCULO", SecCalculo }, { "C\xC1LCULO", SecCalculo } };
}

Lenguaje LenguajeComun(const std::vector<ClaveSeccion>& propias, const std::vector<std::string>& mensajes)
{
    Lenguaje l;
    l.claves = ClavesComunes();
    l.claves.insert(l.claves.end(), propias.begin(), propias.end());
    l.mensajes = MensajesComunes();
    // The common list ends at 32, so the first of `mensajes` becomes number 33.
    l.mensajes.insert(l.mensajes.end(), mensajes.begin(), mensajes.end());
    l.seccionVariables = SecVariables;
    l.seccionUnidades = SecUnidades;
    return l;
}

} // namespace shared
