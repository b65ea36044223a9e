#pragma once

#include "frame/calc/corrida.h"
#include "frame/lang/informe.h"
#include "frame/lang/lineas.h"
#include "frame/util/project_context.h"
#include "grid/core/gv_calc.h"
#include "grid/core/gv_corrector.h"
#include "grid/core/tests/tablas_memoria.h"
#include "grid/data/gvx_esquemas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace gvxtest {

// "%4d." of a 1-based line number, as the report starts its lines.
inline std::string Numero(int linea)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4d.", linea);
    return buffer;
}

inline std::string M(int numero) { return gvx::MensajesCorreccion().at(static_cast<std::size_t>(numero)); }

// A grid model of a calculation, with its tables in memory and the checker over it.
class ChequeoGvx : public ::testing::Test {
protected:
    TablasMemoria tablas;
    gvx::TCalculo calculo { &tablas };
    gvx::TKantra& modelo = *calculo.Modelo;
    int copias = 0;
    gvx::Corrector corrector { modelo, [this] { ++copias; }, gvx::CapacidadGvx() };
    frame::Ocupado ocupado;
    frame::InformeMemoria informe;

    void SetUp() override
    {
        tablas.modelo = &modelo;
        modelo.UsaTablas(&tablas);
        frame::EstadoProyecto = 0;
    }

    int Corrige(const std::vector<std::string>& lineas)
    {
        informe = frame::InformeMemoria();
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
            if (m.texto.empty())
                break;
            if (m.texto.compare(0, prefijo.size(), prefijo) == 0)
                textos.push_back(m.texto.substr(prefijo.size()));
        }
        return textos;
    }

    // The logical error lines of the summary.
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

} // namespace gvxtest
