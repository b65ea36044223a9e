/*
 * Builds the description of the space-truss language that a shared checker works from: section
 * keywords, numbered messages and limits. The one object is made on the first request, starting
 * from the common language and then adjusted, and later calls return that same object. The message
 * list is read out of it, so both functions share one source and the numbers used here must match
 * the places in that list.
 */
#include "truss/core/zmx_lenguaje.h"

#include "truss/core/zmx_base.h"

namespace zmx {

const std::vector<std::string>& MensajesCorreccion() { return LenguajeZmx().mensajes; }

const shared::Lenguaje& LenguajeZmx()
{
    // The initialiser runs once, even with several threads, and the references handed out stay
    // valid until the program ends. Accented letters are single Latin-1 bytes; the literals with
    // "c\xF3" are split before "digo" because d is a hexadecimal digit and would otherwise be
    // taken into the escape.
    static const shared::Lenguaje lenguaje = [] {
        // The places of the bar-load messages keep the common texts; no check of this language
        // reports them.
        shared::Lenguaje l = shared::LenguajeComun(
            {
                { "PESO.P", SecPesoPropio },
                { "G.NODOS", SecGNodos },
                { "G.BARRAS", SecGBarras },
                { "DIMENSIONAMIENTO", SecDimensionamiento },
                { "UNIONES", SecUniones },
                { "HIPOTESIS.D", SecHipotesisD },
            },
            {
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
            });
        // Held in a local so that begin and end belong to the same container.
        const auto calculo = shared::ClavesCalculo();
        l.claves.insert(l.claves.end(), calculo.begin(), calculo.end());
        l.maxCampos = 10;
        l.cuentaSoloMaxCampos = true;
        l.loopMalAgregado = true;
        l.pasoProgreso = 40;
        // No list of the model holds more entries than the bars: a data line repeated more often
        // than that cannot be meant.
        l.maxRepeticiones = MaxBarras;
        // Messages are found by place: inserting one ahead of these shifts the numbers, and 33
        // here and MsgLoopExcesivo must then follow. The text of message 56 spells out its figure
        // instead of taking it from MaxBarras.
        l.msgLoopMal = 33;
        l.msgLoopExcesivo = MsgLoopExcesivo;
        return l;
    }();
    return lenguaje;
}

} // namespace zmx
