#pragma once

#include "design/steel/eleccion_perfiles.h"
#include "frame/steel/ktx_dacer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ktx {

class TDM1;
class TKantra;

// The steel check of the plane frame's steel bars: one record of the DIMA table per bar, checked
// with its profile over every steel hypothesis and station; the lightest adequate profile of a
// type group chosen automatically, for one bar or for every bar of a model section. The steel
// window drives it and shows the table.
class DimensionaAcero : public shared::EleccionPerfiles {
public:
    DimensionaAcero(TDM1& dm, TKantra& modelo);

    shared::TSecA Seccion;

    // Check of the current DIMA record with profile (tipo, codigo): the governing case searched
    // over the hypotheses, or the case stored in the record. Nothing when the profile is missing.
    void VerificaBarra(int tipo, int codigo, bool casoGuardado = false);
    void VerificaActual() override;

    // The numbers of the steel bars whose section names no profile of the profile table: a profile
    // missing from it, or a section that is no steel profile at all. Such a bar is never checked
    // (its profile shows "?????"). A steel section without a code waits for the automatic choice
    // and does not count. The table stays on its record.
    std::vector<int> BarrasSinPerfil();

protected:
    // A profile passes with a safety factor above 1; its check stays in the record.
    bool PruebaPerfil(int tipo, int codigo) override;
    // The steel sections without a profile code.
    std::vector<std::pair<int, int>> SeccionesAElegir() override;

private:
    bool cargaPerfil(int tipo, int codigo);
    bool buscaCaso(double& M, double& N, int& h);
    void escribeResultados(double M, double N, int h);

    TDM1& dm_;
    TKantra& m_;
};

// What the user is told of the bars without a profile (their numbers, at least one).
std::string AvisoBarrasSinPerfil(const std::vector<int>& barras);

} // namespace ktx
