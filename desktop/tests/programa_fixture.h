#pragma once

#include "desktop/tests/programa_prueba.h"
#include "frame/ui/ktx_edt.h"
#include "frame/ui/ktx_main.h"
#include "frame/ui/ktx_programa.h"
#include "structure/data/esquemas_portico.h"

namespace prueba {

struct PruebaKtx {
    using Programa = ktx::ProgramaKtx;
    static constexpr const char* Ejemplo = "PORTICO.KTX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return shared::IniciaContexto(shared::kKtx, dir, argumentos);
    }
    static const auto& Esquemas() { return ktx::EsquemasKtx(); }
};

// KTX started on a copy of the example project in a fresh program folder, with the dialogs
// answered by the test.
using ProgramaPrueba = ProgramaEn<PruebaKtx>;

} // namespace prueba
