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

// The planar-node tolerance as the text editor keeps it in section "NP" of the settings file: a
// whole number of hundred-thousandths ("Delta*100,000"), 1000 (that is 0.01) when missing.
void LeeToleranciaPlanos();
// Writes the tolerance back, to the nearest hundred-thousandth. False when the file cannot be written.
bool GuardaToleranciaPlanos();

} // namespace zmx
