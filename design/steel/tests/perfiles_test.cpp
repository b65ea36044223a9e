#include "design/steel/perfiles.h"

#include "frame/data/ktx_transferencias.h"
#include "platform/core/field.h"
#include "structure/data/tests/proyecto_fixture.h"
#include "testdata/support/files.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ktx::TablaKtx;

class Perfiles : public datatest::Proyecto {
protected:
    void SetUp() override
    {
        datatest::Proyecto::SetUp();
        dm->AbreTablas();
        editor = std::make_unique<shared::EditorPerfiles>(dm->Tabla(TablaKtx::ACE));
    }
    void TearDown() override
    {
        editor.reset();
        dm->CierraTablas();
        datatest::Proyecto::TearDown();
    }

    void Agrega(int grupo, int codigo, double f, const char* desc, double wmax = 0)
    {
        shared::TablaTrabajo& ace = dm->Tabla(TablaKtx::ACE);
        shared::Fila p(ace.Esquema());
        p.Pon("grupo", grupo).Pon("nomb", codigo).Pon("f", f).Pon("jmax", 10 * f).Pon("jmin", f).Pon("desc", desc);
        p.Pon("ys", 5.0).Pon("yi", 6.0).Pon("stip", 2).Pon("wmax", wmax).Pon("t", 0.5);
        ace.Agrega(p);
    }

    // (group, code) of every profile in the order of the table's index.
    std::vector<std::pair<int, int>> Claves()
    {
        std::vector<std::pair<int, int>> v;
        dm->Tabla(TablaKtx::ACE).Recorre([&](const shared::Fila& f) { v.emplace_back(f.Ent("grupo"), f.Ent("nomb")); });
        return v;
    }

    // Every key is unique, the index walks them in ascending order and finds each one.
    void ClavesEnOrden()
    {
        editor->QuitaFiltro();
        const auto v = Claves();
        std::set<std::string> vistas;
        std::string anterior;
        for (const auto& [g, c] : v) {
            const std::string clave = ktx::ClavePerfil(g, c);
            EXPECT_TRUE(vistas.insert(clave).second) << "repeated key " << clave;
            EXPECT_LT(anterior, clave);
            anterior = clave;
            auto p = dm->Tabla(TablaKtx::ACE).Busca(clave);
            ASSERT_TRUE(p.has_value()) << clave;
            EXPECT_EQ(p->Ent("grupo"), g);
            EXPECT_EQ(p->Ent("nomb"), c);
        }
    }

    // The profile table as another reader finds it after the table is written out: group, code,
    // area and the three section moduli of every profile, in the order of the file.
    std::vector<std::string> Leidos()
    {
        dm->CierraTablas();
        const std::string salida = testsupport::runCommand(
            "/usr/bin/python3 -c \"import dbfread,sys\nfor r in dbfread.DBF(sys.argv[1]): "
            "print(r['GRUPO'], r['NOMB'], r['F'], r['WMAX'], r['WMIN'], r['WMED'])\" '"
            + (programa.path() / "ACEROKTX.DBF").string() + "'");
        dm->AbreTablas();
        std::vector<std::string> lineas;
        std::istringstream in(salida);
        for (std::string l; std::getline(in, l);)
            lineas.push_back(l);
        return lineas;
    }

    int actual(const char* campo)
    {
        return static_cast<int>(editor->DataSet().FieldByName(campo).AsInteger());
    }

    std::unique_ptr<shared::EditorPerfiles> editor;
};

// An empty table offers profile 1 of type 1 to be typed, and stores nothing for it.
TEST_F(Perfiles, AnEmptyTableOffersTheFirstProfileOfTypeOneAndStoresNothing)
{
    EXPECT_EQ(editor->CargaTabs(), 1);
    EXPECT_TRUE(Claves().empty());
    ASSERT_TRUE(editor->HayNuevo());
    EXPECT_EQ(editor->Nuevo().Ent("grupo"), 1);
    EXPECT_EQ(editor->Nuevo().Ent("nomb"), 1);
    EXPECT_EQ(editor->Nuevo().Ent("stip"), 1);
    EXPECT_FALSE(editor->DescartaNuevo()) << "nothing was typed";
    EXPECT_TRUE(Claves().empty());
}

