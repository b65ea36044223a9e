#pragma once

// The example project checked and calculated in a temporary folder, with a headless printer and
// the program folder of the print settings, and an independent layout of expected report lines.

#include "frame/data/tests/proyecto_fixture.h"
#include "output/ktx_informe.h"
#include "platform/core/printer.h"
#include "testdata/support/files.h"
#include "testdata/support/informe_lectura.h"

#include <string>
#include <vector>

namespace informetest {

class Informe : public datatest::Proyecto {
protected:
    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        frame::DirPrograma = platform::programPath(programa.path()) + "\\";
        platform::SetPrinter(&printer);
        impresora = std::make_unique<frame::TImpresora>();
    }
    void TearDown() override
    {
        informe.reset();
        impresora.reset();
        platform::SetPrinter(nullptr);
        frame::SetPreviewPresenter(nullptr);
        datatest::Proyecto::TearDown();
    }

    // Opens, checks and calculates the example project and makes the report over its tables.
    void Calculado()
    {
        dm->AbreProyecto();
        Calcula();
        informe = std::make_unique<ktx::InformeKtx>(*impresora, modelo(), dm->Tabla(ktx::TablaKtx::CAR),
                                                    dm->Tabla(ktx::TablaKtx::CANE));
        informe->NumHipotesis = modelo().NumHipotesis;
        informe->Fecha = "12/12/2026";
    }

    frame::OpcionesImpresion Opciones()
    {
        return frame::LeeOpcionesImpresion(frame::RegistroOpciones(dm->Tabla(ktx::TablaKtx::IMP)));
    }

    // The report as a text file, its lines.
    std::vector<std::string> Texto(const frame::OpcionesImpresion& o)
    {
        const std::string archivo = carpeta.file("INFORME.TXT");
        informe->Imprime(1, 1, o, archivo);
        return Lineas(testsupport::readFile(archivo));
    }

    platform::THeadlessPrinter printer{210, 297, 72, 72};
    std::unique_ptr<frame::TImpresora> impresora;
    std::unique_ptr<ktx::InformeKtx> informe;
};

} // namespace informetest
