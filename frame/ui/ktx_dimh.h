#pragma once

// The plane frame's concrete dimensioning window "Dimensionamiento en Hormigón": the shared
// window over its data module and its design, which moves the end moments to the support faces
// and scales the seismic hypotheses. One window at a time (FDimH, null while closed).

#include "design/ui/dimh_ventana.h"
#include "frame/concrete/ktx_dimh.h"
#include "frame/data/ktx_dm1.h"

namespace ktx {

class TFMain;

// The plane frame's concrete design: it stands alone ("Dimensionado en Hormigón") or joins a steel
// design ("Dimensionado en Hormigón y Acero").
struct HormigonKtx {
    using Principal = TFMain;
    using Datos = TDM1;
    using Kantra = TKantra;
    using Tablas = TablaKtx;
    using Diseno = TDimensionadoPortico;
    static shared::TFDimHDe<HormigonKtx>*& Global();
    static bool Cargado(int estado) { return estado >= 20 && estado != 100; }
    static int Disenado(int estado) { return estado == 100 ? 120 : 20; }
    static constexpr const char* PiePlanillas = shared::kPiePlanillasKtx;
};

using TFDimH = shared::TFDimHDe<HormigonKtx>;

extern TFDimH* FDimH;

} // namespace ktx