// A new profile is stored only once every field the check divides by is above zero; typed values
// that leave one at zero (or empty) keep it a draft, and dropping it then stores nothing.
TEST_F(Perfiles, ANewProfileIsStoredOnlyWhole)
{
    struct Caso {
        const char* caso;
        std::vector<std::pair<std::string, std::string>> tecleado;
        bool guardado;
    };
    const Caso casos[] = {
        {"nothing typed", {}, false},
        {"a description only", {{"desc", "IPN 80"}}, false},
        {"no inertia", {{"desc", "IPN 80"}, {"f", "7.57"}, {"jmax", "77.8"}}, false},
        {"a zero inertia", {{"f", "7.57"}, {"jmax", "77.8"}, {"jmin", "0"}}, false},
        {"a negative area", {{"f", "-7.57"}, {"jmax", "77.8"}, {"jmin", "6.29"}}, false},
        {"an area typed again as empty", {{"f", "7.57"}, {"jmax", "77.8"}, {"f", ""}, {"jmin", "6.29"}}, false},
        {"whole", {{"desc", "IPN 80"}, {"f", "7.57"}, {"jmax", "77.8"}, {"jmin", "6.29"}}, true},
    };
    Agrega(1, 1, 5, "A1");
    for (const Caso& c : casos) {
        editor->CargaTabs();
        editor->MuestraGrupo(1);
        editor->AgregaPerfil();
        bool guardado = false;
        for (const auto& [campo, texto] : c.tecleado)
            guardado = editor->PonEnNuevo(campo, texto) || guardado;
        EXPECT_EQ(guardado, c.guardado) << c.caso;
        EXPECT_EQ(editor->HayNuevo(), !c.guardado) << c.caso;
        EXPECT_EQ(editor->DescartaNuevo(), !c.guardado && !c.tecleado.empty()) << c.caso;
        const auto claves = Claves();
        EXPECT_EQ(claves.size(), c.guardado ? 2u : 1u) << c.caso;
    }
    auto p = dm->Tabla(TablaKtx::ACE).Busca(ktx::ClavePerfil(1, 2));
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->Txt("desc"), "IPN 80");
    EXPECT_DOUBLE_EQ(p->Num("f"), 7.57);
    EXPECT_DOUBLE_EQ(p->Num("jmin"), 6.29);
    EXPECT_EQ(p->Ent("stip"), 1);
    EXPECT_EQ(actual("nomb"), 2) << "the table stands on the stored profile";
    EXPECT_FALSE(editor->Admite("jmax", 0));
    EXPECT_FALSE(editor->Admite("f", -1));
    EXPECT_TRUE(editor->Admite("ys", 0));
    EXPECT_TRUE(editor->Admite("f", 0.1));
    // Its numbers are the typed ones or 0, save the section moduli, which a profile of this table
    // does not carry: those stay empty.
    EXPECT_EQ(Leidos(), (std::vector<std::string>{"1 1 5.0 0.0 0.0 0.0", "1 2 7.57 None None None"}));
}

TEST_F(Perfiles, TabsRunToTheLargestTypeAndAnEmptyTypeShowsTypeOne)
{
    Agrega(3, 1, 5, "C1");
    Agrega(1, 1, 5, "A1");
    EXPECT_EQ(editor->CargaTabs(), 3);
    EXPECT_EQ(editor->MuestraGrupo(2), 1);
    EXPECT_EQ(actual("grupo"), 1);
    EXPECT_EQ(editor->MuestraGrupo(3), 3);
    EXPECT_EQ(actual("grupo"), 3);
}

