#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "frame/lang/informe.h"
#include "frame/lang/ktx_corrector.h"
#include "frame/lang/lineas.h"
#include "frame/calc/corrida.h"
#include "frame/data/ktx_esquemas.h"
#include "frame/model/tests/tablas_memoria.h"

namespace langtest {

// "%4d." of a 1-based line number, as the report starts its lines.
inline std::string Numero(int linea)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4d.", linea);
    return buffer;
}

// A plane-frame model with its tables in memory and the checker over it.
class ChequeoKtx : public ::testing::Test {
protected:
    ktxtest::TablasMemoria tablas;
    ktx::TKantra modelo { &tablas };
    int copias = 0;
    ktx::Corrector corrector { modelo, [this] { ++copias; }, ktx::CapacidadKtx() };
    frame::Ocupado ocupado;
    frame::InformeMemoria informe;

    int Corrige(const std::vector<std::string>& lineas)
    {
        const auto estado = corrector.Corregir(ocupado, frame::TextoLineas(lineas), informe);
        EXPECT_TRUE(estado.has_value());
        return estado.value_or(-1);
    }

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

    // The summary: the report lines after the last numbered line of the text.
    std::vector<std::string> Resumen() const
    {
        std::vector<std::string> textos = informe.Textos();
        std::size_t desde = 0;
        for (std::size_t i = 0; i < textos.size(); ++i)
            if (textos[i].empty()) {
                desde = i;
                break;
            }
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
};

} // namespace langtest
