#pragma once

namespace shared {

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

} // namespace shared
