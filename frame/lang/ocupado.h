#pragma once

namespace frame {

// The one busy flag of the long operations on the program's model: the text check and the
// calculation run. While one of them holds a turn no other may start, so a second check or a
// calculation can never work on a model that a running check has half built.
//
//     frame::Ocupado::Turno turno = ocupado.Toma();
//     if (!turno) return;          // another run is under way
//     ...                          // the turn is given back when `turno` goes out of scope
class Ocupado {
public:
    // A held turn; empty when it was refused. Move-only; gives the turn back when destroyed.
    class Turno {
    public:
        Turno() = default;
        Turno(Turno&& otro) noexcept;
        Turno& operator=(Turno&& otro) noexcept;
        Turno(const Turno&) = delete;
        Turno& operator=(const Turno&) = delete;
        ~Turno();

        explicit operator bool() const { return dueno_ != nullptr; }
        // True when this turn was taken from `ocupado` and is still held.
        bool De(const Ocupado& ocupado) const { return dueno_ == &ocupado; }

    private:
        friend class Ocupado;
        explicit Turno(Ocupado* dueno) : dueno_(dueno) { }
        void Devuelve();

        Ocupado* dueno_ = nullptr;
    };

    Ocupado() = default;
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

    // Takes the turn when nobody holds it; otherwise returns an empty turn.
    [[nodiscard]] Turno Toma();
    // True while a turn is held.
    bool Activo() const { return activo_; }

private:
    bool activo_ = false;
};

} // namespace frame
