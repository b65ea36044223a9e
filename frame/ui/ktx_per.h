#pragma once

// The plane-frame program's steel profile dialogs: TFPer over the profile table ACE with its
// area, inertias and centroid distances and, from it, TFPerA copying profiles of other types.

#include "design/ui/perfiles.h"
#include "frame/data/ktx_dm1.h"

namespace ktx {

const shared::DisposicionPerfiles& DisposicionPerfilesKtx();

class TFPer : public shared::TFPer {
    Q_OBJECT
public:
    explicit TFPer(TDM1& dm, QWidget* parent = nullptr);
};

} // namespace ktx
