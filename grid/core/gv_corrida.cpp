/*
 * Calculates a plane grid's hypotheses in turn until one fails, and builds the envelope when none
 * does. EjecutaCalculo wraps the calculation and its tables in a CalculoGvx, which the shared run
 * drives through the overridden methods. The outcome travels in calculo.Error, which also decides
 * whether a failure is reported by node or by bar.
 */
#include "grid/core/gv_corrida.h"

#include <string>

namespace gvx {

void CalculaTodas(TCalculo& calculo, frame::TablasCalculo& tablas, platform::ProgressBox& progreso)
{
    TKantra& m = *calculo.Modelo;
    calculo.Error = frame::CalculoCorrecto;
    m.LiberaResultados();
    if (!m.ReservaResultados()) {
        calculo.Error = frame::ErrorMemoria;
        return;
    }
    // Hypotheses count from 1. Testing Error in the condition ends the loop at the first failure,
    // with Hipotesis still holding the number that failed.
    for (int h = 1; h <= m.NumHipotesis && calculo.Error == 0; ++h) {
        progreso.MuestraPaso("Arma Hip\xF3tesis " + std::to_string(h));
        tablas.ArmaHipotesis(h);
        calculo.Hipotesis = h;
        calculo.CalculaHipotesis();
    }
    if (calculo.Error != 0)
        return;
    progreso.MuestraPaso("Armando envolvente");
    m.Envolvente();
}

namespace {

// The plane grid's calculation as the shared run drives it.
class CalculoGvx : public frame::CalculoDelPrograma {
public:
    CalculoGvx(TCalculo& calculo, frame::TablasCalculo& tablas)
        : calculo_(calculo)
        , tablas_(tablas)
    {
    }
    int CalculaTodas(platform::ProgressBox& progreso) override
    {
        // The gvx:: is needed: inside the class the member of the same name hides the free
        // function.
        gvx::CalculaTodas(calculo_, tablas_, progreso);
        return calculo_.Error;
    }
    // The message names the node of a mechanism, or the bar of a temperature load without depth or
    // without stiffness.
    int NumeroNodoMecanismo() const override
    {
        const TKantra& m = *calculo_.Modelo;
        if (calculo_.Error == frame::TemperaturaSinCanto || calculo_.Error == frame::BarraSinRigidez) {
            const int barra =
                calculo_.Error == frame::TemperaturaSinCanto ? calculo_.BarraSinCanto : calculo_.BarraSinRigidez;
            // Turns the internal index into the number in BarraNro; an index outside 1 to
            // NumBarras is returned as it is, without reading the table.
            return barra >= 1 && barra <= m.NumBarras ? m.BarraNro[barra] : barra;
        }
        const int nodo = calculo_.NodoMecanismo;
        return nodo >= 1 && nodo <= m.NumNodos ? m.NodoNro[nodo] : nodo;
    }
    void GuardaResultados() override { tablas_.GuardaResultados(); }

private:
    TCalculo& calculo_;
    frame::TablasCalculo& tablas_;
};

} // namespace

void EjecutaCalculo(TCalculo& calculo, frame::TablasCalculo& tablas, frame::EntornoCalculo& entorno,
    platform::ProgressBox& progreso, frame::Ocupado& ocupado)
{
    CalculoGvx programa(calculo, tablas);
    frame::EjecutaCalculo(programa, entorno, progreso, ocupado);
}

} // namespace gvx
