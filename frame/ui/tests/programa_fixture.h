#pragma once

#include "frame/data/ktx_esquemas.h"
#include "frame/ui/kt_edt.h"
#include "frame/ui/kt_main.h"
#include "frame/ui/kt_programa.h"
#include "frame/ui/tests/programa_prueba.h"

namespace prueba {

struct PruebaKtx {
    using Programa = ktx::ProgramaKtx;
    static constexpr const char* Ejemplo = "PORTICO.KTX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return frame::IniciaContexto(frame::kKtx, dir, argumentos);
    }
    static const auto& Esquemas() { return ktx::EsquemasKtx(); }
};

// KTX started on a copy of the example project in a fresh program folder, with the dialogs
// answered by the test.
using ProgramaPrueba = ProgramaEn<PruebaKtx>;

} // namespace prueba
