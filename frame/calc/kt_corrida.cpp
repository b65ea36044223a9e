/*
 * Runs the plane-frame calculation over all hypotheses and forms their envelope. EjecutaCalculo
 * wraps the calculation and its tables in an adapter that the shared run drives, and the adapter
 * reports the outcome through the calculation's Error. The text's coordinates are kept in NodoX0
 * and NodoY0, while NodoX and NodoY may move during a hypothesis and are put back after it.
 */
#include "frame/calc/kt_corrida.h"

#include "frame/calc/segundo_orden.h"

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

void CalculaHipotesisDelModelo(TCalculo& calculo, TablasCalculo& tablas, platform::ProgressBox& progreso, int i)
{
    TKantra& m = *calculo.Modelo;
    progreso.MuestraPaso("Arma Hip\xF3tesis " + std::to_string(i));
    tablas.ArmaHipotesis(i);
    calculo.Hipotesis = i;
    // When iterating, station values are left out until the geometry has settled, since each pass
    // would overwrite them.
    calculo.ConSolicitaciones = m.MaxIteraciones == 0;
    m.Iteracion = 0;
    if (m.MaxIteraciones <= 0) {
        calculo.CalculaHipotesis();
        return;
    }
    frame::IteraSegundoOrden<2>(calculo, i, [&] { ActualizaGeometria(m, i); });
    // The station values once more, on the last displaced geometry.
    if (calculo.Error == 0) {
        calculo.ConSolicitaciones = true;
        calculo.CalculaHipotesis();
    }
}

// Solves every hypothesis and forms the envelope; `Error` tells whether the results may be stored.
void CalculaTodas(TCalculo& calculo, TablasCalculo& tablas, platform::ProgressBox& progreso)
{
    TKantra& m = *calculo.Modelo;
    m.LiberaResultados();
    if (!m.ReservaResultados()) {
        calculo.Error = frame::ErrorMemoria;
        return;
    }
    // Must precede the first hypothesis: load directions, displaced geometry and the restoring all
    // start from this copy.
    for (int k = 1; k <= m.NumNodos; ++k) {
        m.NodoX0[k] = m.NodoX[k];
        m.NodoY0[k] = m.NodoY[k];
    }
    try {
        for (int i = 1; i <= m.NumHipotesis && calculo.Error == 0; ++i) {
            CalculaHipotesisDelModelo(calculo, tablas, progreso, i);
            // Runs after a failed hypothesis too, before the loop sees the error, so the model
            // never keeps displaced nodes.
            RestauraGeometria(m);
        }
    } catch (...) {
        RestauraGeometria(m);
        throw;
    }
    // The loop stops at the first error, so later hypotheses have no results to envelop.
    if (calculo.Error != 0)
        return;
    progreso.MuestraPaso("Armando envolvente");
    m.Envolvente();
}

// The plane frame's calculation as the shared run drives it.
class CalculoKtx : public frame::CalculoDelPrograma {
public:
    CalculoKtx(TCalculo& calculo, TablasCalculo& tablas)
        : calculo_(calculo)
        , tablas_(tablas)
    {
    }
    int CalculaTodas(platform::ProgressBox& progreso) override
    {
        // A code left from an earlier run would end the loop before its first hypothesis.
        calculo_.Error = frame::CalculoCorrecto;
        ktx::CalculaTodas(calculo_, tablas_, progreso);
        return calculo_.Error;
    }
    int NumeroNodoMecanismo() const override
    {
        const TKantra& m = *calculo_.Modelo;
        // Here the number to report is a bar's, not a node's. Both are translated from index to
        // user number, and an index outside the model, such as 0, is returned as it is.
        if (calculo_.Error == frame::BarraSinRigidez) {
            const int barra = calculo_.BarraSinRigidez;
            return barra >= 1 && barra <= m.NumBarras ? m.BarraNro[barra] : barra;
        }
        const int nodo = calculo_.NodoMecanismo;
        return nodo >= 1 && nodo <= m.NumNodos ? m.NodoNro[nodo] : nodo;
    }
    frame::FaltaDeConvergencia SinConvergencia() const override { return calculo_.SinConvergencia; }
    void GuardaResultados() override { tablas_.GuardaResultados(); }

private:
    TCalculo& calculo_;
    TablasCalculo& tablas_;
};

} // namespace

void EjecutaCalculo(TCalculo& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso, frame::Ocupado& ocupado)
{
    TablasCalculo* tablas = calculo.Tablas();
    if (!tablas)
        throw std::logic_error("calculation without its load tables");
    // Holds references to both objects and lives just for the shared run below.
    CalculoKtx programa(calculo, *tablas);
    frame::EjecutaCalculo(programa, entorno, progreso, ocupado);
}

} // namespace ktx
