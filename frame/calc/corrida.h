#pragma once

#include <string>

// What the calculation runs of the three programs share: the busy flag, the coded outcome of a
// calculation and its messages.
namespace frame {

// Codes of a calculation's outcome (the calculation object's `Error`).
enum ErrorCalculo : int {
    CalculoCorrecto = 0,
    BandaSuperada = 1,
    ErrorMemoria = 2,
    Mecanismo = 3,
    Inestable = 4,
    // A solution that is not a finite number everywhere; it is never stored.
    ResultadoNoFinito = 5,
    // A temperature load on a bar whose section has no depth to turn it into a curvature.
    TemperaturaSinCanto = 6,
};

// The message of a failed calculation; argumento is the user number of the node named by a
// mechanism, or of the bar named by a temperature load without section depth.
std::string TextoErrorCalculo(int error, int argumento);

// The message when the text still has errors.
inline const char* const TextoRevisarErrores = "Revise primero los Errores, antes de calcular";

// The main window's busy flag: set while a calculation or a check runs, so that neither starts
// again from the window system's loop before the first has ended.
class Ocupado {
public:
    bool Activo() const { return activo_; }
    // False, and nothing taken, when already busy.
    bool Toma()
    {
        if (activo_)
            return false;
        activo_ = true;
        return true;
    }
    void Suelta() { activo_ = false; }

private:
    bool activo_ = false;
};

// Holds the flag for one scope when it was free.
class TomaOcupado {
public:
    explicit TomaOcupado(Ocupado& ocupado)
        : ocupado_(ocupado)
        , tomado_(ocupado.Toma())
    {
    }
    ~TomaOcupado()
    {
        if (tomado_)
            ocupado_.Suelta();
    }
    TomaOcupado(const TomaOcupado&) = delete;
    TomaOcupado& operator=(const TomaOcupado&) = delete;
    bool Tomado() const { return tomado_; }

private:
    Ocupado& ocupado_;
    bool tomado_;
};

} // namespace frame
