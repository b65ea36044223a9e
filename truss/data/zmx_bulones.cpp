/*
 * Posts a pending edit; in any other dataset state nothing happens.
 */
#include "truss/data/zmx_bulones.h"

namespace zmx {

void CierraEdicionBulones(platform::TDataSet& bulones)
{
    if (bulones.State() == platform::TDataSetState::dsEdit)
        bulones.Post();
}

} // namespace zmx
