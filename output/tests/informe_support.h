#pragma once

// The example project checked and calculated in a temporary folder, with a headless printer and
// the program folder of the print settings, and an independent layout of expected report lines.

#include "frame/data/tests/proyecto_fixture.h"
#include "output/ktx_informe.h"
#include "platform/core/printer.h"
#include "testdata/support/files.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace informetest {

// printf of one value.
inline std::string F(const char* formato, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(buffer, sizeof buffer, formato, args);
    va_end(args);
    return buffer;
}

// A text line laid out by columns (1-based), trailing blanks cut, as a text export writes it.
class LineaEsperada {
public:
    LineaEsperada& En(int columna, const std::string& texto)
    {
        const std::size_t desde = static_cast<std::size_t>(columna - 1);
        if (linea_.size() < desde + texto.size())
            linea_.resize(desde + texto.size(), ' ');
        linea_.replace(desde, texto.size(), texto);
        return *this;
    }
    std::string Texto() const
    {
        std::string t = linea_;
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    }

private:
    std::string linea_;
};

inline std::vector<std::string> Lineas(const std::string& texto)
{
    std::vector<std::string> lineas;
    std::istringstream in(texto);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lineas.push_back(l);
    }
    return lineas;
}

inline int Busca(const std::vector<std::string>& lineas, const std::string& linea, int desde = 0)
{
    for (int i = desde; i < static_cast<int>(lineas.size()); ++i)
        if (lineas[static_cast<std::size_t>(i)] == linea)
            return i;
    return -1;
}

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
