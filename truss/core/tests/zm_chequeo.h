#pragma once

#include "frame/calc/corrida.h"
#include "frame/lang/informe.h"
#include "frame/lang/lineas.h"
#include "truss/core/tests/zm_prueba.h"
#include "truss/core/zm_corrector.h"
#include "truss/data/zm_esquemas.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace prueba {

// "%4d." of a 1-based line number, as the report starts its lines.
inline std::string Numero(int linea)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4d.", linea);
    return buffer;
}

// A truss model with its tables in memory and the checker over it.
class ChequeoZmx : public ::testing::Test {
protected:
    ProgresoRegistrado progreso;
    TablasMemoria tablas;
    zmx::TCalculo calculo { &progreso };
    zmx::TKantra& modelo = *calculo.Modelo;
    int copias = 0;
    zmx::Corrector corrector { modelo, [this] { ++copias; }, zmx::CapacidadZmx() };
    frame::Ocupado ocupado;
    frame::InformeMemoria informe;

    ChequeoZmx()
    {
        tablas.modelo = &modelo;
        modelo.UsaTablas(&tablas);
    }

    int Corrige(const frame::FuenteLineas& fuente)
    {
        informe = frame::InformeMemoria();
        const auto estado = corrector.Corregir(ocupado, fuente, informe);
        EXPECT_TRUE(estado.has_value());
        return estado.value_or(-1);
    }
    int Corrige(const std::vector<std::string>& lineas) { return Corrige(frame::TextoLineas(lineas)); }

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

    // The error lines of the report before the summary, with their numbers.
    std::vector<std::string> LineasError() const
    {
        std::vector<std::string> textos;
        for (const auto& m : informe.mensajes) {
            if (m.texto.empty())
                break;
            if (m.estilo == frame::EstiloError)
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

    // The line that reports the definition errors ("n - Errores en la definición").
    int ErroresDefinicion() const
    {
        for (const auto& t : informe.Textos())
            if (t.find(" - Errores en la definici\xF3n") != std::string::npos)
                return std::stoi(t);
        return -1;
    }
};

// A valid truss text: a pyramid of four supported base nodes and an apex, one load state, one
// hypothesis. Tests add lines to it.
inline std::vector<std::string> Piramide()
{
    return {
        "Nodos",
        "1 0 0 0",
        "2 4 0 0",
        "3 4 4 0",
        "4 0 4 0",
        "5 2 2 3",
        "Barras",
        "1 1 5",
        "2 2 5",
        "3 3 5",
        "4 4 5",
        "Restricciones",
        "1 1 1 1",
        "2 1 1 1",
        "3 1 1 1",
        "4 1 1 1",
        "Materiales",
        "1 2.1e7 7.85 A 24000",
        "Secciones",
        "1 0.001",
        "Asigna.S",
        "1 4 1",
        "Asigna.M",
        "1 4 1",
        "Estado",
        "1",
        "Cargas.N",
        "5 0 0 -10",
        "Hipotesis",
        "1 1",
        "Calculo",
        "1",
    };
}

} // namespace prueba
