#pragma once

#include "frame/core/ktx_corrector.h"
#include "frame/core/tests/ktx_prueba.h"
#include "structure/data/esquemas_portico.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "testdata/support/entorno_prueba.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace langtest {

// A project text checked by the checker and calculated by the run, with the load tables in
// memory: what the main window does with a text from "&Corregir" to "&Calcular".
struct ProyectoCalculado {
    prueba::TablasMemoria tablas;
    prueba::ProgresoPrueba progreso;
    testsupport::EntornoPrueba entorno;
    shared::Ocupado ocupado;
    ktx::TCalculo calculo { &tablas, &progreso };
    ktx::TKantra& m = *calculo.Modelo;
    ktx::Corrector corrector { m, [] { }, ktx::CapacidadKtx() };
    shared::InformeMemoria informe;

    ProyectoCalculado()
    {
        tablas.modelo = &m;
        m.UsaTablas(&tablas);
    }

    int Corrige(const std::vector<std::string>& lineas)
    {
        informe = shared::InformeMemoria();
        const auto estado = corrector.Corregir(ocupado, shared::TextoLineas(lineas), informe);
        return estado.value_or(-1);
    }

    // The state after the run: 10 when every hypothesis was calculated.
    int Calcula(const std::vector<std::string>& lineas)
    {
        entorno.estado = Corrige(lineas);
        entorno.alVerificar = [this, lineas] { entorno.estado = Corrige(lineas); };
        shared::EjecutaCalculo(*ktx::ProgramaDeCalculo(calculo), entorno, progreso, ocupado);
        return entorno.estado;
    }

    // The report lines of the check that are errors.
    std::vector<std::string> Errores() const
    {
        std::vector<std::string> errores;
        for (const auto& mensaje : informe.mensajes)
            if (mensaje.estilo.color == shared::ColorMensaje::Rojo && !mensaje.texto.empty())
                errores.push_back(mensaje.texto);
        return errores;
    }
};

} // namespace langtest
