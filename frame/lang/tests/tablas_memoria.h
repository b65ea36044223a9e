/*
 * Replaces the data module's tables in tests with plain containers that a test can fill and
 * inspect directly. The model writes and reads them through the ModelTables overrides, while
 * `vaciadas` keeps the order in which tables were emptied and `fallaAlVaciar` makes that step
 * fail.
 */
#pragma once

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

#include "frame/model/model_tables.h"

namespace langtest {

// The load tables and the profile table of the data module, held in memory.
class TablasMemoria : public ktx::ModelTables {
public:
    struct Carga {
        int Tipo = 0;
        bool Local = false;
        double L1 = 0, L2 = 0, q1 = 0, q2 = 0, Angulo = 0;
    };

    std::map<int, Carga> car;
    std::vector<ktx::CargaNodo> cane;
    std::map<std::pair<int, int>, std::pair<double, double>> perfiles; // (grupo, codigo) -> (cm2, cm4)
    std::vector<ktx::TablaModelo> vaciadas;
    // When set, emptying a table throws (an engine failure in the middle of a check).
    bool fallaAlVaciar = false;

    void VaciaTabla(ktx::TablaModelo tabla) override
    {
        // Thrown before anything is recorded or cleared, so a failed call leaves no trace in
        // `vaciadas`.
        if (fallaAlVaciar)
            throw std::runtime_error("disco lleno");
        // Each table is recorded, but only CAR and CANE have rows here to clear; the profiles
        // stay.
        vaciadas.push_back(tabla);
        if (tabla == ktx::TablaModelo::CAR)
            car.clear();
        if (tabla == ktx::TablaModelo::CANE)
            cane.clear();
    }
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2, double Angulo) override
    {
        // Writing a number again replaces the earlier load.
        car[Nro] = { Tipo, Local, L1, L2, q1, q2, Angulo };
    }
    bool ExisteCarga(int Nro) override { return car.count(Nro) != 0; }
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override
    {
        // Loads are not merged: two on the same node and state stay as two rows.
        cane.push_back({ nodo, desc, Estado, FX, FY, M });
    }
    void RecorreCargasNodo(const std::function<void(const ktx::CargaNodo&)>& visita) override
    {
        // The visitor must not add or remove node loads, which would invalidate this loop.
        for (const auto& c : cane)
            visita(c);
    }
    // `nodo` is a position in the node table, so the loads of later nodes move down with them:
    // taking out 2 turns loads on 1, 2 and 3 into loads on 1 and 2.
    void SacaCargasNodo(int nodo) override
    {
        std::vector<ktx::CargaNodo> quedan;
        for (auto c : cane) {
            if (c.NODO == nodo)
                continue;
            if (c.NODO > nodo)
                --c.NODO;
            quedan.push_back(c);
        }
        cane = std::move(quedan);
    }
    double AreaPerfil(int grupo, int codigo) override
    {
        auto it = perfiles.find({ grupo, codigo });
        // Zero stands for an unknown profile; TKantra::AgregaSeccion reports an area or inertia
        // that small as an error.
        return it == perfiles.end() ? 0.0 : it->second.first;
    }
    double InerciaPerfil(int grupo, int codigo) override
    {
        auto it = perfiles.find({ grupo, codigo });
        return it == perfiles.end() ? 0.0 : it->second.second;
    }
};

} // namespace langtest
