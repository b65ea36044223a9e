#pragma once

#include "truss/core/tests/zmx_tablas_memoria.h"
#include "truss/core/zmx_calc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace prueba {

// A progress box that keeps the steps it was shown.
struct ProgresoRegistrado : platform::ProgressBox {
    std::vector<std::string> pasos;
    int abierto = 0;
    void Muestra(const std::string&) override { ++abierto; }
    void MuestraPaso(const std::string& t) override { pasos.push_back(t); }
    void Cierra() override { --abierto; }
};

inline constexpr double E = 2.1e7; // t/m^2
inline constexpr double F = 0.001; // m^2
inline constexpr double EF = E * F;

// A truss built through the model's own operations, with one steel material and one section, a
// single load state and hypothesis 1 with factor 1 unless a test adds more.
struct Reticulado {
    ProgresoRegistrado progreso;
    TablasMemoria tablas;
    zmx::TCalculo calculo{&progreso};
    zmx::TKantra& m = *calculo.Modelo;

    Reticulado()
    {
        tablas.modelo = &m;
        m.UsaTablas(&tablas);
        m.Limpia();
        calculo.Reloj = [] { return 12345u; };
        m.AgregaMaterial(1, E, 7.85, 24000, 'A');
        m.AgregaSeccion(1, F, 0, 0);
        std::array<double, zmx::MaxEstados> f{};
        f[0] = 1;
        m.AgregaHipotesis(1, f);
    }
    void Nodo(int nro, double x, double y, double z)
    {
        m.AgregaNodo(nro, x, y, z);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    }
    void Barra(int nro, int i, int j)
    {
        m.AgregaBarra(nro, i, j, 1.0, 0);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
        m.AsignaSeccion(nro, nro, 1);
        m.AsignaMaterial(nro, nro, 1);
    }
    void Apoyo(int nodo, int rx, int ry, int rz, double cx = 0, double cy = 0, double cz = 0, double kx = 0,
        double ky = 0, double kz = 0)
    {
        m.AgregaRestriccion(nodo, rx, ry, rz, cx, cy, cz, kx, ky, kz);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    }
    void Carga(int nodo, double fx, double fy, double fz, int estado = 1)
    {
        m.CargasNodos(estado, nodo, nodo, fx, fy, fz);
        ASSERT_EQ(m.Error.code, 0) << m.TextoError();
    }
    // The counts before planar additions, as the checker stores them.
    void Originales()
    {
        m.NumNodosOriginal = m.NumNodos;
        m.NumBarrasOriginal = m.NumBarras;
        m.NumRestriccionesOriginal = m.NumApoyos;
    }
    // Solves hypothesis h alone; the caller reads calculo.Error.
    void Resuelve(int h = 1)
    {
        if (m.ResReservados.slots == 0) {
            ASSERT_TRUE(m.ReservaResultados());
        }
        tablas.ArmaHipotesis(h);
        calculo.Hipotesis = h;
        m.Iteracion = 0;
        calculo.Error = 0;
        calculo.CalculaHipotesis();
    }
    const zmx::TResNodo& Desp(int nodoNro, int h = 1) const { return m.ResNodo(h, m.BuscaNodo(nodoNro)); }
    double N(int barraNro, int h = 1) const { return m.ResBarra(h, m.BuscaBarra(barraNro)).N(); }
};

} // namespace prueba
