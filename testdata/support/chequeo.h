#pragma once

// What the tests of a program's checker share: the check of a text into the program's model, and
// the readings of the report it leaves, by text line and in its summary. Each program's fixture
// (ChequeoKtx, ChequeoGvx, ChequeoZmx) derives from Chequeo and holds its model, its tables in
// memory and its checker over them.

#include "structure/calc/corrida.h"
#include "structure/lang/corrector.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

// "%4d." of a 1-based line number, as the report starts its lines.
inline std::string Numero(int linea)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4d.", linea);
    return buffer;
}

class Chequeo : public ::testing::Test {
protected:
    int copias = 0; // the checked model copied to the tables
    shared::Ocupado ocupado;
    shared::InformeMemoria informe;

    // The program's checker over the fixture's model.
    virtual shared::Corrector& CorrectorDelPrograma() = 0;

    // Checks a text into a report of its own; the check's state.
    int Corrige(const shared::FuenteLineas& fuente)
    {
        informe = shared::InformeMemoria();
        const auto estado = CorrectorDelPrograma().Corregir(ocupado, fuente, informe);
        EXPECT_TRUE(estado.has_value());
        return estado.value_or(-1);
    }
    int Corrige(const std::vector<std::string>& lineas) { return Corrige(shared::TextoLineas(lineas)); }

    // The report lines of text line `linea` (1-based), without their number.
    std::vector<std::string> DeLinea(int linea) const
    {
        const std::string prefijo = Numero(linea);
        std::vector<std::string> textos;
        for (const auto& m : informe.mensajes) {
            if (m.texto.empty()) // the summary begins
                break;
            if (m.texto.compare(0, prefijo.size(), prefijo) == 0)
                textos.push_back(m.texto.substr(prefijo.size()));
        }
        return textos;
    }

    // The error lines of the report before the summary, with their numbers.
    std::vector<std::string> LineasError() const
    {
        std::vector<std::string> textos;
        for (const auto& m : informe.mensajes) {
            if (m.texto.empty())
                break;
            if (m.estilo == shared::EstiloError)
                textos.push_back(m.texto);
        }
        return textos;
    }

    // The summary: the report lines from the first empty line on.
    std::vector<std::string> Resumen() const
    {
        std::vector<std::string> textos = informe.Textos();
        std::size_t desde = 0;
        while (desde < textos.size() && !textos[desde].empty())
            ++desde;
        return std::vector<std::string>(textos.begin() + static_cast<std::ptrdiff_t>(desde), textos.end());
    }

    // The texts of the logical error lines of the summary.
    std::vector<std::string> ErroresLogicos() const
    {
        std::vector<std::string> textos;
        bool enResumen = false;
        for (const auto& m : informe.mensajes) {
            if (m.texto.empty())
                enResumen = true;
            if (enResumen && m.texto == "RESUMEN")
                break;
            if (enResumen && !m.texto.empty())
                textos.push_back(m.texto);
        }
        return textos;
    }

    // The count of the summary's line on the definition errors ("n - Errores en la definición"),
    // -1 without one.
    int ErroresDefinicion() const
    {
        for (const auto& t : informe.Textos())
            if (t.find(" - Errores en la definici\xF3n") != std::string::npos)
                return std::stoi(t);
        return -1;
    }
};

} // namespace testsupport
