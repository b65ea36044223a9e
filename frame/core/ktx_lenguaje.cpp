/*
 * Builds the vocabulary of the plane-frame project text: section keywords added to the common
 * ones, the messages a check can report and the limit on loop repetitions. The whole is assembled
 * once, on the first call of LenguajeKtx, and later calls get the same object. Corrector takes it
 * as a template argument and names its messages by number.
 */
#include "frame/core/ktx_lenguaje.h"

#include "frame/core/ktx_base.h"

namespace ktx {

// The reference stays valid because it points into the static object of LenguajeKtx, not into a
// temporary.
const std::vector<std::string>& MensajesCorreccion() { return LenguajeKtx().mensajes; }

const shared::Lenguaje& LenguajeKtx()
{
    static const shared::Lenguaje lenguaje = [] {
        // Messages are found by position, and these continue the common list from 33 on. Corrector
        // passes the numbers as literals, as in Mensaje(36), so a text inserted in the middle
        // would shift the later ones and make the readers report the wrong message; new texts
        // belong at the end.
        shared::Lenguaje l = shared::LenguajeComun(
            {
                { "CARGAS", SecCargas },
                { "CARGAS.B", SecCargasB },
                { "SISMO", SecSismo },
                { "DIMENSIONAMIENTO.A", SecDimensionamiento },
                { "UNIONES", SecUniones },
                { "HIPOTESIS.A", SecHipotesisA },
            },
            {
                "C\xE1lculo mal definido", // 33
                "La Tolerancia debe estar entre 0.1% y 10%", // 34
                "Loop mal definido", // 35
                "En C\xE1lculo el Orden debe ser 1 o 2", // 36
                "Los Tipos de secciones pueden ser R o T", // 37
                "Las dimensiones no pueden ser menores a 0.05 m", // 38
                "B debe ser > B0   y   D0 debe ser > D, para secciones T", // 39
                "Los Tipos de Materiales pueden ser H,A o M", // 40
                "Los valores de Br y Bs para Hormig\xF3n, no pueden ser cero", // 41
                "Sismo mal definido", // 42
                "La hip\xF3tesis s\xEDsmica debe ser definida previamente como hip\xF3tesis", // 43
                "El Factor de Mayoraci\xF3n de Cargas, puede estar entre 1 y 3", // 44
                "El Factor de Reducci\xF3n Pl\xE1stica, puese estar entre 0 y 1 (valor 1 por defecto)", // 45
                "Los valores de F y J deben ser mayores a cero", // 46
                "El valor de Sigma de Fluencia debe ser mayor a cero", // 47
                "Si el c\xF3" "digo =0 debe ingresar un valor de F y de J", // 48
                "Si el c\xF3" "digo >0 los valores F y de J deben ser cero (0)", // 49
                "Dimensionamiento Mal definido", // 50
                "La Norma a utilizar puede ser 1=DIN 2=CIRSOC", // 51
                "Los v\xEDnculos extremos pueden ser 11 12 21 o 22", // 52
                "Uniones mal definidas", // 53
                "La \xFAnica Union permitida es 1-Uniones Abulonadas", // 54
                "El valor de Tau del bul\xF3n debe ser mayor a cero", // 55
                "Las caras abulonadas pueden ser 1 o 2", // 56
                "Las secciones de corte pueden ser 1 o 2", // 57
                "Debe definir primero la Norma a utilizar", // 58
                "Debe ingresar un valor para cada Hip\xF3tesis definida", // 59
                "Para la norma DIN (=1) los factores deben ser 1=H 2=Hz", // 60
                "Los factores deben ser mayores a cero", // 61
                "Para invertir los perfiles debe ingresar una I como \xFAltimo par\xE1metro", // 62
                "El Loop no puede repetir una l\xEDnea m\xE1s de 2000 veces", // 63
            });
        const auto calculo = shared::ClavesCalculo();
        l.claves.insert(l.claves.end(), calculo.begin(), calculo.end());
        // No list of the model holds more entries than the bar-load assignments: a data line
        // repeated more often than that cannot be meant.
        l.maxRepeticiones = MaxCargasBarra;
        // This number has to keep pointing at the loop message. Its text spells out 2000, whereas
        // the limit applied comes from MaxCargasBarra, so a change to one calls for a change to
        // the other.
        l.msgLoopExcesivo = MsgLoopExcesivo;
        return l;
    }();
    return lenguaje;
}

} // namespace ktx
