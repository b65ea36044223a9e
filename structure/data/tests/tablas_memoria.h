#pragma once

#include "structure/calc/tablas_calculo.h"
#include "structure/model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

namespace datatest {

// The tables a plane program's model writes to, as the model's kind of structure names them. A
// program whose tables ask more (the plane frame's give steel profiles their area and inertia)
// specializes it beside its own fake.
template <class Tablas>
class TablasDelModelo : public Tablas {};

// A plane program's data module kept in memory: the load definitions (CAR, by number) and node
// loads (CANE) the model writes while a text is checked, and the hypothesis tables (CAN, BAC) built
// from them as the data module builds them.
template <class Modelo>
class TablasMemoriaDe : public TablasDelModelo<typename Modelo::Tablas>, public shared::TablasCalculo {
public:
    Modelo* modelo = nullptr;
    std::map<int, shared::DefinicionCarga> CAR;
    std::vector<shared::CargaNodo> CANE;
    std::vector<shared::CargaNodoHipotesis> CAN;
    std::vector<shared::CargaBarraHipotesis> BAC;
    std::vector<shared::TablaModelo> vaciadas;
    int guardados = 0;
    std::function<void()> alGuardar;
    // When set, emptying a table throws (an engine failure in the middle of a check).
    bool fallaAlVaciar = false;

    void VaciaTabla(shared::TablaModelo t) override
    {
        if (fallaAlVaciar)
            throw std::runtime_error("disco lleno");
        vaciadas.push_back(t);
        if (t == shared::TablaModelo::CAR)
            CAR.clear();
        if (t == shared::TablaModelo::CANE)
            CANE.clear();
    }
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo) override
    {
        CAR[Nro] = {Nro, Tipo, Local, L1, L2, q1, q2, Angulo};
    }
    bool ExisteCarga(int Nro) override
    {
        return CAR.count(Nro) != 0;
    }
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override
    {
        CANE.push_back({nodo, desc, Estado, FX, FY, M});
    }
    void RecorreCargasNodo(const std::function<void(const shared::CargaNodo&)>& visita) override
    {
        for (const auto& c : CANE)
            visita(c);
    }
    // The loads of a removed node go with it; those of later nodes follow their index down.
    void SacaCargasNodo(int nodo) override
    {
        std::erase_if(CANE, [&](const shared::CargaNodo& c) { return c.NODO == nodo; });
        for (auto& c : CANE)
            if (c.NODO > nodo)
                --c.NODO;
    }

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
    std::vector<shared::CargaNodoHipotesis> CargasNodoHipotesis() override { return CAN; }
    std::vector<shared::CargaBarraHipotesis> CargasBarraHipotesis() override { return BAC; }
    std::vector<shared::DefinicionCarga> DefinicionesCarga() override
    {
        std::vector<shared::DefinicionCarga> definiciones;
        for (const auto& [numero, definicion] : CAR)
            definiciones.push_back(definicion);
        return definiciones;
    }
    void GuardaResultados() override
    {
        ++guardados;
        if (alGuardar)
            alGuardar();
    }
};

} // namespace datatest
