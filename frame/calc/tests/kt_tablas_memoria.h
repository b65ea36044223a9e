#pragma once

#include "frame/calc/kt_tablas_calculo.h"
#include "frame/model/kantra.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace prueba {

// The data module's tables kept in memory: the load definitions (CAR) and node loads (CANE) the
// model writes while a text is checked, and the hypothesis tables (CAN, BAC) built from them as the
// data module builds them.
class TablasMemoria : public ktx::ModelTables, public ktx::TablasCalculo {
public:
    ktx::TKantra* modelo = nullptr;
    std::vector<ktx::DefinicionCarga> CAR;
    std::vector<ktx::CargaNodo> CANE;
    std::vector<ktx::CargaNodoHipotesis> CAN;
    std::vector<ktx::CargaBarraHipotesis> BAC;
    int guardados = 0;
    std::function<void()> alGuardar;

    void VaciaTabla(ktx::TablaModelo t) override
    {
        if (t == ktx::TablaModelo::CAR)
            CAR.clear();
        if (t == ktx::TablaModelo::CANE)
            CANE.clear();
    }
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo) override
    {
        std::erase_if(CAR, [&](const ktx::DefinicionCarga& d) { return d.Numero == Nro; });
        CAR.push_back({Nro, Tipo, Local, L1, L2, q1, q2, Angulo});
    }
    bool ExisteCarga(int Nro) override
    {
        return std::any_of(CAR.begin(), CAR.end(), [&](const ktx::DefinicionCarga& d) { return d.Numero == Nro; });
    }
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override
    {
        CANE.push_back({nodo, desc, Estado, FX, FY, M});
    }
    void RecorreCargasNodo(const std::function<void(const ktx::CargaNodo&)>& visita) override
    {
        for (const auto& c : CANE)
            visita(c);
    }
    // The loads of a removed node go with it; those of later nodes follow their index down.
    void SacaCargasNodo(int nodo) override
    {
        std::erase_if(CANE, [&](const ktx::CargaNodo& c) { return c.NODO == nodo; });
        for (auto& c : CANE)
            if (c.NODO > nodo)
                --c.NODO;
    }
    double AreaPerfil(int, int) override { return 0; }
    double InerciaPerfil(int, int) override { return 0; }

    void ArmaHipotesis(int h) override
    {
        CAN.clear();
        BAC.clear();
        for (int k = 1; k <= modelo->CargasBarra.Num; ++k) {
            const auto& a = modelo->CargasBarra.Item[k];
            const double f = modelo->FactorHip[h][a.Estado];
            if (std::fabs(f) > 1e-8)
                BAC.push_back({a.Barra, a.Carga, f});
        }
        std::stable_sort(BAC.begin(), BAC.end(), [](const auto& x, const auto& y) { return x.BARR < y.BARR; });
        for (const auto& c : CANE) {
            const double f = modelo->FactorHip[h][c.ESTA];
            if (std::fabs(f) > 1e-8)
                CAN.push_back({c.NODO, f * c.CARX, f * c.CARY, f * c.CARG});
        }
    }
    std::vector<ktx::CargaNodoHipotesis> CargasNodoHipotesis() override { return CAN; }
    std::vector<ktx::CargaBarraHipotesis> CargasBarraHipotesis() override { return BAC; }
    std::vector<ktx::DefinicionCarga> DefinicionesCarga() override { return CAR; }
    void GuardaResultados() override
    {
        ++guardados;
        if (alGuardar)
            alGuardar();
    }
};

} // namespace prueba
