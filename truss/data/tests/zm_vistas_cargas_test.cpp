// A check writes the node loads of its text one by one into their table while a view of it may be
// open. The view must not be redrawn for every load: it is held still from the start of the check
// and refreshed once when the check ends, however it ends (checked, refused with errors, or broken
// off by an exception), and the loads, the report and the tables are the same as with no view at all.

#include "frame/data/tablas_motor.h"
#include "frame/lang/informe.h"
#include "frame/lang/lineas.h"
#include "platform/core/file_io.h"
#include "testdata/support/proyectos_generados.h"
#include "truss/core/zm_corrector.h"
#include "truss/data/tests/zm_proyecto.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zmx::TablaZmx;

std::vector<std::vector<frame::Valor>> Valores(frame::TablaTrabajo& tabla)
{
    std::vector<std::vector<frame::Valor>> filas;
    for (const frame::Fila& f : datatest::Filas(tabla)) {
        filas.emplace_back();
        for (std::size_t i = 0; i < f.Tamano(); ++i)
            filas.back().push_back(f.En(i));
    }
    return filas;
}

// A report whose step after the text's lines breaks the check off.
class InformeQueSeCorta : public frame::InformeMemoria {
public:
    void MuestraPaso(const std::string& texto) override
    {
        if (texto == "Analiza el proyecto")
            throw std::runtime_error("cortado");
        InformeMemoria::MuestraPaso(texto);
    }
};

// What one check leaves: its report, every table of the model as its records read, and what the
// view of the node loads saw.
struct Chequeo {
    std::vector<std::string> informe;
    std::vector<std::vector<std::vector<frame::Valor>>> tablas;
    int avisosAntesDeLaCopia = -1; // the view's refreshes from the start of the check to its copy
    bool controlesInactivosEnLaCopia = true;
    int avisos = 0;                // its refreshes in the whole check
    bool controlesInactivosAlFinal = true;
    bool cortado = false;
};

class VistasCargas : public zmtest::Proyecto {
protected:
    // Checks `texto` with the node-load table followed by a view (under a filter, as the load view
    // shows one load state) or by none.
    Chequeo Corrige(const std::string& texto, bool conVista, frame::InformeMemoria& informe)
    {
        Chequeo c;
        const std::string archivo = (carpeta.path() / "TEXTO.ZMX").string();
        EXPECT_EQ(platform::ReplaceFile(archivo, texto), 0);
        frame::TablaTrabajo& cane = dm->Tabla(TablaZmx::CANE);
        platform::TDataSet& datos = dynamic_cast<frame::TablaMotor&>(cane).DataSet();
        if (conVista) {
            dm->DsCaN.OnDataChange = [&c](platform::TField*) { ++c.avisos; };
            cane.Filtra("ESTA=1");
        } else {
            dm->DsCaN.SetDataSet(nullptr);
        }
        zmx::Corrector corrector(modelo(), [&] {
            c.avisosAntesDeLaCopia = c.avisos;
            c.controlesInactivosEnLaCopia = datos.ControlsDisabled();
            dm->CopiaModelo();
        }, zmx::CapacidadZmx());
        frame::Ocupado ocupado;
        try {
            corrector.Corregir(ocupado, frame::LeeTextoProyecto(archivo), informe);
        } catch (const std::runtime_error&) {
            c.cortado = true;
        }
        c.controlesInactivosAlFinal = datos.ControlsDisabled();
        if (conVista)
            cane.Filtra("");
        c.informe = informe.Textos();
        for (TablaZmx t : {TablaZmx::NOD, TablaZmx::BAR, TablaZmx::APO, TablaZmx::CANE, TablaZmx::MAT, TablaZmx::SEC})
            c.tablas.push_back(Valores(dm->Tabla(t)));
        return c;
    }
};

TEST_F(VistasCargas, TheViewIsRefreshedOnceHoweverTheCheckEndsAndTheCheckIsTheSameWithoutIt)
{
    const std::string bueno = generados::TextoBoveda(6, 9);
    const std::string conErrores = bueno + "\r\nBarras\r\n9999 1 99999\r\n";
    struct Caso {
        const char* nombre;
        const std::string& texto;
        bool cortado;
    };
    for (const Caso& caso : {Caso {"checked", bueno, false}, Caso {"with errors", conErrores, false},
             Caso {"broken off", bueno, true}}) {
        SCOPED_TRACE(caso.nombre);
        auto corrige = [&](bool conVista) {
            InformeQueSeCorta cortado;
            frame::InformeMemoria entero;
            Crea();
            dm->AbreProyecto();
            Chequeo c = Corrige(caso.texto, conVista, caso.cortado ? cortado : entero);
            dm->CierraProyecto();
            return c;
        };
        const Chequeo sin = corrige(false);
        const Chequeo con = corrige(true);

        EXPECT_EQ(con.cortado, caso.cortado);
        EXPECT_EQ(sin.cortado, caso.cortado);
        ASSERT_GT(sin.tablas[3].size(), 50u) << "the text must load many nodes";
        EXPECT_EQ(con.informe, sin.informe);
        EXPECT_EQ(con.tablas, sin.tablas);
        EXPECT_FALSE(con.controlesInactivosEnLaCopia);
        EXPECT_FALSE(con.controlesInactivosAlFinal);
        EXPECT_FALSE(sin.controlesInactivosAlFinal);
        // Emptied at the start and refreshed once when let go: never once per load.
        EXPECT_LE(con.avisosAntesDeLaCopia, 3);
        EXPECT_GE(con.avisosAntesDeLaCopia, 1);
    }
}

} // namespace
