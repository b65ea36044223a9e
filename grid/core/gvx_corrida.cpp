#include "grid/core/gvx_corrida.h"

#include <memory>
#include <string>

namespace gvx {

void CalculaTodas(TCalculo& calculo, frame::TablasCalculo& tablas, platform::ProgressBox& progreso)
{
    // The grid moves no node: there is no geometry to keep.
    auto nada = [] {};
    frame::ResuelveHipotesis(calculo, tablas, progreso, nada, nada, [&calculo](int) { calculo.CalculaHipotesis(); });
}

namespace {

// The plane grid's calculation as the shared run drives it.
class CalculoGvx : public frame::CalculoConTablas<TCalculo, frame::TablasCalculo> {
public:
    using CalculoConTablas::CalculoConTablas;
    int CalculaTodas(platform::ProgressBox& progreso) override
    {
        gvx::CalculaTodas(calculo_, tablas_, progreso);
        return calculo_.Error;
    }
    // The message names the node of a mechanism, or the bar of a temperature load without depth or
    // without stiffness.
    int NumeroNodoMecanismo() const override
    {
        const bool sinCanto = calculo_.Error == frame::TemperaturaSinCanto;
        return frame::NumeroNombrado(*calculo_.Modelo, sinCanto || calculo_.Error == frame::BarraSinRigidez,
            sinCanto ? calculo_.BarraSinCanto : calculo_.BarraSinRigidez, calculo_.NodoMecanismo);
    }
};

} // namespace

std::unique_ptr<frame::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo, frame::TablasCalculo& tablas)
{
    return std::make_unique<CalculoGvx>(calculo, tablas);
}

void EjecutaCalculo(TCalculo& calculo, frame::TablasCalculo& tablas, frame::EntornoCalculo& entorno,
    platform::ProgressBox& progreso, frame::Ocupado& ocupado)
{
    frame::EjecutaCalculo(*ProgramaDeCalculo(calculo, tablas), entorno, progreso, ocupado);
}

} // namespace gvx
