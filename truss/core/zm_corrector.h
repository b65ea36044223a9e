#pragma once

#include <functional>
#include <string>

#include "frame/lang/corrector.h"
#include "frame/util/model_queries.h"
#include "truss/core/zm_base.h"
#include "truss/core/zm_lenguaje.h"

namespace zmx {

// What the expression evaluator may ask of the truss model: a model in space, so COZ reads Z.
class ConsultasZmx : public frame::ModelQueries {
public:
    explicit ConsultasZmx(const TKantra& modelo) : modelo_(modelo) { }

    int NodeCount() const override { return modelo_.NumNodos; }
    int BarCount() const override { return modelo_.NumBarras; }
    int NodeNumberAt(int index) const override { return modelo_.NodoNro[index]; }
    int BarNumberAt(int index) const override { return modelo_.BarraNro[index]; }
    int FindNode(int number) const override;
    double NodeXAt(int index) const override { return modelo_.NodoX[index]; }
    double NodeYAt(int index) const override { return modelo_.NodoY[index]; }
    bool HasZ() const override { return true; }
    double NodeZAt(int index) const override { return modelo_.NodoZ[index]; }

private:
    const TKantra& modelo_;
};

// The check of a space-truss project text (`TFEdt.Corregir` and its section readers): builds the
// model from the text (node loads go to the data module's tables as they are read), adds the
// planar-node stabilisers in the summary and ends by handing the model to `copiaModelo`, the data
// module's copy of the model into the project tables.
class Corrector : public frame::Corrector {
public:
    // `capacidad`: what the project tables can hold.
    Corrector(TKantra& modelo, std::function<void()> copiaModelo, const frame::CapacidadTablas& capacidad);

protected:
    const frame::ModelQueries* Consultas() const override { return &consultas_; }
    void Limpia() override;
    void LeeSeccion(int codigo) override;
    void ChequeosLogicos() override;
    frame::CuentasModelo Cuentas() const override;
    void CopiaModelo() override;
    void AgregaAlResumen() override;

private:
    void LeeNodos();
    void LeeBarras();
    void LeeRestricciones();
    void LeeMateriales();
    void LeeSecciones();
    void LeeAsignacion(bool material);
    void LeeEstado();
    void LeePesoPropio();
    void LeeCargasN();
    void LeeHipotesis();
    void LeeSacaBarras();
    void LeeSacaNodos();
    void LeeCalculo();
    void LeeGeneracion(int campos, int mensaje);
    void LeeDimensionamiento();
    void LeeUniones();
    void LeeHipotesisD();

    // Adds the stabilisers of the planar nodes and reports them; the number added.
    int NodosPlanos();
    // Appends the model's error text to the line's report when the last operation failed.
    void VerificaModelo();

    TKantra& modelo_;
    ConsultasZmx consultas_;
    std::function<void()> copiaModelo_;
};

} // namespace zmx
