#include "frame/concrete/ktx_dimh.h"

#include "design/concrete/tests/portico_dimh.h"
#include "platform/core/field.h"
#include "testdata/support/files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using shared::Fila;

class HormigonPortico : public hormigontest::PorticoDimH {
protected:
    double M(int h, int b, int s) { return modelo().ResBarra(h, b).at(ktx::GrupoMomento, s); }
    double N(int h, int b, int s) { return modelo().ResBarra(h, b).at(ktx::GrupoNormal, s); }

    // Fields of every record of the table file as the python dbf reader sees them, one line per
    // record.
    std::vector<std::string> LeePython(const std::vector<std::string>& campos)
    {
        std::string lista;
        for (const std::string& c : campos)
            lista += "'" + c + "',";
        int estado = -1;
        std::istringstream salida(testsupport::runCommand(
            "cd / && /usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor r in DBF(sys.argv[1]):\n"
            "    print(' '.join(str(r[c]) for c in [" + lista + "]))\" '" + archivo("PORTICO_DIMH.DBF") + "'",
            &estado));
        EXPECT_EQ(estado, 0);
        std::vector<std::string> lineas;
        for (std::string l; std::getline(salida, l);)
            lineas.push_back(l);
        return lineas;
    }
};

TEST_F(HormigonPortico, EveryConcreteBarIsClassifiedDesignedAndWrittenBack)
{
    ktx::ModeloHormigonKtx mh(modelo());
    shared::TDimensionadoHormigon d(mh);
    d.DimensionaTodas(dimh());
    EXPECT_EQ(d.Ocupado, 0);
    EXPECT_EQ(d.Sismica, 0);
    EXPECT_EQ(dimh().DataSet().FieldByName("barr").AsInteger(), 1);
    const std::vector<Fila> r = Registros();
    ASSERT_EQ(r.size(), 3u);
    // Column 1 under hypothesis 1: 6 t of compression everywhere and at most 2.357 tm, e / d at
    // most 2.357 / 6 / 0.3 = 1.31. The beam: under 1 t against 6.6 tm.
    EXPECT_EQ(r[0].Txt("vico"), "C");
    EXPECT_EQ(r[1].Txt("vico"), "V");
    EXPECT_EQ(r[2].Txt("vico"), "C");
    for (const Fila& f : r) {
        EXPECT_EQ(f.Ent("veri"), 1) << f.Ent("barr");
        EXPECT_EQ(f.Txt("tipo"), "R") << f.Ent("barr");
    }
    // The beam: the most negative end moments (hypothesis 3 at end i, 2 at end j), and the span
    // moment of hypothesis 3 at mid-span, the largest of the span stations of the three.
    const Fila& viga = r[1];
    EXPECT_DOUBLE_EQ(viga.Num("mi"), std::round(M(3, 2, 1) * 1e4) / 1e4);
    EXPECT_DOUBLE_EQ(viga.Num("ni"), std::round(N(3, 2, 1) * 1e4) / 1e4);
    EXPECT_DOUBLE_EQ(viga.Num("mj"), std::round(M(2, 2, 11) * 1e4) / 1e4);
    EXPECT_DOUBLE_EQ(viga.Num("mt"), std::round(M(3, 2, 6) * 1e4) / 1e4);
    // A column's span is all its stations: the largest moment, at the foot in hypothesis 3.
    EXPECT_DOUBLE_EQ(r[0].Num("mt"), std::round(M(3, 1, 1) * 1e4) / 1e4);
    for (const Fila& f : r)
        for (const char* x : {"i", "j", "t"}) {
            EXPECT_GT(f.Num(std::string("f") + x), 0) << f.Ent("barr") << x;
            EXPECT_GE(f.Ent(std::string("n1") + x), 2) << f.Ent("barr") << x;
        }
    // Another reader of the table file finds what the design wrote.
    dm->CierraTablas();
    const std::vector<std::string> leidos = LeePython({"BARR", "VICO", "VERI", "MI", "MT", "N1I", "D1I", "FQI"});
    dm->AbreTablas();
    ASSERT_EQ(leidos.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        std::istringstream in(leidos[i]);
        int barr = 0, veri = 0, n1i = 0, d1i = 0;
        std::string vico;
        double mi = 0, mt = 0, fqi = 0;
        in >> barr >> vico >> veri >> mi >> mt >> n1i >> d1i >> fqi;
        EXPECT_EQ(barr, r[i].Ent("barr"));
        EXPECT_EQ(vico, r[i].Txt("vico"));
        EXPECT_EQ(veri, r[i].Ent("veri"));
        EXPECT_DOUBLE_EQ(mi, r[i].Num("mi"));
        EXPECT_DOUBLE_EQ(mt, r[i].Num("mt"));
        EXPECT_EQ(n1i, r[i].Ent("n1i"));
        EXPECT_EQ(d1i, r[i].Ent("d1i"));
        EXPECT_DOUBLE_EQ(fqi, r[i].Num("fqi"));
    }
}

TEST_F(HormigonPortico, LoadingEveryBarRebuildsTheStationBlocksAndWritesNothing)
{
    ktx::ModeloHormigonKtx mh(modelo());
    shared::TDimensionadoHormigon disenado(mh);
    disenado.DimensionaTodas(dimh());
    const std::vector<Fila> antes = Registros();
    shared::TDimensionadoHormigon cargado(mh);
    cargado.CargaTodas(dimh());
    const std::vector<Fila> despues = Registros();
    for (std::size_t i = 0; i < antes.size(); ++i)
        for (std::size_t k = 0; k < antes[i].Tamano(); ++k)
            EXPECT_EQ(antes[i].En(k), despues[i].En(k)) << i << " " << antes[i].Esquema().campos[k].nombre;
    // Without support faces the design and the load give the same blocks.
    for (int b = 1; b <= 3; ++b)
        for (int s = 1; s <= shared::EstacionesBarra; ++s) {
            const shared::TEnvolventeEstacion& a = disenado.Envolvente(b, s);
            const shared::TEnvolventeEstacion& c = cargado.Envolvente(b, s);
            EXPECT_EQ(a.MSup, c.MSup) << b << " " << s;
            EXPECT_EQ(a.MInf, c.MInf) << b << " " << s;
            EXPECT_EQ(a.HipCorte, c.HipCorte) << b << " " << s;
            EXPECT_GT(c.HipSup, 0) << b << " " << s;
        }
}

TEST_F(HormigonPortico, ARunThatFailsLeavesTheTableUsableAtItsFirstRecord)
{
    Fila extra = Registros().back();
    extra.Pon("barr", 999);
    dimh().Agrega(extra);
    ktx::ModeloHormigonKtx mh(modelo());
    shared::TDimensionadoHormigon d(mh);
    EXPECT_THROW(d.DimensionaTodas(dimh()), std::out_of_range);
    EXPECT_EQ(d.Ocupado, 0);
    EXPECT_FALSE(dimh().DataSet().ControlsDisabled());
    EXPECT_EQ(dimh().DataSet().FieldByName("barr").AsInteger(), 1);
    // The bars before the faulty record were designed.
    EXPECT_EQ(Registros()[2].Txt("vico"), "C");
}

} // namespace
