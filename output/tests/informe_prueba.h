#pragma once

// A project report under test: a headless printer, the page layer, the program's report over a
// project fixture, and the report's outputs read back (the text file's lines, the recorded
// document's commands).

#include "output/informe_proyecto.h"
#include "output/opciones_impresion.h"
#include "output/tests/registros_preview.h"
#include "platform/core/file_paths.h"
#include "platform/core/printer.h"
#include "structure/util/project_context.h"
#include "testdata/support/informe_lectura.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace informetest {

// The records from the first text `desde` up to the first text that starts with `hasta`.
inline std::vector<shared::TRegPreview> Entre(const std::vector<shared::TRegPreview>& r, const std::string& desde,
                                             const std::string& hasta)
{
    std::vector<shared::TRegPreview> tramo;
    bool dentro = false;
    for (const auto& x : r) {
        if (x.command == shared::ComandoPreview::Texto && x.text == desde)
            dentro = true;
        else if (dentro && x.command == shared::ComandoPreview::Texto && x.text.rfind(hasta, 0) == 0)
            break;
        if (dentro)
            tramo.push_back(x);
    }
    return tramo;
}

// The sections a report printed: the titles among its lines.
inline std::vector<std::string> Secciones(const std::vector<std::string>& lineas)
{
    std::vector<std::string> titulos;
    for (const std::string& l : lineas)
        if (l == "GEOMETRIA" || l == "CARGAS" || l == "DESPLAZAMIENTOS Y REACCIONES" || l == "SOLICITACIONES")
            titulos.push_back(l);
    return titulos;
}

// `Base` is the project fixture (with its data module `dm`), `Informe` the program's report.
template <class Base, class Informe>
class InformeSobre : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        platform::SetPrinter(&printer);
        impresora = std::make_unique<shared::TImpresora>();
    }
    void TearDown() override
    {
        informe.reset();
        impresora.reset();
        platform::SetPrinter(nullptr);
        shared::SetPreviewPresenter(nullptr);
        Base::TearDown();
    }

    // The print settings table and the program whose defaults record 1 takes.
    virtual shared::TablaTrabajo& imp() = 0;
    virtual const shared::ProgramaInforme& Programa() const = 0;

    shared::OpcionesImpresion Opciones() { return shared::LeeOpcionesImpresion(shared::RegistroOpciones(imp(), Programa())); }
    // Only the sections given.
    shared::OpcionesImpresion Solo(std::initializer_list<int> secciones)
    {
        shared::OpcionesImpresion o = Opciones();
        o.IM1 = o.IM2 = o.IM3 = o.IM4 = false;
        for (int s : secciones) {
            o.IM1 = o.IM1 || s == 1;
            o.IM2 = o.IM2 || s == 2;
            o.IM3 = o.IM3 || s == 3;
            o.IM4 = o.IM4 || s == 4;
        }
        return o;
    }
    // The report as a text file in the project's folder, its lines.
    std::vector<std::string> Texto(const shared::OpcionesImpresion& o)
    {
        const std::string archivo = shared::DirProyecto + "INFORME.TXT";
        informe->Imprime(1, 1, o, archivo);
        return Lineas(testsupport::readFile(platform::systemPath(archivo)));
    }
    // The report recorded for the preview, its commands.
    std::vector<shared::TRegPreview> Documento(const shared::OpcionesImpresion& o)
    {
        shared::SetPreviewPresenter([](const shared::PageMetrics&) {});
        informe->Imprime(1, 0, o, "");
        return RegistrosPreview();
    }

    // Without drawings, with the details of the results: every table of the four sections.
    shared::OpcionesImpresion SoloTablas()
    {
        shared::OpcionesImpresion o = Opciones();
        o.D1.Dibuja = o.D2.Dibuja = o.D3.Dibuja = o.D4.Dibuja = false;
        o.DMO = o.DNO = o.DCO = false;
        o.E11 = o.FMA = true;
        return o;
    }

    // The report recorded with bottom margins from `desde` to `hasta` mm in steps of 3 mm, less
    // than a line of the report font, so that each heading and table lands at every height of a
    // page: the pages whose body ends in a bold text (a heading or a table header whose rows
    // begin on the next page), told by margin, page and text.
    std::vector<std::string> PaginasQueTerminanEnNegrita(shared::OpcionesImpresion o, int desde, int hasta)
    {
        std::vector<std::string> fallas;
        for (int margen = desde; margen <= hasta; margen += 3) {
            o.MAB = margen;
            Documento(o);
            for (const UltimoTexto& u : UltimosTextosDePagina(impresora->NroLineas()))
                if (u.negrita)
                    fallas.push_back("margen " + std::to_string(margen) + ", hoja " + std::to_string(u.pagina)
                                     + ", linea " + std::to_string(u.linea) + ": " + u.texto);
        }
        return fallas;
    }

    // What the status bar says of the pages of a recorded run, and what it says when it counts
    // every page it begins: "Imprimiendo Hoja Nro : " and 1, 2, .. up to the last page.
    std::pair<std::vector<std::string>, std::vector<std::string>> HojasDelEstado(const shared::OpcionesImpresion& o)
    {
        std::vector<std::string> dichas;
        informe->MuestraEstado = [&dichas](const std::string& t) {
            if (t.rfind("Imprimiendo", 0) == 0)
                dichas.push_back(t);
        };
        Documento(o);
        informe->MuestraEstado = nullptr;
        std::vector<std::string> todas;
        for (int h = 1; h <= HojasPreview(); ++h)
            todas.push_back("Imprimiendo Hoja Nro : " + std::to_string(h));
        return {dichas, todas};
    }

    // The settings with every unit of the report the model's own.
    shared::OpcionesImpresion EnUnidadesDelModelo()
    {
        shared::OpcionesImpresion o = Opciones();
        for (shared::UnidadesGrupo* u : {&o.U1, &o.U2, &o.U3, &o.U4, &o.U5})
            u->L = u->F = u->G = 1;
        return o;
    }

    platform::THeadlessPrinter printer{210, 297, 72, 72};
    std::unique_ptr<shared::TImpresora> impresora;
    std::unique_ptr<Informe> informe;
};

} // namespace informetest
