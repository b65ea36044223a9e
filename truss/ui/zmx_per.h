#pragma once

// The truss program's steel profile dialogs: TFPer over the profile table ACERO.DBF with its
// sixteen fields (edit, insert section lines into the project text, choose a profile by its Tag)
// and, from it, TFPerA copying profiles of other types.

#include "design/ui/perfiles.h"
#include "truss/data/zmx_dm1.h"

namespace zmx {

const shared::DisposicionPerfiles& DisposicionPerfilesZmx();

class TFPer : public shared::TFPer {
    Q_OBJECT
public:
    explicit TFPer(TDM1& dm, QWidget* parent = nullptr);
};

} // namespace zmx
