/*
 * Sets up the shared steel profile dialog for the frame's table ACE by naming the fields it shows.
 */
#include "frame/ui/ktx_per.h"

#include "design/steel/perfiles.h"

namespace ktx {

const shared::DisposicionPerfiles& DisposicionPerfilesKtx()
{
    // Static because a reference to it is returned; the pairs join a field name to its label.
    static const shared::DisposicionPerfiles disposicion{
        {{"f", "Area - &F [cm2]"}},
        {{" Momentos de Inercia &J [cm4] ", {{"jmax", "Jx"}, {"jmin", "Jy"}}},
         {"Distancias Baric\xE9ntricas", {{"ys", "ys"}, {"yi", "yi"}}}}};
    return disposicion;
}

TFPer::TFPer(TDM1& dm, QWidget* parent)
    : shared::TFPer(dm.Tabla(TablaKtx::ACE), DisposicionPerfilesKtx(), shared::FormatoPerfilesKtx(), parent)
{
}

} // namespace ktx
