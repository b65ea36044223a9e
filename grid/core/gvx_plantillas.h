#pragma once

#include <string>
#include <vector>

#include "grid/core/gvx_lenguaje.h"

namespace gvx {

// The lines the grid editor's own templates insert into the project text: a section keyword with
// its column comment, and the material, section and load lines of the three item dialogs (units,
// loops, variables and removals are the editor's templates shared by the programs).
// The windows only collect the choices; every line is written here and read back by the checker.

// The keyword and column comment of a section (empty for the sections written elsewhere).
std::vector<std::string> CabeceraSeccion(SeccionGvx seccion);

// Materials of the dialog, in the order of its choice.
enum TipoMaterialPlantilla : int { MaterialHormigon = 0, MaterialAcero = 1, MaterialMadera = 2 };

// The line of material `numero` of a type (its default values), preceded by the keyword and
// column comment when `primera`.
std::vector<std::string> LineasMaterial(bool primera, int numero, int tipo);
// What "&FIN" inserts: the keyword and column comment when nothing was added, else an empty line.
std::vector<std::string> FinMateriales(bool agregado);

// Sections of the dialog, in the order of its choice; the values are the page's edit texts as
// typed: rectangular b, d, h, hp; circular r; T b, d, b0, d0, h, hp.
enum TipoSeccionPlantilla : int { SeccionRectangular = 0, SeccionCircular = 1, SeccionT = 2 };
std::vector<std::string> ValoresSeccionIniciales(int tipo);
std::vector<std::string> LineasSeccion(bool primera, int numero, int tipo, const std::vector<std::string>& valores);
std::vector<std::string> FinSecciones(bool agregado);

// Loads of the dialog, in the order of its choice; the values are the page's edit texts in the
// order of the line: uniform q; trapezoidal l1, l2, q1, q2; force l, p; moment l, m; temperature
// dT lower, dT upper. `sentido` 0 is "+Z" (a moment's "YZ"), 1 is "-Z" ("XZ").
enum TipoCargaPlantilla : int { CargaUniformeP = 0, CargaTrapecialP = 1, CargaFuerzaP = 2, CargaMomentoP = 3, CargaTemperaturaP = 4 };
std::vector<std::string> ValoresCargaIniciales(int tipo);
std::vector<std::string> LineasCarga(bool primera, int numero, int tipo, const std::vector<std::string>& valores, int sentido);
std::vector<std::string> FinCargas(bool agregado);

} // namespace gvx
