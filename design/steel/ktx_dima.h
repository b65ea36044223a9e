#pragma once

#include "design/steel/dacer.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class TDataSet;
}

namespace ktx {

class TDM1;
class TKantra;

// The steel check of the plane frame's steel bars: one record of the DIMA table per bar, checked
// with its profile over every steel hypothesis and station; the lightest adequate profile of a
// type group chosen automatically, for one bar or for every bar of a model section. The steel
// window drives it and shows the table.
class DimensionaAcero {
public:
    DimensionaAcero(TDM1& dm, TKantra& modelo);

    frame::TSecA Seccion;
    uint8_t Ocupado = 0;
    uint8_t Verificando = 0;
    // Codes of the profiles of one type group in ascending area (1-based).
    std::array<int32_t, 101> Lista{};
    int32_t NumLista = 0;

    // Check of the current DIMA record with profile (tipo, codigo): the governing case searched
    // over the hypotheses, or the case stored in the record. Nothing when the profile is missing.
    void VerificaBarra(int tipo, int codigo, bool casoGuardado = false);
    void VerificaTodas();
    void OrdenaPerfiles(int tipo);
    // The position in Lista reached; 0 when the list is empty.
    int SeleccionAutomatica(int tipo);
    void SeleccionGrupo(int tipo, int seccion);
    void AsignaPerfilGrupo(int seccion, int tipo, int codigo);
    // A profile chosen by hand for the current record, then its check.
    void CambiaPerfil(int tipo, int codigo);

    // The profile's description, "?????" when the profile table lacks it.
    std::string DescripcionPerfil(int tipo, int codigo);
    platform::TDataSet& Dima();

private:
    bool cargaPerfil(int tipo, int codigo);
    bool buscaCaso(double& M, double& N, int& h);
    void ponPerfil(int tipo, int codigo, const std::string& descripcion);
    void escribeResultados(double M, double N, int h);

    TDM1& dm_;
    TKantra& m_;
};

} // namespace ktx
