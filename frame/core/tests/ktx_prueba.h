/*
 * Lets a test write a structure, calculate it and read its results. Each writing call passes its
 * values to the model and then goes through Ok, which turns a refusal into an exception. Calcula
 * hands the calculation, the surroundings, the progress recorder and the busy flag to the shared
 * run, so a test can check afterwards how each was left.
 */
#pragma once

#include "frame/core/ktx_base.h"
#include "frame/core/ktx_corrida.h"
#include "frame/core/tests/ktx_tablas_memoria.h"
#include "testdata/support/entorno_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace prueba {

class ProgresoPrueba : public platform::ProgressBox {
public:
    std::vector<std::string> pasos;
    bool visible = false;
    std::function<void(const std::string&)> enPaso;
    void Muestra(const std::string&) override { visible = true; }
    void MuestraPaso(const std::string& texto) override
    {
        pasos.push_back(texto);
        // The step is recorded before the hook runs, so it stays in pasos even when the hook
        // throws.
        if (enPaso)
            enPaso(texto);
    }
    void Cierra() override { visible = false; }
};

inline constexpr double Abajo = std::numbers::pi; // load direction towards -Y

// A structure written through the model's own operations, calculated by the run.
struct Estructura {
    TablasMemoria tablas;
    ProgresoPrueba progreso;
    testsupport::EntornoPrueba entorno;
    shared::Ocupado ocupado;
    ktx::TCalculo calculo{&tablas, &progreso};
    // Bound through calculo, so it must stay declared after it: members are initialised in
    // declaration order.
    ktx::TKantra& m = *calculo.Modelo;

    // One concrete-like material and one rectangular section b x d.
    explicit Estructura(double E = 2.1e6, double b = 0.20, double d = 0.40, double cT = 1e-5)
    {
        tablas.modelo = &m;
        m.UsaTablas(&tablas);
        Reinicia(E, b, d, cT);
    }
    // An empty model with the material and section, as a new structure starts, to be calculated
    // by the same calculation again.
    void Reinicia(double E = 2.1e6, double b = 0.20, double d = 0.40, double cT = 1e-5)
    {
        // Only the model is emptied. The state in entorno stays, so after a finished run the
        // caller must set it back to verified, or the next Calcula leaves the project as it is.
        m.Limpia();
        m.AgregaMaterial('H', 1, E, cT, 1500, 42000, 1.0, 0);
        Ok("material");
        // The default 0.20 x 0.40 gives an area of 0.08 and an inertia of 0.20 * 0.40^3 / 12,
        // about 0.001067.
        m.AgregaSeccion('R', 0, 1, b * d, b * d * d * d / 12, b, d, 0, 0, 0, 0);
        Ok("section");
        Hipotesis(1, {1});
    }

    // Building a structure that the model refuses is a fault of the test itself.
    void Ok(const char* que)
    {
        if (m.Error.flag)
            throw std::runtime_error(std::string(que) + ": " + m.TextoError());
    }

    void Hipotesis(int h, std::vector<double> factores)
    {
        // Factors go in state order and the rest stay 0: {2, 0, 1} takes state 1 twice and state 3
        // once. The list must hold no more than MaxEstados values.
        std::array<double, ktx::MaxEstados> fe{};
        std::copy(factores.begin(), factores.end(), fe.begin());
        m.AgregaHipotesis(h, fe);
        Ok("hypothesis");
    }
    void Nodo(int n, double x, double y, int art = 0)
    {
        m.AgregaNodo(n, x, y, art);
        Ok("node");
    }
    void Barra(int n, int i, int j, int artI = 0, int artJ = 0)
    {
        m.AgregaBarra(n, i, j, artI, artJ, 1);
        Ok("bar");
        // The range n to n reaches this bar alone; section 1 and material 1 are those Reinicia
        // defines.
        m.AsignaSeccion(n, n, 1);
        m.AsignaMaterial(n, n, 1);
    }
    void Apoyo(int n, int rx, int ry, int rg, double cx = 0, double cy = 0, double cg = 0, double kx = 0,
               double ky = 0, double kg = 0)
    {
        m.AgregaRestriccion(n, rx, ry, rg, cx, cy, cg, kx, ky, kg);
        Ok("restriction");
    }
    void Carga(int nro, int tipo, double l1, double l2, double q1, double q2, double angulo, bool local = false)
    {
        m.DefineCarga(nro, tipo, local, l1, l2, q1, q2, angulo);
        Ok("load");
    }
    void CargaEnBarras(int estado, int desde, int hasta, int carga)
    {
        m.AsignaCargas(estado, desde, hasta, carga);
        Ok("load assignment");
    }
    void CargaEnNodo(int estado, int nodo, double fx, double fy, double mz)
    {
        m.CargasNodos(estado, nodo, nodo, fx, fy, mz);
        Ok("node load");
    }

    void Calcula() { shared::EjecutaCalculo(*ktx::ProgramaDeCalculo(calculo), entorno, progreso, ocupado); }

    // Two arguments read a result, three or more write a node; h may also be an envelope index,
    // past the last hypothesis.
    const ktx::TResNodo& Nodo(int h, int k) const { return m.ResNodo(h, k); }
    const ktx::TResExtremos& Extremos(int h, int b) const { return m.ResExtremos(h, b); }
    double Estacion(int h, int b, int grupo, int s) const { return m.ResBarra(h, b).at(grupo, s); }
};

} // namespace prueba
