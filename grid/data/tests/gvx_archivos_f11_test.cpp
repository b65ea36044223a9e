// The bytes the plane-grid program writes for a project, pinned: every file of the project folder
// once F11 has checked and calculated it, the same again after a second F11, and every entry of the
// archive that closing the project packs. Whatever makes the run faster must leave them as they are.

#include "testdata/support/archivos_f11.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_gvx.h"

namespace {

using huellas::Caso;

// Both projects go through the same check: LOSA, read from the examples folder under the source
// tree named by the KTX_SOURCE_DIR macro, and PLACA, whose text the generator builds for size
// argument 4. A change to the example file or to that generator therefore alters the project these
// values were taken from, and the values below no longer apply even if the program writes as
// before.
TEST(ArchivosF11Gvx, TheFilesOfTheExampleAndOfAGeneratedGridKeepTheirBytes)
{
    // Each case holds the project name, its text, the expected project folder and the expected
    // archive entries. Both lists are plain text, one file per line in name order, with the name,
    // a space and sixteen hexadecimal digits. The folder list has 23 lines and the archive list
    // 16: the project text, the four NDX indexes and the DIMC and DIMV tables are not packed. The
    // sixteen archived tables carry the same digits in both lists, so packing must not alter them;
    // a deliberate change to one of these tables has to be entered in both lists.
    const Caso casos[] = {
        {"LOSA", testsupport::readFile(std::string(KTX_SOURCE_DIR) + "/examples/LOSA.GVX"),
            "LOSA.GVX 2bf9871baacdd0a0\n"
            "LOSA_APO.DBF 9d57513c140b398e\n"
            "LOSA_APOR.DBF c1bb7172ad5618c9\n"
            "LOSA_BAC.DBF 8c78d6a7ec94fd94\n"
            "LOSA_BACE.DBF 24d53e21d61d41c3\n"
            "LOSA_BACEBAR.NDX bedbe3869fb452c3\n"
            "LOSA_BAR.DBF 0da4998b5bce53b1\n"
            "LOSA_CAN.DBF fd75cb6dbf3d15bc\n"
            "LOSA_CANE.DBF c9a48b694e1b70a4\n"
            "LOSA_CAR.DBF b0a788b4f610a565\n"
            "LOSA_CARCARG.NDX a6ae423ac25a304f\n"
            "LOSA_DEN.DBF 7a3d4ed7eda15b8f\n"
            "LOSA_DIMC.DBF 2792ab768fdf3b5e\n"
            "LOSA_DIMH.DBF 2792ab768fdf3b5e\n"
            "LOSA_DIMV.DBF 2792ab768fdf3b5e\n"
            "LOSA_HFA.DBF cc2cd9d26e2e6374\n"
            "LOSA_MAT.DBF d9969a19b8fe7510\n"
            "LOSA_MATMATE.NDX b55cff46b1a17da8\n"
            "LOSA_NOD.DBF ed6183d078f7acba\n"
            "LOSA_PRO.DBF 102cce13c27fba56\n"
            "LOSA_SBN.DBF e9bbae49127ac59e\n"
            "LOSA_SEC.DBF cd8d2d8551d5cea1\n"
            "LOSA_SECSECC.NDX 89dfe15876347945\n",
            "LOSA_APO.DBF 9d57513c140b398e\n"
            "LOSA_APOR.DBF c1bb7172ad5618c9\n"
            "LOSA_BAC.DBF 8c78d6a7ec94fd94\n"
            "LOSA_BACE.DBF 24d53e21d61d41c3\n"
            "LOSA_BAR.DBF 0da4998b5bce53b1\n"
            "LOSA_CAN.DBF fd75cb6dbf3d15bc\n"
            "LOSA_CANE.DBF c9a48b694e1b70a4\n"
            "LOSA_CAR.DBF b0a788b4f610a565\n"
            "LOSA_DEN.DBF 7a3d4ed7eda15b8f\n"
            "LOSA_DIMH.DBF 2792ab768fdf3b5e\n"
            "LOSA_HFA.DBF cc2cd9d26e2e6374\n"
            "LOSA_MAT.DBF d9969a19b8fe7510\n"
            "LOSA_NOD.DBF ed6183d078f7acba\n"
            "LOSA_PRO.DBF 102cce13c27fba56\n"
            "LOSA_SBN.DBF e9bbae49127ac59e\n"
            "LOSA_SEC.DBF cd8d2d8551d5cea1\n"},
        {"PLACA", generados::TextoEmparrillado(4),
            "PLACA.GVX 11a242cad60a22bb\n"
            "PLACA_APO.DBF b19173b75f2fe592\n"
            "PLACA_APOR.DBF 26261878e66f7360\n"
            "PLACA_BAC.DBF 5cc50dc01f7ab425\n"
            "PLACA_BACE.DBF 7c6c855246f84eef\n"
            "PLACA_BACEBAR.NDX 11625bef106622f0\n"
            "PLACA_BAR.DBF 7c9cd4ac22dbc66c\n"
            "PLACA_CAN.DBF 19fe78fe02675c9f\n"
            "PLACA_CANE.DBF 0d89ecda66891b57\n"
            "PLACA_CAR.DBF cbdde07b1fbefc7c\n"
            "PLACA_CARCARG.NDX c16ff98d828222df\n"
            "PLACA_DEN.DBF 1ee394d1381b275a\n"
            "PLACA_DIMC.DBF 2792ab768fdf3b5e\n"
            "PLACA_DIMH.DBF 2792ab768fdf3b5e\n"
            "PLACA_DIMV.DBF 2792ab768fdf3b5e\n"
            "PLACA_HFA.DBF 513a7c2a1eb4fdbf\n"
            "PLACA_MAT.DBF d9969a19b8fe7510\n"
            "PLACA_MATMATE.NDX f57ff173581c7548\n"
            "PLACA_NOD.DBF b92e38b80fcc6bbf\n"
            "PLACA_PRO.DBF bbd63541ba76ad9e\n"
            "PLACA_SBN.DBF 8c8879bb7f752ecc\n"
            "PLACA_SEC.DBF cd8d2d8551d5cea1\n"
            "PLACA_SECSECC.NDX 43e71978619b9f5f\n",
            "PLACA_APO.DBF b19173b75f2fe592\n"
            "PLACA_APOR.DBF 26261878e66f7360\n"
            "PLACA_BAC.DBF 5cc50dc01f7ab425\n"
            "PLACA_BACE.DBF 7c6c855246f84eef\n"
            "PLACA_BAR.DBF 7c9cd4ac22dbc66c\n"
            "PLACA_CAN.DBF 19fe78fe02675c9f\n"
            "PLACA_CANE.DBF 0d89ecda66891b57\n"
            "PLACA_CAR.DBF cbdde07b1fbefc7c\n"
            "PLACA_DEN.DBF 1ee394d1381b275a\n"
            "PLACA_DIMH.DBF 2792ab768fdf3b5e\n"
            "PLACA_HFA.DBF 513a7c2a1eb4fdbf\n"
            "PLACA_MAT.DBF d9969a19b8fe7510\n"
            "PLACA_NOD.DBF b92e38b80fcc6bbf\n"
            "PLACA_PRO.DBF bbd63541ba76ad9e\n"
            "PLACA_SBN.DBF 8c8879bb7f752ecc\n"
            "PLACA_SEC.DBF cd8d2d8551d5cea1\n"},
    };
    // The template argument selects the grid program as the one that runs the case. The cases are
    // independent, and a fatal gtest assertion inside a called function leaves just that function,
    // so a difference in LOSA does not keep PLACA from being compared.
    for (const Caso& c : casos)
        huellas::RevisaCaso<sesion::Gvx>(c);
}

} // namespace
