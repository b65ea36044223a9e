#include "frame/calc/kt_corrida.h"

#include <stdexcept>
#include <string>

namespace ktx {

namespace {

// Restores cursor and progress box whichever way the run ends.
struct CierraAlSalir {
    EntornoCalculo& entorno;
    platform::ProgressBox& progreso;
    ~CierraAlSalir()
    {
        entorno.CursorEspera(false);
        progreso.Cierra();
    }
};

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
    calculo.ConSolicitaciones = m.MaxIteraciones == 0;
    m.Iteracion = 0;
    m.Convergencia.converged = 0;
    m.Convergencia.instability = 0;
    do {
        calculo.CalculaHipotesis();
        if (calculo.Error != 0)
            return;
        ActualizaGeometria(m, i);
        ++m.Iteracion;
        if (m.Convergencia.instability != 0)
            calculo.Error = static_cast<std::uint8_t>(m.Convergencia.instability);
        if (calculo.Error != 0)
            return;
    } while (!m.Convergencia.converged && m.Iteracion < m.MaxIteraciones);
    if (m.MaxIteraciones > 0) {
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
    for (int k = 1; k <= m.NumNodos; ++k) {
        m.NodoX0[k] = m.NodoX[k];
        m.NodoY0[k] = m.NodoY[k];
    }
    try {
        for (int i = 1; i <= m.NumHipotesis && calculo.Error == 0; ++i) {
            CalculaHipotesisDelModelo(calculo, tablas, progreso, i);
            RestauraGeometria(m);
        }
    } catch (...) {
        RestauraGeometria(m);
        throw;
    }
    if (calculo.Error != 0)
        return;
    progreso.MuestraPaso("Armando envolvente");
    m.Envolvente();
}

void ErrorCalculo(TCalculo& calculo, EntornoCalculo& entorno)
{
    const TKantra& m = *calculo.Modelo;
    const int nodo = calculo.NodoMecanismo;
    const int numero = nodo >= 1 && nodo <= m.NumNodos ? m.NodoNro[nodo] : nodo;
    entorno.Mensaje(frame::TextoErrorCalculo(calculo.Error, numero));
    entorno.FijaEstadoProyecto(EstadoModificado);
    entorno.MuestraEstado();
}

void CalculaProyecto(TCalculo& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso)
{
    TablasCalculo* tablas = calculo.Tablas();
    if (!tablas)
        throw std::logic_error("calculation without its load tables");
    calculo.Error = frame::CalculoCorrecto;
    try {
        CierraAlSalir cierra{entorno, progreso};
        entorno.CursorEspera(true);
        progreso.Muestra("Calculando ...");
        progreso.MuestraPaso("Preparando");
        CalculaTodas(calculo, *tablas, progreso);
        if (calculo.Error == 0) {
            progreso.MuestraPaso("Guardando Resultados");
            tablas->GuardaResultados();
        }
    } catch (...) {
        // Whatever the blocks hold is not a calculation: the project stays uncalculated.
        entorno.FijaEstadoProyecto(EstadoModificado);
        entorno.MuestraEstado();
        throw;
    }
    if (calculo.Error != 0) {
        ErrorCalculo(calculo, entorno);
        return;
    }
    entorno.FijaEstadoProyecto(EstadoCalculado);
    entorno.MuestraEstado();
    entorno.TextoAlFrente();
}

} // namespace

void EjecutaCalculo(TCalculo& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso, frame::Ocupado& ocupado)
{
    frame::TomaOcupado toma(ocupado);
    if (!toma.Tomado())
        return;
    if (entorno.EstadoProyecto() < EstadoVerificado)
        entorno.Corrige();
    const int estado = entorno.EstadoProyecto();
    if (estado == EstadoVerificado)
        CalculaProyecto(calculo, entorno, progreso);
    else if (estado < EstadoVerificado)
        entorno.Mensaje(frame::TextoRevisarErrores);
}

} // namespace ktx
