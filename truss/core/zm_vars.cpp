/*
 * Holds the planar-node tolerance; the settings must be read after IniciaContextoZmx, which resets
 * it to 0.001.
 */
#include "truss/core/zm_vars.h"

#include "frame/util/project_context.h"
#include "platform/core/ini_file.h"

#include <limits>

namespace zmx {

double ToleranciaPlanos = 0.001;

std::string IniciaContextoZmx(std::string_view dirPrograma, const std::vector<std::string>& arguments)
{
    std::string aviso = frame::IniciaContexto(frame::kZmx, dirPrograma, arguments);
    ToleranciaPlanos = 0.001;
    return aviso;
}

void LeeToleranciaPlanos()
{
    const platform::IniFile ini(frame::ArchivoIni());
    constexpr int32_t ausente = std::numeric_limits<int32_t>::min();
    const int32_t delta = ini.ReadInteger("NP", "Delta*100,000", ausente);
    // A stored 250 gives 0.0025; a stored 0 is taken as a value, not as a missing key.
    if (delta != ausente)
        ToleranciaPlanos = delta / 100000.0;
}

} // namespace zmx
