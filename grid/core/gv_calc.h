#pragma once

#include "frame/calc/banda.h"
#include "frame/calc/tablas_calculo.h"
#include "grid/core/gv_barra.h"
#include "grid/core/gv_base.h"
#include "platform/core/ui_services.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gvx {

// Band limits of the plane grid: 150 coefficients per row (50 nodes of index spread).
frame::LimitesBanda LimitesGvx();

// Solves one load hypothesis of the plane grid held in its model by the direct stiffness method
// and writes displacements, end forces, station values and reactions into the model's result
// blocks. Band, vectors and the fixed-end sums exist only inside one CalculaHipotesis.
class TCalculo {
public:
    // Creates the model with its creation defaults. Loads come from `tablas`; steps are reported to
    // `progreso` (the installed progress box when null).
    explicit TCalculo(frame::TablasCalculo* tablas = nullptr, platform::ProgressBox* progreso = nullptr);
    ~TCalculo();
    TCalculo(const TCalculo&) = delete;
    TCalculo& operator=(const TCalculo&) = delete;

    void UsaTablas(frame::TablasCalculo* tablas) { tablas_ = tablas; }
    void UsaProgreso(platform::ProgressBox* progreso) { progreso_ = progreso; }
    platform::ProgressBox& Progreso() const;

    const std::unique_ptr<TKantra> Modelo;

    std::uint8_t Error = 0;      // frame::ErrorCalculo
    int NodoMecanismo = 0;       // node index where a mechanism was found
    int BarraSinCanto = 0;       // bar index of a temperature load without section depth
    int BarraSinRigidez = 0;     // bar index whose material and section give no stiffness
    std::int32_t Hipotesis = 0;  // hypothesis being solved
    frame::LimitesBanda Limites; // band width, pivot thresholds and heap of one solution

    // The model's creation defaults.
    void IniciaModelo();

    // Solves hypothesis `Hipotesis`; the caller reads `Error`.
    void CalculaHipotesis();

    int NumEcuaciones() const { return 3 * Modelo->NumNodos; }
    long long SemiBanda() const { return semiBanda_; }
    double DiagonalMaxima() const { return solver_.DiagonalMaxima(); }

    // Steps of CalculaHipotesis, in calling order.
    void ArmaBanda();
    void ArticulaNodos();
    void ArmaRigidez();
    void AplicaRestricciones();
    void ArmaCargas();
    void Triangula();
    void Retrosustituye();
    void GuardaDesplazamientos();
    void EsfuerzosExtremos();
    void Solicitaciones();
    void LiberaMatriz();

private:
    // A bar the stiffness method cannot take: no length, or a section or material that is missing
    // or gives no bending stiffness. Reported as a mechanism at its end i.
    bool BarrasValidas();
    // A temperature load needs the depth of the bar's section.
    bool TemperaturasValidas();
    BarraCargada Cargada(int b) const;
    Direccion DireccionDe(int b) const;
    const TSeccion& Seccion(int b) const;
    const TMaterial& Material(int b) const;
    std::array<double, 3> Grados(int nodo) const;

    frame::TablasCalculo* tablas_ = nullptr;
    platform::ProgressBox* progreso_ = nullptr;
    frame::SolverBanda solver_;
    long long semiBanda_ = 0;
    std::vector<std::array<double, 6>> esfuerzosFijos_;
    std::vector<frame::CargaBarraHipotesis> barrasCargadas_;
    std::vector<frame::DefinicionCarga> definiciones_;
};

} // namespace gvx
