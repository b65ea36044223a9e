#pragma once

#include "structure/data/esquemas_estructura.h"
#include "structure/data/tabla.h"
#include "structure/data/transferencias.h"
#include "truss/core/zmx_base.h"
#include "truss/data/zmx_esquemas.h"

#include <array>
#include <string>
#include <vector>

// The space truss's records: three coordinates and three translations per node, bars with their
// buckling length, and the axial forces of the results kept in BAR itself.
template <>
struct shared::EstructuraDatos<zmx::TKantra>
    : shared::EsquemasEstructura<zmx::TKantra, zmx::TablaZmx, shared::kCamposEspaciales> {
    // The axial forces of BAR are left empty by the copy of the model; the results fill them.
    static void CompletaBarra(Fila& f);
    static constexpr int maxMateriales = zmx::MaxMateriales;
    // The unit weight takes the field of the plane programs' shear modulus; T stays empty.
    static constexpr auto Material = [](auto&& v, auto& m, int k) {
        auto& mat = m.Materiales;
        v.Num("vale", mat.E[k]).Num("valg", mat.Pe[k]).Num("sfl", mat.SFl[k]).Letra("tipo", mat.Tipo[k]).Vacio("valt");
    };
    static constexpr int maxSecciones = zmx::MaxSecciones;
    // The area, or the profile it was taken from.
    static constexpr auto Seccion = [](auto&& v, auto& m, int k) {
        v.Num("valf", m.Secciones.F[k]).Ent("valg", m.Secciones.Grupo[k]).Ent("valc", m.Secciones.Codigo[k]);
    };
    // The steel factor of the hypothesis.
    static constexpr auto Hipotesis = [](auto&& v, auto& m, int h) {
        v.Num("facd", m.FactorHipAcero[h]);
    };
};

// What goes from the truss model into each work table and back.
namespace zmx {

using shared::VisitaFila;
using shared::FilasNodos, shared::FilasBarras, shared::FilasApoyos, shared::FilasMateriales, shared::FilasSecciones,
    shared::FilasHipotesis, shared::FilasDen, shared::FilasApor;

// A BAR record with the axial forces of its bar (found by BARR) written over it: the envelope into
// HIPC and HIPT, hypothesis k into HIPk (HIPA for the tenth); fields of hypotheses beyond n are
// left as they were. A record of a bar the model lacks comes back unchanged.
shared::Fila ConEsfuerzos(const TKantra& m, const shared::Fila& barra);
// The BAR records of the model's bars, as its copy into the tables writes them, with their axial
// forces.
void FilasBarrasConEsfuerzos(const TKantra& m, const VisitaFila& visita);

// The project state record.
shared::Fila FilaEstado(const TKantra& m, int estadoProyecto);
// Reads the state record into the model; returns the project state (below 10 reads as 0).
int LeeFilaEstado(TKantra& m, const shared::Fila& fila);

// Reading a calculated project back, the axial forces from the BAR records.
class LectorModelo : public shared::LectorModelo<TKantra> {
public:
    explicit LectorModelo(TKantra& m);

    // The axial forces of a BAR record, read with its bar and held until the results have their
    // room: the bars are walked once.
    void GuardaEsfuerzos(const shared::Fila& barra);
    // The forces held put in the results of their bars, in the order their records came.
    void PonEsfuerzos();
    // The shared checks, and the counts before the planar nodes' additions within the counts.
    void Termina();

private:
    // The axial forces of the two envelopes and of every hypothesis, found once in BAR.
    const shared::CampoLeido hipc_{"hipc"}, hipt_{"hipt"};
    const std::array<shared::CampoLeido, MaxHipotesis> axiles_;
    // A bar's envelope forces and then one for each hypothesis; held for each bar in BAR's order.
    using EsfuerzosBarra = std::array<double, 2 + MaxHipotesis>;
    std::vector<EsfuerzosBarra> esfuerzos_;
};

// One node load of a load state, as CANE holds it.
struct CargaNodo {
    int NODO = 0; // node index
    int DESC = 0; // node user number
    double CARX = 0, CARY = 0, CARZ = 0;
    int ESTA = 0; // load state 1..9
};
shared::Fila FilaCargaNodo(const CargaNodo& c);
// Sets every field of a CANE row to the load, so that one row serves a run of loads.
void PonCargaNodo(shared::Fila& f, const CargaNodo& c);
CargaNodo CargaNodoDeFila(const shared::Fila& f);

// The node loads of hypothesis h: every load whose state has a factor other than 0 in h, scaled by
// it, in the order of the loads; a node loaded in several states has several records.
std::vector<CargaNodoHipotesis> CalculaCargasHipotesis(const TKantra& m, int h, const std::vector<CargaNodo>& cargas);

// The steel dimensioning record of bar b (a bar of a steel material among those of the text), its
// profile description still to be looked up.
bool EsBarraDeAcero(const TKantra& m, int b);
shared::Fila FilaDimA(const TKantra& m, int b);

} // namespace zmx
