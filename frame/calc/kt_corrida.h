#pragma once

#include "frame/calc/corrida.h"
#include "frame/calc/kt_calc.h"
#include "platform/core/ui_services.h"

#include <string>

namespace ktx {

// What the calculation run needs of the main window and the project: the project state, the
// check of the text, the status bar, message boxes, the cursor and the text editor.
class EntornoCalculo {
public:
    virtual ~EntornoCalculo() = default;
    virtual int EstadoProyecto() const = 0;
    virtual void FijaEstadoProyecto(int estado) = 0;
    // Checks the project text; leaves the state at 5 (no errors) or 2.
    virtual void Corrige() = 0;
    virtual void MuestraEstado() = 0;
    virtual void Mensaje(const std::string& texto) = 0;
    virtual void CursorEspera(bool espera) = 0;
    // Brings the text editor to the front after a successful run.
    virtual void TextoAlFrente() = 0;
};

// Project states the run moves between.
inline constexpr int EstadoModificado = 1;
inline constexpr int EstadoVerificado = 5;
inline constexpr int EstadoCalculado = 10;

// The calculation run ("&Calcular"): checks the text when it needs it, solves every hypothesis
// (iterating on the displaced geometry for second order), forms the envelope, stores the results
// and moves the project to "Calculado"; or reports the coded failure and moves it back to
// "Modificado" with nothing stored. Does nothing while `ocupado` is held (a run or a check under
// way). An exception leaves the project "Modificado" with nothing stored, and goes on to the caller.
void EjecutaCalculo(TCalculo& calculo, EntornoCalculo& entorno, platform::ProgressBox& progreso, frame::Ocupado& ocupado);

} // namespace ktx
