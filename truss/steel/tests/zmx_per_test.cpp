#include "truss/steel/zmx_per.h"

#include "structure/data/clave_perfil.h"
#include "truss/steel/tests/zmx_acero_prueba.h"

#include <gtest/gtest.h>

namespace {

using zmx::TablaZmx;

TEST(LineaSeccionZmx, TheSectionLineNamesTypeCodeAndDescription)
{
    EXPECT_EQ(zmx::LineaSeccion(2, 1, 4, "L 3 x 1/4"), "    2      1      4    //L 3 x 1/4");
    EXPECT_EQ(zmx::FormatoPerfilesZmx().encabezado, "*  Nro   Tipo  C\xF3" "digo");
}

class EditorZmx : public aceroprueba::ProyectoAcero {};

// Two profiles of other types copied into a type whose last code is 8 get 9 and 10, in list order,
// with every field of the truss's table; the section line names them by their new codes.
TEST_F(EditorZmx, CopiedProfilesTakeTheNextCodesWithEveryField)
{
    Abre(aceroprueba::kCatalogo);
    shared::TablaTrabajo& ace = dm->Tabla(TablaZmx::ACE);
    shared::Fila ocho(ace.Esquema());
    ocho.Pon("grupo", 3).Pon("nomb", 8).Pon("f", 1.0);
    ace.Agrega(ocho);
    shared::EditorPerfiles editor(ace, zmx::FormatoPerfilesZmx());
    editor.MuestraGrupo(3);
    ASSERT_EQ(editor.UltimoCodigo(), 8);
    editor.QuitaFiltro();
    const auto otros = editor.Otros(3);
    ASSERT_EQ(otros.size(), aceroprueba::kCatalogo.size());
    EXPECT_EQ(otros[1].texto, "1 2 L 2 x 3/16");
    EXPECT_EQ(editor.CopiaPerfiles(3, 8, {otros[8], otros[1]}), 10);
    const auto nueve = ace.Busca(shared::ClavePerfil(3, 9));
    const auto diez = ace.Busca(shared::ClavePerfil(3, 10));
    ASSERT_TRUE(nueve && diez);
    EXPECT_EQ(nueve->Txt("desc"), "TUBO 60.3 x 3.2");
    EXPECT_EQ(nueve->Ent("stip"), 2);
    EXPECT_DOUBLE_EQ(nueve->Num("jmed"), 23.5);
    EXPECT_DOUBLE_EQ(nueve->Num("sdma"), 1.6);
    EXPECT_EQ(diez->Txt("desc"), "L 2 x 3/16");
    EXPECT_DOUBLE_EQ(diez->Num("gr"), 2.9);
    EXPECT_DOUBLE_EQ(diez->Num("t"), 0.48);
}

} // namespace
