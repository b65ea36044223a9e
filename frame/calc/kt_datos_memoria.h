#pragma once

#include "frame/calc/kt_almacen_proyecto.h"

#include <map>
#include <string>
#include <vector>

namespace ktx {

// The project store the program runs with until the table module is there: the project text stays
// on disk as always, while the load tables, the model and the results live in memory only. A
// calculated project keeps its model and results when it is closed and opened again within the
// same run; nothing is packed into an archive, so they are gone when the program ends, and an
// archive left by another program is neither read nor deleted.
class DatosMemoria : public AlmacenProyecto, public ModelTables, public TablasCalculo {
public:
    void UsaModelo(TKantra* modelo) override { modelo_ = modelo; }
    ModelTables& TablasModelo() override { return *this; }
    TablasCalculo& TablasDeCalculo() override { return *this; }

    void AbreProyecto() override;
    void CierraProyecto() override;
    void GuardaEstado() override;
    void CopiaModelo() override;
    int ArmaDimH() override;
    int ArmaDimA() override;
    bool ResultadosEnDisco() const override { return false; }

    // ModelTables
    void VaciaTabla(TablaModelo tabla) override;
    void GrabaCarga(int Nro, int Tipo, bool Local, double L1, double L2, double q1, double q2,
        double Angulo) override;
    bool ExisteCarga(int Nro) override;
    void AgregaCargaNodo(int nodo, int desc, int Estado, double FX, double FY, double M) override;
    void RecorreCargasNodo(const std::function<void(const CargaNodo&)>& visita) override;
    void SacaCargasNodo(int nodo) override;
    // There is no profile table yet: every profile reads as missing.
    double AreaPerfil(int grupo, int codigo) override;
    double InerciaPerfil(int grupo, int codigo) override;

    // TablasCalculo
    void ArmaHipotesis(int h) override;
    std::vector<CargaNodoHipotesis> CargasNodoHipotesis() override { return CAN_; }
    std::vector<CargaBarraHipotesis> CargasBarraHipotesis() override { return BAC_; }
    std::vector<DefinicionCarga> DefinicionesCarga() override { return CAR_; }
    // The results stay in the model's blocks; closing the project keeps them.
    void GuardaResultados() override { }

    // The state stored for the open project (what the project table holds).
    int EstadoGuardado() const { return estadoGuardado_; }
    // Whether a calculated project is kept for the project text at this path.
    bool Guarda(const std::string& archivoTexto) const;

private:
    struct Proyecto {
        int estado = 0;
        TKantra modelo;
        std::vector<DefinicionCarga> CAR;
        std::vector<CargaNodo> CANE;
    };

    TKantra& modelo() const;
    void VaciaTablas();
    int CuentaBarras(char tipo) const;

    TKantra* modelo_ = nullptr;
    int estadoGuardado_ = 0;
    std::vector<DefinicionCarga> CAR_;
    std::vector<CargaNodo> CANE_;
    std::vector<CargaNodoHipotesis> CAN_;
    std::vector<CargaBarraHipotesis> BAC_;
    std::map<std::string, Proyecto> calculados_;
};

} // namespace ktx
