#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zmx {

// Planar-node tolerance of the space-truss program (see TKantra::ToleranciaPlanos).
extern double ToleranciaPlanos;

// The start of the space-truss program: the shared project context with this program's settings
// file, text extension, header and support size, and the planar-node tolerance at its start value.
// Returns the context's message (empty when the project text is in place).
std::string IniciaContextoZmx(std::string_view dirPrograma, const std::vector<std::string>& arguments);

// Reads the planar-node tolerance from section "NP" of the settings file, where the editor keeps it
// as a whole number of hundred-thousandths ("Delta*100,000"); a missing key keeps the current value.
void LeeToleranciaPlanos();

} // namespace zmx
