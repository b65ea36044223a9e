// Checks arbitrary bytes as a plane-frame project text and calculates whatever checks without
// errors: the run must end calculated with finite results or uncalculated with a message, never
// crash, hang or write outside the band.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/core/ktx_corrector.h"
#include "frame/core/ktx_corrida.h"
#include "frame/core/tests/ktx_tablas_memoria.h"
#include "fuzz/corrige_texto.h"
#include "structure/data/esquemas_portico.h"
#include "testdata/support/entorno_prueba.h"

namespace {

bool ResultadosFinitos(const ktx::TKantra& m)
{
    for (int h = 1; h <= m.NumHipotesis + 2; ++h) {
        for (int k = 1; k <= m.NumNodos; ++k)
            for (double v : m.ResNodo(h, k).values)
                if (!std::isfinite(v))
                    return false;
        for (int b = 1; b <= m.NumBarras; ++b)
            for (int g = 1; g <= 5; ++g)
                for (int s = 1; s <= 11; ++s)
                    if (!std::isfinite(m.ResBarra(h, b).at(g, s)))
                        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    prueba::TablasMemoria tablas;
    ktx::TCalculo calculo(&tablas);
    ktx::TKantra& m = *calculo.Modelo;
    tablas.modelo = &m;
    m.UsaTablas(&tablas);
    ktx::Corrector corrector(m, [] { }, ktx::CapacidadKtx());
    shared::Ocupado ocupado;
    if (fuzzcomun::CorrigeTexto(corrector, ocupado, data, size) != 5)
        return 0;
    testsupport::EntornoPrueba entorno;
    shared::EjecutaCalculo(*ktx::ProgramaDeCalculo(calculo), entorno, calculo.Progreso(), ocupado);
    const bool calculado = entorno.estado == ktx::EstadoCalculado && entorno.mensajes.empty() && ResultadosFinitos(m);
    const bool rechazado = entorno.estado == ktx::EstadoModificado && entorno.mensajes.size() == 1 && tablas.guardados == 0;
    if (!calculado && !rechazado)
        __builtin_trap();
    return 0;
}
