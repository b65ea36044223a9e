#include "grid/core/gvx_lenguaje.h"

#include "grid/core/gvx_base.h"

namespace gvx {

const std::vector<std::string>& MensajesCorreccion() { return LenguajeGvx().mensajes; }

const shared::Lenguaje& LenguajeGvx()
{
    static const shared::Lenguaje lenguaje = [] {
        shared::Lenguaje l = shared::LenguajeComun({ { "CARGAS", SecCargas }, { "CARGAS.B", SecCargasB } },
            {
                "Loop Mal definido", // 33
                "Los Tipos de Materiales pueden ser H,A o M", // 34
                "Los valores de Br y Bs para Hormig\xF3n, no pueden ser cero", // 35
                "Los Tipos de secciones pueden ser R o T", // 36
                "Las dimensiones no pueden ser menores a 0.05 m", // 37
                "B debe ser > B0   y   D0 debe ser > D, para secciones T", // 38
                "El Factor de Reducci\xF3n Pl\xE1stica, puese estar entre 0 y 1 (valor 1 por defecto)", // 39
                "Los valores de Jt y Jf deben ser mayores a cero", // 40
                "El Loop no puede repetir una l\xEDnea m\xE1s de 2000 veces", // 41
            });
        // A moment load line of a grid gives the plane of the moment.
        l.mensajes[15] = "La carga Momento (tipo 4) lleva 5 par\xE1metros en total";
        // No list of the model holds more entries than the bar-load assignments: a data line
        // repeated more often than that cannot be meant.
        l.maxRepeticiones = MaxCargasBarra;
        l.msgLoopMal = 33;
        l.msgLoopExcesivo = MsgLoopExcesivo;
        l.loopReservaTM = false;
        l.loopMalAgregado = true;
        return l;
    }();
    return lenguaje;
}

} // namespace gvx
