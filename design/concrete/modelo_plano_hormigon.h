#pragma once

// What the models of the two plane programs answer alike to the concrete design: both keep the
// bending moment in group 1 and the shear in group 2 of a bar's station block, and the concrete and
// steel strengths in their materials.

#include "design/concrete/dimensionado_hormigon.h"

namespace shared {

template <class Kantra>
class ModeloPlanoHormigon : public ModeloHormigon {
public:
    using Modelo = Kantra;

    explicit ModeloPlanoHormigon(const Kantra& modelo) : m_(modelo) {}

    int NumBarras() const override { return m_.NumBarras; }
    int NumHipotesis() const override { return m_.NumHipotesis; }
    double Momento(int h, int b, int s) const override { return m_.ResBarra(h, b).at(1, s); }
    double Corte(int h, int b, int s) const override { return m_.ResBarra(h, b).at(2, s); }
    double Br(int b) const override
    {
        const auto* mat = material(b);
        return mat ? mat->Br : 0.0;
    }
    double Bs(int b) const override
    {
        const auto* mat = material(b);
        return mat ? mat->Bs : 0.0;
    }
    double LongBarra(int b) const override { return m_.LongBarra(b); }

protected:
    const Kantra& m_;

private:
    auto material(int b) const -> decltype(&m_.Materiales.Mat[1])
    {
        const int k = m_.BarraMat[b];
        return k >= 1 && k <= m_.Materiales.Num ? &m_.Materiales.Mat[k] : nullptr;
    }
};

namespace detalle {
// Built before the design that reads it.
template <class Vista> struct ConVista {
    explicit ConVista(const typename Vista::Modelo& modelo) : vistaHormigon(modelo) {}
    Vista vistaHormigon;
};
} // namespace detalle

// The design of a plane program's bars over its own view `Vista` of the program's model: what a
// design window owns.
template <class Vista> class DimensionadoPlano : private detalle::ConVista<Vista>, public TDimensionadoHormigon {
public:
    explicit DimensionadoPlano(const typename Vista::Modelo& modelo)
        : detalle::ConVista<Vista>(modelo), TDimensionadoHormigon(this->vistaHormigon)
    {
    }
};

} // namespace shared
