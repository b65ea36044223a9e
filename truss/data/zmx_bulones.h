#pragma once

#include "platform/core/dataset.h"

// The bolts table as its editor leaves it: the table is edited in place through its grid, and
// closing the editor stores a change to an existing bolt that was not yet posted. A bolt still
// being inserted is left to the table (the grid drops a row that was never filled in).
namespace zmx {

void CierraEdicionBulones(platform::TDataSet& bulones);

} // namespace zmx
