#include "structure/calc/corrida.h"

#include <cstdio>

namespace shared {

std::string TextoErrorCalculo(int error, int argumento)
{
    switch (error) {
    case BandaSuperada:
        return "Ancho de Banda Superado, no puede calcularse";
    case ErrorMemoria:
        return "Errores de Memoria, no puede calcularse";
    case Mecanismo:
        return "Mecanismo en Nodo " + std::to_string(argumento) + " Revise la estructura";
    case Inestable:
        return "Estructura Inestable. Supera su carga cr\xEDtica";
    case ResultadoNoFinito:
        return "Resultados no num\xE9ricos, revise cargas, secciones y materiales";
    case TemperaturaSinCanto:
        return "Carga de Temperatura en Barra " + std::to_string(argumento) + " sin altura de secci\xF3n";
    case BarraSinRigidez:
        return "La Barra " + std::to_string(argumento)
            + " no tiene rigidez, revise el m\xF3" "dulo E de su material y su secci\xF3n";
    default:
        return "Error desconocido ??";
    }
}

std::string TextoFaltaDeConvergencia(const FaltaDeConvergencia& falta)
{
    char cambios[96];
    std::snprintf(cambios, sizeof cambios, "%.3g y %.3g m", falta.cambioAnterior, falta.ultimoCambio);
    const std::string hipotesis = "Segundo Orden: la Hip\xF3tesis " + std::to_string(falta.hipotesis) + " no converge";
    if (falta.alterna)
        return hipotesis + ", sus desplazamientos alternan entre dos estados (" + std::to_string(falta.soluciones)
            + " iteraciones, \xFAltimos cambios " + cambios + ")";
    return hipotesis + " despu\xE9s de " + std::to_string(falta.soluciones) + " iteraciones (\xFAltimos cambios "
        + cambios + ")";
}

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

// The check's copy of what the results write again waits from the check to the end of the run; ending
// it writes what the results did not write.
class CopiaAplazada : public EnCurso {
public:
    explicit CopiaAplazada(CalculoDelPrograma& calculo)
        : EnCurso([&calculo] { calculo.AplazaCopia(); }, [&calculo] { calculo.CompletaCopia(); })
    {
    }
};

// Keeps the calculation's triangulation from one hypothesis to the next for as long as it lives.
class TriangulacionConservada {
public:
    explicit TriangulacionConservada(CalculoDelPrograma& calculo)
        : calculo_(calculo)
    {
        calculo_.ConservaTriangulacion(true);
    }
    ~TriangulacionConservada() { calculo_.ConservaTriangulacion(false); }
    TriangulacionConservada(const TriangulacionConservada&) = delete;
    TriangulacionConservada& operator=(const TriangulacionConservada&) = delete;

private:
    CalculoDelPrograma& calculo_;
};

// Reserves the result blocks and builds and solves hypothesis 1, 2 .. n while no error stops it;
// the outcome (ErrorCalculo). The nodes are put back after every hypothesis and however it ends;
// the hypotheses are ended and the triangulation released however it ends.
int ResuelveCadaHipotesis(CalculoDelPrograma& calculo, platform::ProgressBox& progreso)
{
    int error = calculo.ReservaResultados();
    if (error != CalculoCorrecto)
        return error;
    calculo.GuardaGeometria();
    HipotesisEnCurso<CalculoDelPrograma> enCurso(calculo);
    TriangulacionConservada conservada(calculo);
    try {
        for (int h = 1; h <= calculo.NumHipotesis() && error == CalculoCorrecto; ++h) {
            progreso.MuestraPaso("Arma Hip\xF3tesis " + std::to_string(h));
            calculo.ArmaHipotesis(h);
            error = calculo.ResuelveHipotesis(h);
            calculo.RestauraGeometria();
        }
    } catch (...) {
        calculo.RestauraGeometria();
        enCurso.TerminaSinLanzar();
        throw;
    }
    enCurso.Termina();
    return error;
}

void FormaEnvolvente(CalculoDelPrograma& calculo, platform::ProgressBox& progreso)
{
    progreso.MuestraPaso("Armando envolvente");
    calculo.Envolvente();
}

} // namespace

void EjecutaCalculo(CalculoDelPrograma& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso,
    Ocupado& ocupado)
{
    TomaOcupado toma(ocupado);
    if (!toma.Tomado())
        return;
    // The check copies the model into the tables; what the results write again waits for them.
    CopiaAplazada copia(calculo);

    // Check the text, when it has changed since its last check.
    if (entorno.EstadoProyecto() < EstadoVerificado)
        entorno.Corrige();
    const int estado = entorno.EstadoProyecto();
    if (estado != EstadoVerificado) {
        copia.Termina();
        if (estado < EstadoVerificado)
            entorno.Mensaje(TextoRevisarErrores);
        return;
    }

    int error = CalculoCorrecto;
    try {
        CierraAlSalir cierra{entorno, progreso};
        entorno.CursorEspera(true);
        progreso.Muestra("Calculando ...");
        progreso.MuestraPaso("Preparando");
        // Solve each hypothesis; when all were solved, form the envelope and write the results.
        error = ResuelveCadaHipotesis(calculo, progreso);
        if (error == CalculoCorrecto) {
            FormaEnvolvente(calculo, progreso);
            progreso.MuestraPaso("Guardando Resultados");
            calculo.GuardaResultados();
        }
        // Then the rest of the model's copy.
        copia.Termina();
    } catch (...) {
        copia.TerminaSinLanzar();
        // Whatever the blocks hold is not a calculation: the project stays uncalculated.
        entorno.FijaEstadoProyecto(EstadoModificado);
        entorno.MuestraEstado();
        throw;
    }
    if (error != CalculoCorrecto) {
        entorno.Mensaje(error == NoConverge ? TextoFaltaDeConvergencia(calculo.SinConvergencia())
                                            : TextoErrorCalculo(error, calculo.NumeroNodoMecanismo()));
        entorno.FijaEstadoProyecto(EstadoModificado);
        entorno.MuestraEstado();
        return;
    }

    // Confirm the results on disk, showing them while the disk confirms them.
    entorno.FijaEstadoProyecto(EstadoCalculado);
    entorno.MuestraResultados();
    const std::string advertencia = calculo.Advertencia();
    if (!advertencia.empty())
        entorno.Mensaje(advertencia);
    entorno.TextoAlFrente();
}

} // namespace shared
