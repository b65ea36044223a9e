/*
 * Supplies a hypothesis's seismic factors, columns and other bars each from their own arrays.
 */
#include "frame/concrete/ktx_dimh.h"

namespace ktx {

shared::FactoresSismicos ModeloHormigonKtx::Factores(int h, bool columna) const
{
    if (columna)
        return {m_.Sismo.M_C[h], m_.Sismo.Q_C[h]};
    return {m_.Sismo.M_V[h], m_.Sismo.Q_V[h]};
}

} // namespace ktx
