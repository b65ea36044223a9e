#pragma once

#include "structure/calc/tablas_calculo.h"
#include "structure/model/model_tables.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace datatest {

// The tables a program's model writes to, as the model's kind of structure names them. A program
// whose tables ask more (a profile table that gives steel sections their properties) specializes it
// beside its own fake.
template <class Tablas>
class TablasDelModelo : public Tablas {};

// The profile a test set for (grupo, codigo) in a profile table kept in memory; none for any other.
template <class Perfil>
Perfil PerfilDe(const std::map<std::pair<int, int>, Perfil>& perfiles, int grupo, int codigo)
{
    const auto it = perfiles.find({grupo, codigo});
    return it == perfiles.end() ? Perfil{} : it->second;
}

// What a program's tables hold of a node load: the row the model writes to the node-load table
// (CANE), the row of the hypothesis table (CAN) it becomes times a hypothesis's factor, the tables
// the model empties, and what the calculation reads the tables through. Both rows give the node
// and then three components, the first two named alike in every program; `Tercera` is the load
// row's third (the plane programs' moment, the truss's force along Z).
template <class TablaDelPrograma, class CargaDelPrograma, class CargaHipotesisDelPrograma, class CalculoDelPrograma,
    double CargaDelPrograma::*Tercera>
struct CargasDelPrograma {
    using Tabla = TablaDelPrograma;
    using Carga = CargaDelPrograma;
    using CargaHipotesis = CargaHipotesisDelPrograma;
    using Calculo = CalculoDelPrograma;
    static CargaHipotesis PorFactor(const Carga& c, double f) { return {c.NODO, f * c.CARX, f * c.CARY, f * (c.*Tercera)}; }
};

using CargasPlanas = CargasDelPrograma<shared::TablaModelo, shared::CargaNodo, shared::CargaNodoHipotesis,
    shared::TablasCalculo, &shared::CargaNodo::CARG>;

// What every program's data module kept in memory does alike: it keeps the node loads (CANE) the
// model writes while a text is checked, builds the hypothesis table (CAN) from them as the data
// module builds it, and counts the tables emptied and the results stored. `Cargas` says what the
// program's node loads are (a CargasDelPrograma).
template <class Modelo, class Cargas>
class CargasNodoEnMemoria : public TablasDelModelo<typename Modelo::Tablas>, public Cargas::Calculo {
public:
    Modelo* modelo = nullptr;
    std::vector<typename Cargas::Carga> CANE;
    std::vector<typename Cargas::CargaHipotesis> CAN;
    std::vector<typename Cargas::Tabla> vaciadas;
    int guardados = 0;
    std::function<void()> alGuardar;
    // When set, emptying a table throws (an engine failure in the middle of a check).
    bool fallaAlVaciar = false;

    void VaciaTabla(typename Cargas::Tabla t) override
    {
        if (fallaAlVaciar)
            throw std::runtime_error("disco lleno");
        vaciadas.push_back(t);
        if (t == Cargas::Tabla::CANE)
            CANE.clear();
    }
    // The loads of a removed node go with it; those of later nodes follow their index down.
    void SacaCargasNodo(int nodo) override
    {
        std::erase_if(CANE, [&](const typename Cargas::Carga& c) { return c.NODO == nodo; });
        for (auto& c : CANE)
            if (c.NODO > nodo)
                --c.NODO;
    }

    void ArmaHipotesis(int h) override
    {
        CAN.clear();
        for (const auto& c : CANE) {
            const double f = modelo->FactorHip[h][c.ESTA];
            if (std::fabs(f) > 1e-8)
                CAN.push_back(Cargas::PorFactor(c, f));
        }
    }
    void GuardaResultados() override
    {
        ++guardados;
        if (alGuardar)
            alGuardar();
    }
};

// A program's data module kept in memory, the one fake of every program's tests. This template
// serves the plane programs, whose model also writes load definitions (CAR, by number) and whose
// bar loads make a second hypothesis table (BAC); the space truss specializes it beside its tests.
template <class Modelo>
class TablasMemoriaDe : public CargasNodoEnMemoria<Modelo, CargasPlanas> {
    using CargasNodo = CargasNodoEnMemoria<Modelo, CargasPlanas>;

public:
    std::map<int, shared::DefinicionCarga> CAR;
    std::vector<shared::CargaBarraHipotesis> BAC;

    void VaciaTabla(shared::TablaModelo t) override
    {
        CargasNodo::VaciaTabla(t);
        if (t == shared::TablaModelo::CAR)
            CAR.clear();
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
        this->CANE.push_back({nodo, desc, Estado, FX, FY, M});
    }
    void RecorreCargasNodo(const std::function<void(const shared::CargaNodo&)>& visita) override
    {
        for (const auto& c : this->CANE)
            visita(c);
    }

    void ArmaHipotesis(int h) override
    {
        CargasNodo::ArmaHipotesis(h);
        BAC.clear();
        for (int k = 1; k <= this->modelo->CargasBarra.Num; ++k) {
            const auto& a = this->modelo->CargasBarra.Item[k];
            const double f = this->modelo->FactorHip[h][a.Estado];
            if (std::fabs(f) > 1e-8)
                BAC.push_back({a.Barra, a.Carga, f});
        }
        std::stable_sort(BAC.begin(), BAC.end(), [](const auto& x, const auto& y) { return x.BARR < y.BARR; });
    }
    std::vector<shared::CargaNodoHipotesis> CargasNodoHipotesis() override { return this->CAN; }
    std::vector<shared::CargaBarraHipotesis> CargasBarraHipotesis() override { return BAC; }
    std::vector<shared::DefinicionCarga> DefinicionesCarga() override
    {
        std::vector<shared::DefinicionCarga> definiciones;
        for (const auto& [numero, definicion] : CAR)
            definiciones.push_back(definicion);
        return definiciones;
    }
};

} // namespace datatest
