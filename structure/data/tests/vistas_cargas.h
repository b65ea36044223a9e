#pragma once

// A check writes the node loads of its text one by one into their table while a view of it may be
// open. The view must not be redrawn for every load: it is held still from the start of the check
// and refreshed once when the check ends, however it ends (checked, refused with errors, or broken
// off by an exception), and the loads, the report and the tables are the same as with no view at all.
// Every program's check writes its node loads alike, so one fixture over each program's project
// checks them all.

#include "platform/core/file_io.h"
#include "structure/calc/corrida.h"
#include "structure/data/tablas_motor.h"
#include "structure/data/tests/filas.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "testdata/support/estado_proyecto.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace datatest {

inline std::vector<std::vector<shared::Valor>> Valores(shared::TablaTrabajo& tabla)
{
    std::vector<std::vector<shared::Valor>> filas;
    for (const shared::Fila& f : Filas(tabla)) {
        filas.emplace_back();
        for (std::size_t i = 0; i < f.Tamano(); ++i)
            filas.back().push_back(f.En(i));
    }
    return filas;
}

// A report whose step after the text's lines breaks the check off.
class InformeQueSeCorta : public shared::InformeMemoria {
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
    std::vector<std::vector<std::vector<shared::Valor>>> tablas;
    int avisosAntesDeLaCopia = -1; // the view's refreshes from the start of the check to its copy
    bool controlesInactivosEnLaCopia = true;
    int avisos = 0;                // its refreshes in the whole check
    bool controlesInactivosAlFinal = true;
    bool cortado = false;
};

// `texto`, a generated text whose last load state loads nodes, with one more node, off the bars,
// loaded in that state with the nodes `desde` onwards by one range and then taken out: the check
// rewrites the node loads it has already written.
inline std::string ConNodoCargadoYSacado(std::string texto, int desde, int suelto)
{
    const std::string n = std::to_string(suelto);
    texto.insert(texto.find("\r\nBarras\r\n"), "\r\n" + n + "    0    -100");
    texto.insert(texto.find("\r\nHipotesis\r\n"), std::to_string(desde) + "    " + n + "    -7    0    0\r\n");
    return texto + "\r\nNodos(-)\r\n" + n + "\r\n";
}

// `Proyecto` is a program's project fixture, `Corrector` its check, `Capacidad` its tables' capacity.
template <class Proyecto, class Corrector, const shared::CapacidadTablas& (*Capacidad)()>
class VistasCargasDe : public Proyecto {
protected:
    // Checks `texto` with the node-load table followed by a view (under a filter, as the load view
    // shows one load state) or by none.
    Chequeo Corrige(const std::string& texto, bool conVista, shared::InformeMemoria& informe)
    {
        using Tabla = typename std::remove_reference_t<decltype(*this->dm)>::TablaPrograma;
        auto& dm = *this->dm;
        Chequeo c;
        const std::string archivo = (this->carpeta.path() / "TEXTO.TXT").string();
        EXPECT_EQ(platform::ReplaceFile(archivo, texto), 0);
        shared::TablaTrabajo& cane = dm.Tabla(Tabla::CANE);
        platform::TDataSet& datos = dynamic_cast<shared::TablaMotor&>(cane).DataSet();
        if (conVista) {
            dm.DsCaN.OnDataChange = [&c](platform::TField*) { ++c.avisos; };
            cane.Filtra("ESTA=1");
        } else {
            dm.DsCaN.SetDataSet(nullptr);
        }
        Corrector corrector(this->modelo(), [&] {
            c.avisosAntesDeLaCopia = c.avisos;
            c.controlesInactivosEnLaCopia = datos.ControlsDisabled();
            dm.CopiaModelo();
        }, Capacidad());
        shared::Ocupado ocupado;
        try {
            corrector.Corregir(ocupado, shared::LeeTextoProyecto(archivo), informe);
        } catch (const std::runtime_error&) {
            c.cortado = true;
        }
        c.controlesInactivosAlFinal = datos.ControlsDisabled();
        if (conVista)
            cane.Filtra("");
        c.informe = informe.Textos();
        for (Tabla t : {Tabla::NOD, Tabla::BAR, Tabla::APO, Tabla::CANE, Tabla::MAT, Tabla::SEC})
            c.tablas.push_back(Valores(dm.Tabla(t)));
        return c;
    }

    // Checks `bueno`, a text loading many nodes, and the same text with an error, each to its end
    // and broken off, with a view and without.
    void CompruebaLaVistaSeRefrescaUnaVez(const std::string& bueno)
    {
        const std::string conErrores = bueno + "\r\nBarras\r\n9999 1 99999\r\n";
        struct Caso {
            const char* nombre;
            const std::string& texto;
            bool cortado;
            const char* conclusion; // the report's last line, none when broken off
        };
        for (const Caso& caso : {Caso {"checked", bueno, false, "SIN ERRORES, Puede calcular la estructura"},
                 Caso {"with errors", conErrores, false, "Debe corregir los Errores para calcular la estructura"},
                 Caso {"broken off", bueno, true, nullptr}}) {
            SCOPED_TRACE(caso.nombre);
            auto corrige = [&](bool conVista) {
                InformeQueSeCorta cortado;
                shared::InformeMemoria entero;
                this->Crea();
                testsupport::AbreProyecto(*this->dm);
                Chequeo c = Corrige(caso.texto, conVista, caso.cortado ? cortado : entero);
                testsupport::CierraProyecto(*this->dm);
                return c;
            };
            const Chequeo sin = corrige(false);
            const Chequeo con = corrige(true);

            EXPECT_EQ(con.cortado, caso.cortado);
            EXPECT_EQ(sin.cortado, caso.cortado);
            ASSERT_GT(sin.tablas[3].size(), 50u) << "the text must load many nodes";
            EXPECT_EQ(con.informe, sin.informe);
            if (caso.conclusion) {
                ASSERT_FALSE(sin.informe.empty());
                EXPECT_EQ(sin.informe.back(), caso.conclusion);
            }
            EXPECT_EQ(con.tablas, sin.tablas);
            EXPECT_FALSE(con.controlesInactivosEnLaCopia);
            EXPECT_FALSE(con.controlesInactivosAlFinal);
            EXPECT_FALSE(sin.controlesInactivosAlFinal);
            // Emptied at the start and refreshed once when let go: never once per load.
            EXPECT_LE(con.avisosAntesDeLaCopia, 3);
            EXPECT_GE(con.avisosAntesDeLaCopia, 1);
        }
    }
};

} // namespace datatest
