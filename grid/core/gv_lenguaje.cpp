/*
 * Describes the plane-grid input language to the shared checker: which keyword opens which
 * section, which text belongs to each error number, and the limits on a line and on a LOOP. The
 * description is data only; LenguajeGvx builds it once from the section codes and from
 * MensajesCorreccion and returns the same object on later calls. References to both tables
 * therefore stay valid while the program runs.
 */
#include "grid/core/gv_lenguaje.h"

#include "grid/core/gv_base.h"

namespace gvx {

const std::vector<std::string>& MensajesCorreccion()
{
    // A message's number is its position, and other code refers to it by that number: 33 and
    // MsgLoopExcesivo, 41, are used below. Inserting or removing an entry shifts those after it,
    // so new texts belong at the end. Entries 11 and 19 share a text but keep separate numbers.
    static const std::vector<std::string> mensajes {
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
        "La carga Momento (tipo 4) lleva 5 par\xE1metros en total", // 15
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
        "Loop Mal definido", // 33
        "Los Tipos de Materiales pueden ser H,A o M", // 34
        "Los valores de Br y Bs para Hormig\xF3n, no pueden ser cero", // 35
        "Los Tipos de secciones pueden ser R o T", // 36
        "Las dimensiones no pueden ser menores a 0.05 m", // 37
        "B debe ser > B0   y   D0 debe ser > D, para secciones T", // 38
        "El Factor de Reducci\xF3n Pl\xE1stica, puese estar entre 0 y 1 (valor 1 por defecto)", // 39
        "Los valores de Jt y Jf deben ser mayores a cero", // 40
        "El Loop no puede repetir una l\xEDnea m\xE1s de 2000 veces", // 41
    };
    return mensajes;
}

const frame::Lenguaje& LenguajeGvx()
{
    // The lambda runs on the first call only, which lets the object be const although it is filled
    // field by field.
    static const frame::Lenguaje lenguaje = [] {
        frame::Lenguaje l;
        // Keywords are held in capitals. The headings written by the project generator must keep
        // naming these same sections, so a renamed key has to be changed there too.
        l.claves = {
            { "VARIABLES", SecVariables },
            { "NODOS", SecNodos },
            { "BARRAS", SecBarras },
            { "RESTRICCIONES", SecRestricciones },
            { "MATERIALES", SecMateriales },
            { "SECCIONES", SecSecciones },
            { "ASIGNA.S", SecAsignaS },
            { "ASIGNA.M", SecAsignaM },
            { "CARGAS", SecCargas },
            { "ESTADO", SecEstado },
            { "CARGAS.B", SecCargasB },
            { "CARGAS.N", SecCargasN },
            { "HIPOTESIS", SecHipotesis },
            { "UNIDADES", SecUnidades },
            { "BARRAS(-)", SecSacaBarras },
            { "NODOS(-)", SecSacaNodos },
        };
        l.mensajes = MensajesCorreccion();
        // Equals the number of columns in the generator's Restricciones caption, from Nodo to
        // (K-xz).
        l.maxCampos = 11;
        l.pasoProgreso = 20;
        // No list of the model holds more entries than the bar-load assignments: a data line
        // repeated more often than that cannot be meant.
        l.maxRepeticiones = MaxCargasBarra;
        // Section codes are this language's own, so the shared checker has to be told which ones
        // hold variables and units.
        l.seccionVariables = SecVariables;
        l.seccionUnidades = SecUnidades;
        l.msgLoopMal = 33;
        l.msgLoopExcesivo = MsgLoopExcesivo;
        l.loopReservaTM = false;
        l.loopMalAgregado = true;
        return l;
    }();
    return lenguaje;
}

} // namespace gvx
