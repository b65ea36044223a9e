/*
 * Calculates every hypothesis of a space truss and gathers the envelope. EjecutaCalculo wraps the
 * calculation and its tables in a CalculoZmx and hands it to the shared run, which works through
 * that object's overrides. The outcome travels in calculo.Error: the first hypothesis to fail ends
 * the loop, and no envelope is built. The planar-node warning is drawn from the bar forces held in
 * the model.
 */
#include "truss/core/zm_corrida.h"

#include "frame/calc/segundo_orden.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zmx {

namespace {

// The tables for hypothesis h are assembled before anything is solved. With MaxIteraciones at 0 or
// below it is solved once; otherwise the second-order iteration gets a callback that updates the
// model's geometry, which the caller must restore afterwards.
void CalculaHipotesisDelModelo(TCalculo& calculo, TablasCalculo& tablas, platform::ProgressBox& progreso, int h)
{
    TKantra& m = *calculo.Modelo;
    progreso.MuestraPaso("Arma Hip\xF3tesis " + std::to_string(h));
    tablas.ArmaHipotesis(h);
    calculo.Hipotesis = h;
    m.Iteracion = 0;
    if (m.MaxIteraciones <= 0) {
        calculo.CalculaHipotesis();
        return;
    }
    frame::IteraSegundoOrden<3>(calculo, h, [&] { m.ActualizaGeometria(h); });
}

} // namespace

void CalculaTodas(TCalculo& calculo, TablasCalculo& tablas, platform::ProgressBox& progreso)
{
    TKantra& m = *calculo.Modelo;
    calculo.Error = frame::CalculoCorrecto;
    m.LiberaResultados();
    if (!m.ReservaResultados()) {
        calculo.Error = frame::ErrorMemoria;
        return;
    }
    // The undeformed coordinates, also for a hypothesis that fails before its first update.
    for (int k = 1; k <= m.NumNodos; ++k) {
        m.NodoX0[k] = m.NodoX[k];
        m.NodoY0[k] = m.NodoY[k];
        m.NodoZ0[k] = m.NodoZ[k];
    }
    try {
        for (int h = 1; h <= m.NumHipotesis && calculo.Error == 0; ++h) {
            CalculaHipotesisDelModelo(calculo, tablas, progreso, h);
            // Runs after a failed hypothesis too, since the error is tested only at the next turn
            // of the loop; the next hypothesis must not start from displaced nodes.
            m.RestauraGeometria();
        }
    } catch (...) {
        m.RestauraGeometria();
        throw;
    }
    if (calculo.Error != 0)
        return;
    progreso.MuestraPaso("Armando envolvente");
    m.Envolvente();
}

std::vector<int> NodosPlanosCargados(const TKantra& m)
{
    // The largest force sets the scale of the threshold: 5000 gives 5, while 0.0001 would give
    // 1e-7 and is raised to the floor of 1e-6.
    double mayor = 0;
    for (int h = 1; h <= m.NumHipotesis; ++h)
        for (int b = 1; b <= m.NumBarras; ++b)
            mayor = std::max(mayor, std::fabs(m.ResBarra(h, b).N()));
    // A stabiliser of a node loaded only in its plane takes nothing but the rounding of the
    // coordinates: far below a thousandth of the largest bar force.
    const double umbral = std::max(1e-6, 1e-3 * mayor);
    std::vector<int> nodos;
    for (int b = 1; b <= m.NumBarras; ++b) {
        if (!m.EsEstabilizador(b))
            continue;
        for (int h = 1; h <= m.NumHipotesis; ++h)
            if (std::fabs(m.ResBarra(h, b).N()) > umbral) {
                nodos.push_back(m.NodoNro[m.BarraI[b]]);
                break;
            }
    }
    return nodos;
}

std::string AdvertenciaNodosPlanos(const std::vector<int>& nodos)
{
    if (nodos.empty())
        return {};
    std::string lista;
    for (int n : nodos)
        lista += (lista.empty() ? "" : ", ") + std::to_string(n);
    return "Nodos Planos " + lista
        + ": la carga fuera de su plano la toma la barra agregada; la estructura es un mecanismo en esos nodos";
}

namespace {

// The space truss's calculation as the shared run drives it.
class CalculoZmx : public frame::CalculoDelPrograma {
public:
    CalculoZmx(TCalculo& calculo, TablasCalculo& tablas)
        : calculo_(calculo)
        , tablas_(tablas)
    {
    }
    int CalculaTodas(platform::ProgressBox& progreso) override
    {
        zmx::CalculaTodas(calculo_, tablas_, progreso);
        return calculo_.Error;
    }
    // Turns the model's index into the user's number: a bar's for BarraSinRigidez, a node's
    // otherwise. An index outside the model, such as 0, is returned unchanged.
    int NumeroNodoMecanismo() const override
    {
        const TKantra& m = *calculo_.Modelo;
        if (calculo_.Error == frame::BarraSinRigidez) {
            const int barra = calculo_.BarraSinRigidez;
            return barra >= 1 && barra <= m.NumBarras ? m.BarraNro[barra] : barra;
        }
        const int nodo = calculo_.NodoMecanismo;
        return nodo >= 1 && nodo <= m.NumNodos ? m.NodoNro[nodo] : nodo;
    }
    frame::FaltaDeConvergencia SinConvergencia() const override { return calculo_.SinConvergencia; }
    void GuardaResultados() override { tablas_.GuardaResultados(); }
    std::string Advertencia() const override
    {
        return AdvertenciaNodosPlanos(NodosPlanosCargados(*calculo_.Modelo));
    }

private:
    // Held by reference, so both must outlive this object.
    TCalculo& calculo_;
    TablasCalculo& tablas_;
};

} // namespace

void EjecutaCalculo(TCalculo& calculo, TablasCalculo& tablas, frame::EntornoCalculo& entorno,
    platform::ProgressBox& progreso, frame::Ocupado& ocupado)
{
    CalculoZmx programa(calculo, tablas);
    frame::EjecutaCalculo(programa, entorno, progreso, ocupado);
}

} // namespace zmx
