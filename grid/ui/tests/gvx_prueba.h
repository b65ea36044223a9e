#pragma once

// GVX as it runs, started on a copy of its example grid (prueba::ProgramaEn<PruebaGvx>).

#include "desktop/tests/programa_prueba.h"
#include "grid/data/gvx_esquemas.h"
#include "grid/ui/gvx_programa.h"
#include "structure/util/project_context.h"

#include <string>
#include <vector>

namespace prueba {

struct PruebaGvx {
    using Programa = gvx::ProgramaGvx;
    static constexpr const char* Ejemplo = "LOSA.GVX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return shared::IniciaContexto(shared::kGvx, dir, argumentos);
    }
    static const auto& Esquemas() { return gvx::EsquemasGvx(); }
    // The concrete design of the example's bars.
    static void Disena(Programa& programa) { programa.Principal().DiHor->trigger(); }
};

} // namespace prueba
