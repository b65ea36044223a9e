/*
 * Prepares a calculated and checked steel project before each test of a class derived from
 * PorticoAcero. SetUp opens the tables, fills ACE from kPerfiles, then calculates the portal and
 * runs the steel check, so a test body starts with its results in DIMA. PerfilDe gives the tests
 * the same profile figures that went into ACE.
 */
#pragma once

// The steel frame of the tests: a portal of IPN columns and a tube beam chosen automatically,
// checked and calculated in a temporary project, its steel bars checked.

#include "frame/steel/ktx_dima.h"
#include "output/impresora.h"
#include "platform/core/printer.h"
#include "structure/data/tests/proyecto_fixture.h"

#include <stdexcept>

namespace aceroprueba {

struct Perfil {
    int grupo, codigo;
    double f, jmax, jmin, ys, yi;
    int stip;
    const char* desc;
};

// The key of a row is the pair of grupo and codigo, as codes repeat between groups: code 3 is IPN
// 200 in group 1 and TUBO 200x200x8 in group 2.
inline const Perfil kPerfiles[] = {
    {1, 3, 33.5, 2140, 117, 10, 10, 1, "IPN 200"},
    {2, 1, 15.0, 226, 226, 5, 5, 2, "TUBO 100x100x4"},
    {2, 2, 36.0, 1400, 1400, 8, 8, 2, "TUBO 160x160x6"},
    {2, 3, 60.0, 3700, 3700, 10, 10, 2, "TUBO 200x200x8"},
    {2, 4, 95.0, 9000, 9000, 12.5, 12.5, 2, "TUBO 250x250x10"},
    {2, 5, 115.0, 16000, 16000, 15, 15, 2, "TUBO 300x300x10"},
};

inline const Perfil& PerfilDe(int g, int c)
{
    for (const Perfil& p : kPerfiles)
        if (p.grupo == g && p.codigo == c)
            return p;
    throw std::logic_error("no such profile");
}

class PorticoAcero : public datatest::Proyecto {
protected:
    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        shared::DirPrograma = platform::programPath(programa.path()) + "\\";
        platform::SetPrinter(&printer);
        dm->AbreTablas();
        shared::TablaTrabajo& ace = dm->Tabla(ktx::TablaKtx::ACE);
        for (const Perfil& p : kPerfiles) {
            shared::Fila f(ace.Esquema());
            f.Pon("grupo", p.grupo).Pon("nomb", p.codigo).Pon("f", p.f).Pon("jmax", p.jmax).Pon("jmin", p.jmin);
            f.Pon("ys", p.ys).Pon("yi", p.yi).Pon("stip", p.stip).Pon("desc", p.desc);
            ace.Agrega(f);
        }
        textoProyecto = std::string(KTX_SOURCE_DIR) + "/testdata/ktx/PORTICO_ACERO.KTX";
        Calcula();
        // With a count other than three the assertion leaves SetUp, and the check below does not
        // run.
        ASSERT_EQ(dm->ArmaDimA(), 3);
        ktx::DimensionaAcero(*dm, modelo()).VerificaTodas();
    }
    void TearDown() override
    {
        dm->CierraTablas();
        platform::SetPrinter(nullptr);
        shared::SetPreviewPresenter(nullptr);
        datatest::Proyecto::TearDown();
    }

    platform::TDataSet& dima() { return dm->Tabla(ktx::TablaKtx::DIMA).DataSet(); }

    // SetPrinter holds the address of this member, so TearDown clears it before the fixture is
    // destroyed.
    platform::THeadlessPrinter printer{297, 210, 72, 72};
};

} // namespace aceroprueba
