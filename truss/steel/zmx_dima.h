#pragma once

#include "design/steel/eleccion_perfiles.h"
#include "truss/steel/zmx_dacer.h"

#include <utility>
#include <vector>

namespace zmx {

class TDM1;
class TKantra;

// The steel design of the truss's steel bars: one record of the DIMA table per bar, checked with
// its profile and bolted connection, the results written back into the record; the lightest
// adequate profile of a type chosen for one bar or for every bar of a section. The steel window
// drives it and shows the table.
class DimensionaAcero : public shared::EleccionPerfiles {
public:
    DimensionaAcero(TDM1& dm, TKantra& modelo);

    TSecA Seccion;

    // The bolt diameters of the bolts table, every record in table order.
    void CargaBulones();
    // Checks the current record with its profile (the bolts chosen when DIMB is set). False when
    // the profile is missing: then nothing is checked and the record stays as it was. A check
    // that ends with an error code leaves the record's results but clears its verdicts, so that
    // no bar keeps the pass of an earlier check of other data.
    bool VerificaBarra();
    void VerificaActual() override { VerificaBarra(); }

protected:
    // A profile passes when the check (bolts always chosen) ends without error, with a safety
    // coefficient above 1 and its connection passed: bolts that carry the bar's force, or none
    // where the project bolts no connection.
    bool PruebaPerfil(int tipo, int codigo) override;
    void AceptaPerfil(int tipo, int codigo) override;
    // Every section whose profile code is 0; one given by its area (type 0) lists no profile.
    std::vector<std::pair<int, int>> SeccionesAElegir() override;

private:
    bool carga(int tipo, int codigo, bool eligeBulones);
    void escribeResultados();
    void anulaVeredicto();

    TDM1& dm_;
    TKantra& m_;
};

} // namespace zmx
