/*
 * Holds the planar-node tolerance for the whole program and carries it to and from the settings
 * file. Starting the context sets it back to 0.001, so a stored value counts only if it is read
 * afterwards.
 */
#include "truss/core/zmx_vars.h"

#include "platform/core/ini_file.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zmx {

double ToleranciaPlanos = 0.001;

std::string IniciaContextoZmx(std::string_view dirPrograma, const std::vector<std::string>& arguments)
{
    std::string aviso = shared::IniciaContexto(shared::kZmx, dirPrograma, arguments);
    ToleranciaPlanos = 0.001;
    return aviso;
}

namespace {

constexpr const char* kSeccionNP = "NP";
constexpr const char* kClaveDelta = "Delta*100,000";

} // namespace

void LeeToleranciaPlanos()
{
    const platform::IniFile ini(shared::ArchivoIni());
    ToleranciaPlanos = ini.ReadInteger(kSeccionNP, kClaveDelta, 1000) / 100000.0;
}

bool GuardaToleranciaPlanos()
{
    platform::IniFile ini(shared::ArchivoIni());
    // Clamping first keeps the cast within int32_t; rounding stops a product just under a whole
    // number from losing a unit.
    const double delta = std::round(std::clamp(ToleranciaPlanos * 100000.0, -2e9, 2e9));
    return ini.WriteInteger(kSeccionNP, kClaveDelta, static_cast<int32_t>(delta));
}

} // namespace zmx
