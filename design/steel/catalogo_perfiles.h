#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The hot-rolled profiles the programs ship: read from the published dimensions of each series
// (datos/perfiles_laminados.txt, built into the programs) and turned into the records of a profile
// table, every property computed from the dimensions with the fillets.
namespace shared {

// The type groups of the shipped series, the tabs of the profile editors.
enum GrupoPerfil : int { GrupoIPN = 1, GrupoIPE = 2, GrupoUPN = 3, GrupoL = 4 };

// Bolts below this diameter (cm) are not used in structural connections; a profile admits only
// larger ones (the bound is exclusive, as the bolt choice reads it).
constexpr double kDiametroMinimoBulon = 1.0;

// One profile with the fields of the profile tables, in their units: cm, cm2, cm3, cm4.
struct PerfilCatalogo {
    int grupo = 0;
    int nomb = 0; // code within the group: 1, 2, 3, ... in the order of the rows
    std::string desc;
    double f = 0;
    double jmax = 0, jmin = 0, jmed = 0; // principal moments; jmed of an angle: about a leg
    double wmax = 0, wmin = 0, wmed = 0;
    double t = 0;  // thickness of the bolted face (flange or leg)
    int stip = 1;  // rolled profile
    double b = 0;  // width of the bolted face
    double gr = 0; // distance of the first bolt line from the heel or the edge
    double sdmi = 0, sdma = 0;
    double ys = 0, yi = 0; // distances of the extreme fibres of the major-axis bending
};

// A catalogue line that does not fit its series, or a series the reader does not know.
class ECatalogoPerfiles : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<PerfilCatalogo> LeeCatalogo(std::string_view texto);

// The catalogue built into the program, read once.
const std::vector<PerfilCatalogo>& CatalogoPerfiles();

// Its text, as the repository keeps it.
std::string_view TextoCatalogoPerfiles();

} // namespace shared
