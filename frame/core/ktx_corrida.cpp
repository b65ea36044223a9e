#include "frame/core/ktx_corrida.h"

#include "structure/calc/segundo_orden.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace ktx {

namespace {

// The plane frame's calculation as the shared run drives it.
class CalculoKtx : public shared::CalculoSegundoOrden<2, TCalculo, TablasCalculo> {
public:
    using CalculoSegundoOrden::CalculoSegundoOrden;
    // In second order, solved again on the displaced geometry until the free displacements settle,
    // and the station values once more on the last displaced geometry.
    int ResuelveHipotesis(int h) override
    {
        TKantra& m = *calculo_.Modelo;
        calculo_.ConSolicitaciones = m.MaxIteraciones == 0;
        m.Iteracion = 0;
        if (m.MaxIteraciones <= 0) {
            calculo_.CalculaHipotesis();
            return calculo_.Error;
        }
        shared::IteraSegundoOrden<2>(calculo_, h, [&] { ActualizaGeometria(m, h); });
        if (calculo_.Error == 0) {
            calculo_.ConSolicitaciones = true;
            calculo_.CalculaHipotesis();
        }
        return calculo_.Error;
    }
};

} // namespace

std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo)
{
    TablasCalculo* tablas = calculo.Tablas();
    if (!tablas)
        throw std::logic_error("calculation without its load tables");
    return std::make_unique<CalculoKtx>(calculo, *tablas);
}

} // namespace ktx
