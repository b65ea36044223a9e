/*
 * Checks the print settings held as record 1 of IMPRE.DBF, from their creation with defaults
 * through editing, range checks and restoring, together with the small functions that work on
 * heights, header texts, file names and angles. The record goes through two readers: the program's
 * own table functions while the tables are open, and Python's dbfread once they are closed, so a
 * mistake shared by the program's writing and reading still shows. The plain tests at the end need
 * no project and run on tables of inputs and results.
 */
#include "output/tests/informe_support.h"

#include <gtest/gtest.h>

namespace {

using ktx::TablaKtx;

class OpcionesImpresion : public informetest::Informe {
protected:
    // impre.dbf as python's dbf reader sees it: one line per record, "name=value" separated by "|".
    std::vector<std::string> LeePython(const std::vector<std::string>& campos)
    {
        std::string lista;
        // Each name gets quotes and a trailing comma, which a Python list accepts, so the last one
        // needs no special case: NRO and DES give 'NRO','DES',.
        for (const auto& c : campos)
            lista += "'" + c + "',";
        // The newlines are part of the script, since Python needs them for the loop; the shell
        // keeps them inside the double quotes. The script itself must therefore use single quotes
        // only. The path arrives as argv[1].
        const std::string orden = "/usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\n"
                                  "for r in DBF(sys.argv[1]):\n    print('|'.join(k + '=' + str(r[k]) for k in ["
                                  + lista + "]))\" '" + programa.file("IMPRE.DBF") + "'";
        return informetest::Lineas(testsupport::runCommand(orden));
    }
    shared::TablaTrabajo& imp() { return dm->Tabla(TablaKtx::IMP); }
};

TEST_F(OpcionesImpresion, RecordOneIsCreatedOnceWithItsDefaults)
{
    dm->AbreTablas();
    EXPECT_TRUE(shared::CreaOpciones(imp()));
    EXPECT_FALSE(shared::CreaOpciones(imp()));
    // The tables are closed before the other process opens the file, so it reads what was really
    // written to disk.
    dm->CierraTablas();
    const auto filas = LeePython({"NRO", "DES", "CA1", "PI1", "HO1", "MAI", "MAD", "MAT", "MAB", "IM1", "IM5", "DI4",
                                  "U3L", "U3SL", "U5SG", "OP3", "CL1", "CLB", "CLO", "CLS", "FDE", "DEV", "S11", "E11",
                                  "FMA", "D1L"});
    // A single line also proves that the second CreaOpciones added no record.
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0], "NRO=1|DES=General|CA1=Proyecto : [Proyecto]|PI1=KTX Kantra Windows|HO1=Hoja Nro:|MAI=20|"
                        "MAD=10|MAT=15|MAB=10|IM1=True|IM5=False|DI4=True|U3L=100.0|U3SL=cm|U5SG=rad|OP3=1|CL1=clBlue|"
                        "CLB=clAqua|CLO=clBlack|CLS=clRed|FDE=200|DEV=True|S11=False|E11=False|FMA=False|D1L=0");
}

TEST_F(OpcionesImpresion, TheRecordIsEditedInPlaceAndRestoredToItsDefaults)
{
    dm->AbreTablas();
    shared::Fila f = shared::RegistroOpciones(imp());
    // No CreaOpciones comes first: record 1 comes into being through these calls. The factor
    // 57.29578 is stored as 57.2958.
    f.Pon("u3g", shared::FactorGrados()).Pon("u3sg", "g").Pon("s11", true).Pon("ca1", "Obra [A] - [Proyecto]");
    shared::GuardaOpciones(imp(), f);
    const shared::OpcionesImpresion o = shared::LeeOpcionesImpresion(shared::RegistroOpciones(imp()));
    // The field keeps four decimals.
    EXPECT_DOUBLE_EQ(o.U3.G, 57.2958);
    EXPECT_EQ(o.U3.SG, "g");
    EXPECT_TRUE(o.S11);
    dm->CierraTablas();
    auto filas = LeePython({"NRO", "U3G", "U3SG", "S11", "CA1"});
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0], "NRO=1|U3G=57.2958|U3SG=g|S11=True|CA1=Obra [A] - [Proyecto]");

    dm->AbreTablas();
    shared::RestauraOpciones(imp());
    EXPECT_EQ(shared::LeeOpcionesImpresion(shared::RegistroOpciones(imp())).U3.G, 1.0);
    dm->CierraTablas();
    filas = LeePython({"NRO", "U3G", "U3SG", "S11", "CA1"});
    // The old record stays in the file, marked deleted; python's reader hides it as the table does.
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0], "NRO=1|U3G=1.0|U3SG=rad|S11=False|CA1=Proyecto : [Proyecto]");
}

