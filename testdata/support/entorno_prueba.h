#pragma once

// The main window and the project as a calculation run (shared::EjecutaCalculo) sees them, answered
// by a test: the project's state, what the run asked of the window, and what the test does in the
// window's place.

#include "structure/calc/corrida.h"

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

class EntornoPrueba : public shared::EntornoCalculo {
private:
    int propio_ = shared::EstadoVerificado;

public:
    // The project's state is kept here, checked without errors to begin with; or where the test
    // keeps it (shared::EstadoProyecto, where the main window keeps it).
    EntornoPrueba() : estado(propio_) {}
    explicit EntornoPrueba(int& donde) : estado(donde) {}
    EntornoPrueba(const EntornoPrueba&) = delete;
    EntornoPrueba& operator=(const EntornoPrueba&) = delete;

    int& estado;
    std::vector<std::string> mensajes;
    // The states shown, in turn.
    std::vector<int> estadosMostrados;
    int verificaciones = 0;
    int textoAlFrente = 0;
    bool cursorEspera = false;
    // The check of the text; without one it finds no errors.
    std::function<void()> alVerificar;
    // What showing the state does besides (the main window stores it), and a message (shown).
    std::function<void()> alMostrar;
    std::function<void(const std::string&)> alMensaje;

    int EstadoProyecto() const override { return estado; }
    void FijaEstadoProyecto(int e) override { estado = e; }
    void Corrige() override
    {
        ++verificaciones;
        if (alVerificar)
            alVerificar();
        else
            estado = shared::EstadoVerificado;
    }
    void MuestraEstado() override
    {
        estadosMostrados.push_back(estado);
        if (alMostrar)
            alMostrar();
    }
    void Mensaje(const std::string& texto) override
    {
        mensajes.push_back(texto);
        if (alMensaje)
            alMensaje(texto);
    }
    void CursorEspera(bool espera) override { cursorEspera = espera; }
    void TextoAlFrente() override { ++textoAlFrente; }
};

} // namespace testsupport
