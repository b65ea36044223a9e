#pragma once

#include <functional>
#include <string>

#include "frame/lang/corrector.h"
#include "frame/lang/ktx_lenguaje.h"
#include "frame/model/kantra.h"
#include "frame/util/model_queries.h"

namespace ktx {

// What the expression evaluator may ask of the plane-frame model.
class ConsultasKantra : public frame::ModelQueries {
public:
    explicit ConsultasKantra(const TKantra& modelo) : modelo_(modelo) { }

    int NodeCount() const override { return modelo_.NumNodos; }
    int BarCount() const override { return modelo_.NumBarras; }
    int NodeNumberAt(int index) const override { return modelo_.NodoNro[index]; }
    int BarNumberAt(int index) const override { return modelo_.BarraNro[index]; }
    int FindNode(int number) const override;
    double NodeXAt(int index) const override { return modelo_.NodoX[index]; }
    double NodeYAt(int index) const override { return modelo_.NodoY[index]; }

private:
    const TKantra& modelo_;
};

// The check of a plane-frame project text (`TFEdt.Corregir` and its section readers): builds the
// model from the text and ends by handing it to `copiaModelo`, the data module's copy of the model
// into the project tables.
class Corrector : public frame::Corrector {
public:
    // `capacidad`: what the project tables can hold.
    Corrector(TKantra& modelo, std::function<void()> copiaModelo, const frame::CapacidadTablas& capacidad);

    // A direction in radians written in the user's angle unit (`factorG` radians per unit): without
    // decimals above 10, with four decimals otherwise; "." as the decimal point.
    static std::string TextoAngulo(double radianes, double factorG);

protected:
    const frame::ModelQueries* Consultas() const override { return &consultas_; }
    void Limpia() override;
    void LeeSeccion(int codigo) override;
    void ChequeosLogicos() override;
    frame::CuentasModelo Cuentas() const override;
    void CopiaModelo() override;

private:
    void LeeNodos();
    void LeeBarras();
    void LeeRestricciones();
    void LeeMateriales();
    void LeeSecciones();
    void LeeAsignaS();
    void LeeAsignaM();
    void LeeCargas();
    void LeeEstado();
    void LeeCargasB();
    void LeeCargasN();
    void LeeHipotesis();
    void LeeSacaBarras();
    void LeeSacaNodos();
    void LeeCalculo();
    void LeeSismo();
    void LeeHipotesisA();

    // Appends the model's error text to the line's report when the last operation failed.
    void VerificaModelo();

    TKantra& modelo_;
    ConsultasKantra consultas_;
    std::function<void()> copiaModelo_;
};

} // namespace ktx
