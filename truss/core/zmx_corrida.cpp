#include "truss/core/zmx_corrida.h"

#include "structure/calc/segundo_orden.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace zmx {

std::vector<int> NodosPlanosCargados(const TKantra& m)
{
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
class CalculoZmx : public shared::CalculoSegundoOrden<3, TCalculo, TablasCalculo> {
public:
    using CalculoSegundoOrden::CalculoSegundoOrden;
    // In second order, solved again on the displaced geometry until the free displacements settle.
    int ResuelveHipotesis(int h) override
    {
        TKantra& m = *calculo_.Modelo;
        m.Iteracion = 0;
        if (m.MaxIteraciones <= 0)
            calculo_.CalculaHipotesis();
        else
            shared::IteraSegundoOrden<3>(calculo_, h, [&] { m.ActualizaGeometria(h); });
        return calculo_.Error;
    }
    std::string Advertencia() const override
    {
        return AdvertenciaNodosPlanos(NodosPlanosCargados(*calculo_.Modelo));
    }
};

} // namespace

std::unique_ptr<shared::CalculoDelPrograma> ProgramaDeCalculo(TCalculo& calculo, TablasCalculo& tablas)
{
    return std::make_unique<CalculoZmx>(calculo, tablas);
}

} // namespace zmx
