/*
 * Builds the two constant tables that define the space-truss language: the numbered messages and
 * the description given to the shared checker, with its keywords, limits and special sections.
 * LenguajeZmx copies the messages into its description, so the first call to it also builds the
 * message list. Each table is made once, on first use, and the references returned stay valid
 * while the program runs.
 */
#include "truss/core/zm_lenguaje.h"

#include "frame/lang/ktx_lenguaje.h"
#include "truss/core/zm_base.h"

namespace zmx {

const std::vector<std::string>& MensajesCorreccion()
{
    // Copies the plane frame's texts by position up to 32, without a bounds check, so that list
    // must hold at least 33 entries.
    static const std::vector<std::string> mensajes = [] {
        // The places of the plane frame's bar-load messages keep that program's texts; no check of
        // this language reports them.
        const std::vector<std::string>& portico = ktx::MensajesCorreccion();
        // A message's number is its position here, so an entry inserted or removed in the middle
        // renumbers all that follow; replace texts in place and add new ones at the end. Accented
        // letters are single-byte escapes. Where the next letter is a hexadecimal digit the
        // literal is split, as in "c\xF3" "digo": unsplit, the d would be read as part of the
        // escape.
        return std::vector<std::string> {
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
            portico[11], portico[12], portico[13], portico[14], portico[15], portico[16], portico[17],
            "Estado mal definido", // 18
            portico[19],
            "No hay Estado definido", // 20
            "Hip\xF3tesis mal definida", // 21
            "Los Estados deben ser >0 y <10 y correlativos", // 22
            "Unidades mal definidas", // 23
            "El factor de las Unidades debe ser >0", // 24
            "Las Unidades pueen ser F, L o G", // 25
            "Cargas en Nodos mal definidas", // 26
            portico[27], portico[28],
            "Sacar Barras mal definido", // 29
            "Sacar Nodos mal definido", // 30
            "Variables t y m reservadas, no pueden usarse", // 31
            portico[32],
            "Loop mal definido", // 33
            "Peso Propio mal definido debe ser +X,+Y,+Z o -X,-Y,-Z", // 34
            "P Delta mal definido", // 35
            "La Tolerancia debe estar entre 0.1% y 10%", // 36
            "Generaci\xF3n de Nodos mal definida", // 37
            "No puede ingresar valores igual a cero en la generaci\xF3n", // 38
            "Generaci\xF3n de Barras mal definida", // 39
            "El tipo de Material solo puede ser Acero (A)", // 40
            "El valor de Sigma de Fluencia debe ser mayor a cero", // 41
            "Dimensionamiento mal definido", // 42
            "La Norma a utilizar puede ser 1=ASCE 2=DIN 3=CIRSOC", // 43
            "Los v\xEDnculos extremos pueden ser 11 12 21 o 22", // 44
            "Uniones mal definidas", // 45
            "La \xFAnica Union permitida es 1-Uniones Abulonadas", // 46
            "El valor de Tau del bul\xF3n debe ser mayor a cero", // 47
            "Las caras abulonadas pueden ser 1 o 2", // 48
            "Las secciones de corte pueden ser 1 o 2", // 49
            "Debe definir primero la Norma a utilizar", // 50
            "Debe ingresar un valor para cada Hip\xF3tesis definida", // 51
            "Para la norma 2=DIN los factores son 1=H 2=Hz", // 52
            "Los factores deben ser mayores a cero", // 53
            "Si el c\xF3" "digo =0 debe ingresar un valor de F", // 54
            "Si ingresa c\xF3" "digo >0, no debe ingresar F", // 55
            "El Loop no puede repetir una l\xEDnea m\xE1s de 4000 veces", // 56
        };
    }();
    return mensajes;
}

const frame::Lenguaje& LenguajeZmx()
{
    static const frame::Lenguaje lenguaje = [] {
        frame::Lenguaje l;
        // Several spellings may share a section code: CALCULO is listed without an accent and with
        // the accented letter as either byte, E1 or C1, and all three give SecCalculo.
        l.claves = {
            { "VARIABLES", SecVariables },
            { "NODOS", SecNodos },
            { "BARRAS", SecBarras },
            { "RESTRICCIONES", SecRestricciones },
            { "MATERIALES", SecMateriales },
            { "SECCIONES", SecSecciones },
            { "ASIGNA.S", SecAsignaS },
            { "ASIGNA.M", SecAsignaM },
            { "ESTADO", SecEstado },
            { "PESO.P", SecPesoPropio },
            { "CARGAS.N", SecCargasN },
            { "HIPOTESIS", SecHipotesis },
            { "UNIDADES", SecUnidades },
            { "BARRAS(-)", SecSacaBarras },
            { "NODOS(-)", SecSacaNodos },
            { "CALCULO", SecCalculo },
            { "C\xE1LCULO", SecCalculo },
            { "C\xC1LCULO", SecCalculo },
            { "G.NODOS", SecGNodos },
            { "G.BARRAS", SecGBarras },
            { "DIMENSIONAMIENTO", SecDimensionamiento },
            { "UNIONES", SecUniones },
            { "HIPOTESIS.D", SecHipotesisD },
        };
        l.mensajes = MensajesCorreccion();
        l.maxCampos = 10;
        l.cuentaSoloMaxCampos = true;
        l.loopMalAgregado = true;
        l.pasoProgreso = 40;
        // No list of the model holds more entries than the bars: a data line repeated more often
        // than that cannot be meant.
        l.maxRepeticiones = MaxBarras;
        l.seccionVariables = SecVariables;
        l.seccionUnidades = SecUnidades;
        // Position of "Loop mal definido" in the message list; the two must move together.
        l.msgLoopMal = 33;
        // Message 56 spells out its limit as 4000, while the limit applied comes from MaxBarras,
        // so changing that constant means changing the text as well.
        l.msgLoopExcesivo = MsgLoopExcesivo;
        return l;
    }();
    return lenguaje;
}

} // namespace zmx
