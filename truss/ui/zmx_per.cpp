/*
 * Fits the shared profile dialog to the truss program by handing its base class the ACE table, the
 * field layout and the format.
 */
#include "truss/ui/zmx_per.h"

#include "truss/steel/zmx_per.h"

namespace zmx {

const shared::DisposicionPerfiles& DisposicionPerfilesZmx()
{
    // Built once, on the first call, so the returned reference stays valid afterwards. The literal
    // "M\xF3" "dulos" is split because "d" is a hex digit and would otherwise join the escape.
    static const shared::DisposicionPerfiles disposicion{
        {{"f", "Area - &F [cm2]"}, {"t", "Espesor &t[cm]"}},
        {{" Momentos de Inercia &J [cm4] ", {{"jmax", "Jmax"}, {"jmin", "Jmin"}, {"jmed", "Jmed"}}},
         {" M\xF3" "dulos Resistentes &W [cm3]", {{"wmax", "Wmax"}, {"wmin", "Wmin"}, {"wmed", "Wmed"}}},
         {" Uniones Abulonadas ",
          {{"b", "Ancho cara Abulonada &B[cm]"}, {"gr", "Gramil &Gr[cm]"}, {"sdmi", "Di\xE1metro &m\xEDnimo bul\xF3n [cm]"},
           {"sdma", "Di\xE1metro m\xE1ximo bul\xF3n [cm]"}}}}};
    return disposicion;
}

TFPer::TFPer(TDM1& dm, QWidget* parent)
    : shared::TFPer(dm.Tabla(TablaZmx::ACE), DisposicionPerfilesZmx(), FormatoPerfilesZmx(), parent)
{
}

} // namespace zmx
