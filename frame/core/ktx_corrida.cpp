#include "frame/core/ktx_corrida.h"

#include "structure/calc/segundo_orden.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace ktx {

namespace {

// Puts every node back on the coordinates of the text.
void RestauraGeometria(TKantra& m)
{
    for (int k = 1; k <= m.NumNodos; ++k) {
        m.NodoX[k] = m.NodoX0[k];
        m.NodoY[k] = m.NodoY0[k];
    }
}

void CalculaHipotesisDelModelo(TCalculo& calculo, int i)
{
    TKantra& m = *calculo.Modelo;
    calculo.ConSolicitaciones = m.MaxIteraciones == 0;
    m.Iteracion = 0;
    if (m.MaxIteraciones <= 0) {
        calculo.CalculaHipotesis();
        return;
    }
    shared::IteraSegundoOrden<2>(calculo, i, [&] { ActualizaGeometria(m, i); });
    // The station values once more, on the last displaced geometry.
    if (calculo.Error == 0) {
        calculo.ConSolicitaciones = true;
        calculo.CalculaHipotesis();
    }
}

// The plane frame's calculation as the shared run drives it.
class CalculoKtx : public shared::CalculoConTablas<TCalculo, TablasCalculo> {
public:
    using CalculoConTablas::CalculoConTablas;
    // Solves every hypothesis and forms the envelope; `Error` tells whether the results may be
    // stored.
    int CalculaTodas(platform::ProgressBox& progreso) override
    {
        TKantra& m = *calculo_.Modelo;
        auto guarda = [&m] {
            for (int k = 1; k <= m.NumNodos; ++k) {
                m.NodoX0[k] = m.NodoX[k];
                m.NodoY0[k] = m.NodoY[k];
            }
        };
        shared::ResuelveHipotesis(calculo_, tablas_, progreso, guarda, [&m] { RestauraGeometria(m); },
            [this](int h) { CalculaHipotesisDelModelo(calculo_, h); });
        return calculo_.Error;
    }
    shared::FaltaDeConvergencia SinConvergencia() const override { return calculo_.SinConvergencia; }
};

} // namespace

std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo)
{
    TablasCalculo* tablas = calculo.Tablas();
    if (!tablas)
        throw std::logic_error("calculation without its load tables");
    return std::make_unique<CalculoKtx>(calculo, *tablas);
}

void EjecutaCalculo(TCalculo& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso, shared::Ocupado& ocupado)
{
    shared::EjecutaCalculo(*ProgramaDeCalculo(calculo), entorno, progreso, ocupado);
}

} // namespace ktx