TEST(AlturaDibujo, OnlyHeightsThatLeaveADrawingAreaAreKept)
{
    // Both limits are inclusive: 10 and 60 stay, while 9 and 61 become 0.
    const std::pair<int, int> casos[] = {{-3, 0}, {0, 0}, {3, 0}, {4, 0}, {9, 0}, {10, 10}, {35, 35}, {60, 60}, {61, 0},
                                         {999, 0}};
    for (const auto& [dada, guardada] : casos)
        EXPECT_EQ(shared::AlturaDibujo(dada), guardada) << dada;
}

// The structure and load heights outside 10..60 become 0 when stored and when read; the
// deformed-shape and diagram heights stay as typed, however small or large.
TEST_F(OpcionesImpresion, OnlyTheStructureAndLoadHeightsAreValidated)
{
    dm->AbreTablas();
    struct Caso {
        int d1l, d2l, d3l, d4l;
        int guardada1, guardada2;
    };
    // The first case lies just outside both limits (9 and 61), the second exactly on them, the
    // third has a negative height. The same out-of-range values in d3l and d4l, such as -2 or 999,
    // must come back unchanged.
    const Caso casos[] = {{9, 61, 5, 3, 0, 0}, {10, 60, 0, 999, 10, 60}, {-2, 35, -2, 1, 0, 35}};
    for (const Caso& c : casos) {
        shared::Fila f = shared::RegistroOpciones(imp());
        f.Pon("d1l", c.d1l).Pon("d2l", c.d2l).Pon("d3l", c.d3l).Pon("d4l", c.d4l);
        // As another program may write them: read by the same rule.
        shared::GuardaOpciones(imp(), f);
        const shared::OpcionesImpresion leidas = shared::LeeOpcionesImpresion(shared::RegistroOpciones(imp()));
        EXPECT_EQ(leidas.D1.Lineas, c.guardada1) << c.d1l;
        EXPECT_EQ(leidas.D2.Lineas, c.guardada2) << c.d2l;
        EXPECT_EQ(leidas.D3.Lineas, c.d3l);
        EXPECT_EQ(leidas.D4.Lineas, c.d4l);
        // As the settings dialog stores them.
        shared::ValidaAlturas(f);
        EXPECT_EQ(f.Ent("d1l"), c.guardada1);
        EXPECT_EQ(f.Ent("d2l"), c.guardada2);
        EXPECT_EQ(f.Ent("d3l"), c.d3l);
        EXPECT_EQ(f.Ent("d4l"), c.d4l);
    }
    dm->CierraTablas();
}

TEST(TextoEncabezado, TheFirstBracketedPartBecomesTheProjectName)
{
    // Letter case does not matter, and a bracketed part changes only if the text holds [Proyecto]
    // somewhere: [Obra] alone stays. In the second case the first bracket, [A], takes the name and
    // [Proyecto] is left as it is.
    const std::pair<const char*, const char*> casos[] = {
        {"Proyecto : [Proyecto]", "Proyecto : NAVE"},
        {"Obra [A] - [Proyecto]", "Obra NAVE - [Proyecto]"},
        {"[proyecto] final", "NAVE final"},
        {"Sin nombre [Obra]", "Sin nombre [Obra]"},
        {"Proyecto", "Proyecto"},
    };
    for (const auto& [ca1, texto] : casos)
        EXPECT_EQ(shared::TextoEncabezado(ca1, "NAVE"), texto) << ca1;
}

TEST(NombreSinExtension, OnlyTheFileNamesExtensionIsCut)
{
    // A dot counts only after the last separator, be it a backslash or a slash, so the one in
    // Mis.Obras cuts nothing.
    const std::pair<const char*, const char*> casos[] = {
        {"C:\\Obras\\Nave.WK1", "C:\\Obras\\Nave"},
        {"C:\\Mis.Obras\\N.WK1", "C:\\Mis.Obras\\N"},
        {"C:\\Mis.Obras\\N", "C:\\Mis.Obras\\N"},
        {"/tmp/a.b/hoja.wk1", "/tmp/a.b/hoja"},
        {"Nave", "Nave"},
    };
    for (const auto& [elegido, nombre] : casos)
        EXPECT_EQ(shared::NombreSinExtension(elegido), nombre) << elegido;
}

TEST(FactorGrados, DegreesPerRadianAsStoredWithFiveDecimals)
{
    // 180 / pi is 57.2957795..., which rounds to 57.29578.
    EXPECT_DOUBLE_EQ(shared::FactorGrados(), 57.29578);
}

} // namespace
