#pragma once

#include <string>

namespace frame {

// The progress box shown around every long operation: the caller sets its caption and shows it
// without making it modal, reports each step, and closes it when done, also after a failure.
class Progreso {
public:
    virtual ~Progreso() = default;
    virtual void Muestra(const std::string& titulo) = 0;
    // Shows the step text and lets the window system run once.
    virtual void MuestraPaso(const std::string& texto) = 0;
    virtual void Cierra() = 0;
};

// For callers without a window: reports nothing.
class ProgresoNulo : public Progreso {
public:
    void Muestra(const std::string&) override {}
    void MuestraPaso(const std::string&) override {}
    void Cierra() override {}
};

} // namespace frame