TEST_F(Perfiles, AddingEditingAndDeletingKeepTheKeysUniqueAndSorted)
{
    Agrega(1, 1, 5, "A1");
    Agrega(1, 3, 7, "A3");
    Agrega(1, 7, 9, "A7");
    Agrega(2, 1, 4, "B1");
    editor->CargaTabs();
    editor->MuestraGrupo(1);
    // After the last code, whatever gaps the group has.
    editor->AgregaPerfil();
    EXPECT_EQ(editor->Nuevo().Ent("grupo"), 1);
    EXPECT_EQ(editor->Nuevo().Ent("nomb"), 8);
    // Typing the new profile.
    auto completa = [this](const char* desc, const char* area) {
        editor->PonEnNuevo("desc", desc);
        editor->PonEnNuevo("f", area);
        editor->PonEnNuevo("jmax", "100");
        return editor->PonEnNuevo("jmin", "10");
    };
    EXPECT_TRUE(completa("NUEVO", "11.5"));
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 8), 11.5);
    // A new type after the last.
    EXPECT_EQ(editor->AgregaTipo(), 3);
    EXPECT_EQ(editor->Nuevo().Ent("grupo"), 3);
    EXPECT_EQ(editor->Nuevo().Ent("nomb"), 1);
    EXPECT_TRUE(completa("TIPO 3", "2"));
    EXPECT_EQ(actual("grupo"), 3);
    EXPECT_EQ(actual("nomb"), 1);
    // Deleting profile 3 of type 1 leaves the other codes as they were.
    editor->Ubica(1, 3);
    ASSERT_EQ(actual("nomb"), 3);
    editor->BorraPerfil();
    EXPECT_EQ(editor->Grupo(), 1);
    editor->QuitaFiltro();
    editor->Empaqueta();
    EXPECT_EQ(Claves(), (std::vector<std::pair<int, int>>{{1, 1}, {1, 7}, {1, 8}, {2, 1}, {3, 1}}));
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 3), 0);
    // And one more after a deletion: still after the last code.
    editor->MuestraGrupo(1);
    editor->AgregaPerfil();
    EXPECT_EQ(editor->Nuevo().Ent("nomb"), 9);
    ClavesEnOrden();
}

TEST_F(Perfiles, ACodeBeyondTheKeyIsRefusedAndNothingIsAdded)
{
    Agrega(1, 999, 5, "ULTIMO");
    editor->CargaTabs();
    editor->MuestraGrupo(1);
    EXPECT_THROW(editor->AgregaPerfil(), std::runtime_error);
    EXPECT_EQ(Claves(), (std::vector<std::pair<int, int>>{{1, 999}}));
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 999), 5);
}

TEST_F(Perfiles, CopiedProfilesFollowTheLastCodeInListOrderWithoutTheirModuli)
{
    Agrega(1, 5, 5, "A5");
    Agrega(2, 1, 8, "B1", 77);
    Agrega(2, 2, 0, "SIN AREA");
    Agrega(3, 4, 9, "C4", 88);
    editor->CargaTabs();
    editor->MuestraGrupo(1);
    const int ultimo = editor->UltimoCodigo();
    EXPECT_EQ(ultimo, 5);
    editor->QuitaFiltro();
    const auto otros = editor->Otros(1);
    ASSERT_EQ(otros.size(), 3u);
    EXPECT_EQ(otros[0].texto, "2 1 B1");
    EXPECT_EQ(otros[2].texto, "3 4 C4");
    EXPECT_EQ(editor->CopiaPerfiles(1, ultimo, {otros[2], otros[1], otros[0]}), 7);
    auto c6 = dm->Tabla(TablaKtx::ACE).Busca(ktx::ClavePerfil(1, 6));
    auto c7 = dm->Tabla(TablaKtx::ACE).Busca(ktx::ClavePerfil(1, 7));
    ASSERT_TRUE(c6 && c7);
    EXPECT_EQ(c6->Txt("desc"), "C4");
    EXPECT_EQ(c7->Txt("desc"), "B1");
    EXPECT_DOUBLE_EQ(c6->Num("jmax"), 90);
    EXPECT_DOUBLE_EQ(c6->Num("yi"), 6);
    EXPECT_DOUBLE_EQ(c6->Num("t"), 0.5);
    EXPECT_EQ(c6->Ent("stip"), 2);
    EXPECT_DOUBLE_EQ(c6->Num("wmax"), 0);
    EXPECT_DOUBLE_EQ(dm->AreaPerfil(1, 8), 0);
    ClavesEnOrden();
    // The copies leave the moduli empty; the originals keep theirs.
    EXPECT_EQ(Leidos(), (std::vector<std::string>{"1 5 5.0 0.0 0.0 0.0", "2 1 8.0 77.0 0.0 0.0",
                                                  "2 2 0.0 0.0 0.0 0.0", "3 4 9.0 88.0 0.0 0.0",
                                                  "1 6 9.0 None None None", "1 7 8.0 None None None"}));
}

TEST(LineaSeccion, TheProjectTextLineOfAProfile)
{
    EXPECT_EQ(shared::EditorPerfiles::LineaSeccion(4, 2, 12, "IPN 200"), "    4    0      0     2      12    //IPN 200");
}

} // namespace
