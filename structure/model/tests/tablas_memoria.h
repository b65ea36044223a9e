#pragma once

#include "frame/core/ktx_base.h"

#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ktxtest {

// The data module's tables that the plane-frame model writes and reads, held in memory, for driving
// the model and its checker without table files: the load definitions (CAR), the node loads (CANE)
// and the steel profiles.
class TablasMemoria : public ktx::ModelTables {
public:
    struct Carga {
        int Tipo = 0;
        bool Local = false;
        double L1 = 0, L2 = 0, q1 = 0, q2 = 0, Angulo = 0;
    };
    struct Perfil {
        double area = 0;    // cm2
        double inercia = 0; // cm4
    };

    std::map<int, Carga> CAR;
    std::vector<ktx::CargaNodo> CANE;
    std::map<std::pair<int, int>, Perfil> perfiles; // by (grupo, codigo)
    std::vector<ktx::TablaModelo> vaciadas;
    // When set, emptying a table throws (an engine failure in the middle of a check).
    bool fallaAlVaciar = false;

    void VaciaTabla(ktx::TablaModelo tabla) override
    {
        if (fallaAlVaciar)
            throw std::runtime_error("disco lleno");
        vaciadas.push_back(tabla);
        if (tabla == ktx::TablaModelo::CAR)
            CAR.clear();
        if (tabla == ktx::TablaModelo::CANE)
            CANE.clear();
    }
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2,
        double Angulo) override
    {
        CAR[Nro] = Carga{Tipo, Local, L1, L2, q1, q2, Angulo};
    }
    bool ExisteCarga(int Nro) override { return CAR.count(Nro) != 0; }
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override
    {
        CANE.push_back(ktx::CargaNodo{nodo, desc, Estado, FX, FY, M});
    }
    void RecorreCargasNodo(const std::function<void(const ktx::CargaNodo&)>& visita) override
    {
        for (const auto& c : CANE)
            visita(c);
    }
    void SacaCargasNodo(int nodo) override
    {
        std::vector<ktx::CargaNodo> kept;
        for (auto c : CANE) {
            if (c.NODO == nodo)
                continue;
            if (c.NODO > nodo)
                --c.NODO;
            kept.push_back(c);
        }
        CANE = kept;
    }
    double AreaPerfil(int grupo, int codigo) override
    {
        auto it = perfiles.find({grupo, codigo});
        return it == perfiles.end() ? 0.0 : it->second.area;
    }
    double InerciaPerfil(int grupo, int codigo) override
    {
        auto it = perfiles.find({grupo, codigo});
        return it == perfiles.end() ? 0.0 : it->second.inercia;
    }
};

} // namespace ktxtest
