#pragma once

// A program's drawing window offscreen over the project of a fixture Base (which gives modelo()
// and dm), with a value panel and links that note what they are given.

#include "output/gra_ventana.h"
#include "output/tests/gra_support.h"

#include <QApplication>
#include <QPoint>

#include <memory>
#include <vector>

namespace gratest {

template <class Base, class Ventana, const shared::ProgramIdentity* Programa>
class VentanaPrueba : public Base {
protected:
    std::unique_ptr<shared::TFGraD> panel;
    Ventana* ventana = nullptr;
    std::vector<int> nodos, barras;
    std::vector<shared::InicioAnimacion> animaciones;

    void SetUp() override
    {
        Base::SetUp();
        shared::ThisProgram = *Programa;
        panel = std::make_unique<shared::TFGraD>();
        Abre(true);
    }

    void TearDown() override
    {
        delete ventana;
        panel.reset();
        Base::TearDown();
    }

    // Without the animation's link the window opens its program's own dialog.
    void Abre(bool enlazaAnimacion)
    {
        delete ventana;
        shared::EnlacesGrafico enlaces;
        enlaces.NodoElegido = [this](int n) { nodos.push_back(n); };
        enlaces.BarraElegida = [this](int b) { barras.push_back(b); };
        if (enlazaAnimacion)
            enlaces.Anima = [this](const shared::InicioAnimacion& a) { animaciones.push_back(a); };
        ventana = new Ventana(this->modelo(), *this->dm, *panel, enlaces);
        ventana->show();
        QApplication::processEvents();
    }

    // The pixel of a model point in the window's 3-D view from the starting point.
    QPoint Imagen(double x, double y, double z) const
    {
        return {ventana->Dibujo.PixelX(ImagenX(x, y, z)), ventana->Dibujo.PixelY(ImagenY(x, y, z))};
    }
};

} // namespace gratest
