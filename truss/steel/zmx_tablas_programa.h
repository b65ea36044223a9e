#pragma once

#include <string>
#include <vector>

// The truss program's shared tables as shipped: the profile table ACERO.DBF from the built-in
// catalogue and the bolts table BULONES.DBF with the usual metric diameters, each written in the
// program folder when missing or without records (shared::InstalaTablaComun).
namespace zmx {

struct BulonCatalogo {
    const char* nomb;
    double diam; // cm
};

// In ascending diameter: the bolt choice takes the first that fits, so the smallest wins.
const std::vector<BulonCatalogo>& CatalogoBulones();

// "" when done or nothing was needed; else what could not be done, one line per table. The table
// engine must be started.
std::string InstalaTablasPrograma(const std::string& dirPrograma);

} // namespace zmx
