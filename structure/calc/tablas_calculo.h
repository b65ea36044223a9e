#pragma once

#include <vector>

// The load tables a calculation reads for every hypothesis, as the data module of each program
// builds them.
namespace shared {

// A bar-load definition (a CAR record).
enum TipoCarga : int {
    CargaUniforme = 1,
    CargaTrapecial = 2,
    CargaPuntual = 3,
    MomentoPuntual = 4,
    CargaTemperatura = 5,
};

struct DefinicionCarga {
    int Numero = 0;
    int Tipo = CargaUniforme;
    bool Local = false; // direction measured from the bar
    double Lon1 = 0;    // start, percent of the bar length
    double Lon2 = 100;  // end, percent
    double Vqu1 = 0;    // t/m, t, tm or degrees
    double Vqu2 = 0;
    double Angulo = 0;  // rad
};

// One node load of the hypothesis being solved (a record of CAN), already times its factor.
struct CargaNodoHipotesis {
    int NODO = 0; // node index
    double CARX = 0, CARY = 0, CARG = 0;
};

// One bar load of the hypothesis (a record of BAC): load definition CARG on bar BARR, times FACT.
struct CargaBarraHipotesis {
    int BARR = 0; // bar index
    int CARG = 0; // load number
    double FACT = 0;
};

// What the calculation of every program needs of its data module: the load tables of each
// hypothesis built in turn, and the storing of the results after the envelope.
class TablasHipotesis {
public:
    virtual ~TablasHipotesis() = default;
    // Builds the load tables of hypothesis h (CAN, and BAC where bars carry loads).
    virtual void ArmaHipotesis(int h) = 0;
    // A calculation run calls these around its hypotheses: between them nothing but the run
    // changes the tables, so what every hypothesis reads may be read once, and the load tables,
    // which keep only the last hypothesis built, may be written once. TerminaHipotesis writes
    // them; when that write fails, the run is ended all the same.
    virtual void IniciaHipotesis() {}
    virtual void TerminaHipotesis() {}
    // Writes every result slot of the model to the result tables.
    virtual void GuardaResultados() = 0;
    // A run that checks its text before it calculates calls these around both. Between them a
    // table that the results write again whole (the truss's bars, which carry its forces) is left
    // by the check's copy of the model for the results to write, once; CompletaCopia writes what
    // the results did not, and ends that.
    virtual void AplazaCopia() {}
    virtual void CompletaCopia() {}
};

// What a plane calculation reads back of its hypothesis: the loads, and the load definitions.
class TablasCalculo : public TablasHipotesis {
public:
    virtual std::vector<CargaNodoHipotesis> CargasNodoHipotesis() = 0;
    // In bar order.
    virtual std::vector<CargaBarraHipotesis> CargasBarraHipotesis() = 0;
    // The load definitions (CAR) in table order.
    virtual std::vector<DefinicionCarga> DefinicionesCarga() = 0;
};

} // namespace shared
