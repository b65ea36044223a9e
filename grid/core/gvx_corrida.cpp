#include "grid/core/gvx_corrida.h"

#include <memory>
#include <string>

namespace gvx {

namespace {

// The plane grid's calculation as the shared run drives it.
class CalculoGvx : public shared::CalculoConTablas<TCalculo, shared::TablasCalculo> {
public:
    using CalculoConTablas::CalculoConTablas;
    // The message names the node of a mechanism, or the bar of a temperature load without depth or
    // without stiffness.
    int NumeroNodoMecanismo() const override
    {
        const bool sinCanto = calculo_.Error == shared::TemperaturaSinCanto;
        return shared::NumeroNombrado(*calculo_.Modelo, sinCanto || calculo_.Error == shared::BarraSinRigidez,
            sinCanto ? calculo_.BarraSinCanto : calculo_.BarraSinRigidez, calculo_.NodoMecanismo);
    }
};

} // namespace

std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo, shared::TablasCalculo& tablas)
{
    return std::make_unique<CalculoGvx>(calculo, tablas);
}

} // namespace gvx
