/*
 * Joins the concrete and steel design windows into one set of actions for the main window, passes
 * closing and bar picking on to both, and prepares the program's context and tables before its
 * body starts.
 */
#include "frame/ui/ktx_dimensionado.h"

#include "design/steel/tablas_programa.h"
#include "desktop/programa.h"
#include "frame/ui/ktx_dima.h"
#include "frame/ui/ktx_per.h"
#include "structure/util/project_context.h"

// These pair with the extern template declarations in the header: without them the program would
// not link.
template class shared::DimensionadoHormigonDe<ktx::HormigonKtx>;
template class shared::DimensionadoAceroDe<ktx::AceroKtx>;

namespace ktx {

TFDimA*& AceroKtx::Global()
{
    return FDimA;
}

DimensionadoKtx::DimensionadoKtx(TFMain& principal, TDM1& dm)
    : DimensionadoHormigonDe(principal, dm), DimensionadoAceroDe(principal, dm)
{
    // The steel links are the starting set; only the concrete action and the open-window query are
    // replaced.
    EnlacesDimensionado enlaces = DimensionadoAceroDe::Enlaces();
    const EnlacesDimensionado hormigon = DimensionadoHormigonDe::Enlaces();
    enlaces.Hormigon = hormigon.Hormigon;
    // Concrete is asked first, and a null answer passes the action on to steel. Both callbacks are
    // captured by value, since the local links end with the constructor.
    enlaces.Abierta = [hormigon = hormigon.Abierta, acero = enlaces.Abierta](QAction* accion) -> QWidget* {
        QWidget* ventana = hormigon(accion);
        return ventana ? ventana : acero(accion);
    };
    principal.ConectaDimensionado(std::move(enlaces));
}

void DimensionadoKtx::Cierra()
{
    DimensionadoHormigonDe::Cierra();
    DimensionadoAceroDe::Cierra();
}

void DimensionadoKtx::BarraElegida(int barra)
{
    DimensionadoHormigonDe::BarraElegida(barra);
    DimensionadoAceroDe::BarraElegida(barra);
}

std::string IniciaProgramaKtx(std::string_view dirPrograma, const std::vector<std::string>& argumentos)
{
    const std::string aviso = shared::IniciaContexto(shared::kKtx, dirPrograma, argumentos);
    // The body starts the engine again for its own tables.
    const shared::MotorTablas motor;
    return shared::UneAvisos(aviso, InstalaTablasPrograma(shared::DirPrograma));
}

} // namespace ktx
