#include "truss/steel/zmx_tablas_programa.h"

#include "design/steel/tablas_programa.h"
#include "platform/core/file_paths.h"
#include "truss/data/zmx_esquemas.h"

#include <exception>

namespace zmx {

// The strength grade of a bolt enters the design through the project's allowed shear stress
// (the line UNIONES); the table holds only what the choice reads, the diameter.
const std::vector<BulonCatalogo>& CatalogoBulones()
{
    static const std::vector<BulonCatalogo> bulones = {
        {"M12", 1.2}, {"M16", 1.6}, {"M20", 2.0}, {"M22", 2.2}, {"M24", 2.4}, {"M27", 2.7}, {"M30", 3.0}};
    return bulones;
}

namespace {

std::string Instala(TablaZmx tabla, const std::string& dirPrograma)
{
    const shared::EsquemaTabla& esquema = EsquemaZmx(tabla);
    try {
        std::vector<shared::Fila> filas;
        if (tabla == TablaZmx::ACE) {
            filas = shared::FilasCatalogoPerfiles(esquema);
        } else {
            for (const BulonCatalogo& b : CatalogoBulones()) {
                shared::Fila f(esquema);
                f.Pon("nomb", b.nomb).Pon("diam", b.diam);
                filas.push_back(std::move(f));
            }
        }
        return shared::InstalaTablaComun(esquema, dirPrograma, filas);
    } catch (const std::exception& e) {
        return "No se pudo instalar la tabla " + platform::displayPath(esquema.archivoComun)
            + " en la carpeta del programa: " + e.what();
    }
}

} // namespace

std::string InstalaTablasPrograma(const std::string& dirPrograma)
{
    return shared::UneAvisos(Instala(TablaZmx::ACE, dirPrograma), Instala(TablaZmx::BUL, dirPrograma));
}

} // namespace zmx
