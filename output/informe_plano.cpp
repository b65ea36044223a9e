/*
 * Derives a load type's unit factor from the group's force and length factors.
 */
#include "output/informe_plano.h"

namespace shared {

double FactorTipoCarga(int tipo, const UnidadesGrupo& u)
{
    switch (tipo) {
    case 1:
    case 2: return u.F / u.L;
    case 3: return u.F;
    case 4: return u.F * u.L;
    default: return 1.0;
    }
}

} // namespace shared
