// The bytes the space-truss program writes for a project, pinned: every file of the project folder
// once F11 has checked and calculated it, the same again after a second F11, and every entry of the
// archive that closing the project packs. Whatever makes the run faster must leave them as they are.

#include "testdata/support/archivos_f11.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_zmx.h"

namespace {

using huellas::Caso;

TEST(ArchivosF11Zmx, TheFilesOfTheExampleAndOfAGeneratedVaultKeepTheirBytes)
{
    const Caso casos[] = {
        {"TORRE", testsupport::readFile(std::string(KTX_SOURCE_DIR) + "/examples/TORRE.ZMX"),
            "TORRE.ZMX 2fdd641781ddaaa6\n"
            "TORRE_APO.DBF 3d8dccd5ba448ea1\n"
            "TORRE_APOR.DBF c0152659c28e32ea\n"
            "TORRE_BAR.DBF c86c395717fba6a2\n"
            "TORRE_CAN.DBF 74e16dac75b6d9b7\n"
            "TORRE_CANE.DBF fe7d517f2983dfe2\n"
            "TORRE_DEN.DBF 76a5cc86eec70607\n"
            "TORRE_DIMA.DBF e2c7c69be33c8197\n"
            "TORRE_HFA.DBF e6c14ba39e711c4d\n"
            "TORRE_MAT.DBF 707f5bda330bf719\n"
            "TORRE_MATMATE.NDX 071054f989d6cb19\n"
            "TORRE_NOD.DBF a501cbc3e7cd01d4\n"
            "TORRE_PRO.DBF 0be97fd6983b6283\n"
            "TORRE_SEC.DBF edd72bfe861f470e\n"
            "TORRE_SECSECC.NDX d29bf4d1bc232b87\n",
            "TORRE_APO.DBF 3d8dccd5ba448ea1\n"
            "TORRE_APOR.DBF c0152659c28e32ea\n"
            "TORRE_BAR.DBF c86c395717fba6a2\n"
            "TORRE_CAN.DBF 74e16dac75b6d9b7\n"
            "TORRE_CANE.DBF fe7d517f2983dfe2\n"
            "TORRE_DEN.DBF 76a5cc86eec70607\n"
            "TORRE_DIMA.DBF e2c7c69be33c8197\n"
            "TORRE_HFA.DBF e6c14ba39e711c4d\n"
            "TORRE_MAT.DBF 707f5bda330bf719\n"
            "TORRE_NOD.DBF a501cbc3e7cd01d4\n"
            "TORRE_PRO.DBF 0be97fd6983b6283\n"
            "TORRE_SEC.DBF edd72bfe861f470e\n"},
        {"BOVEDA", generados::TextoBoveda(6, 9),
            "BOVEDA.ZMX 5ca167c392a54eb6\n"
            "BOVEDA_APO.DBF 1fad68f0ee67a579\n"
            "BOVEDA_APOR.DBF 9e34dad93327a959\n"
            "BOVEDA_BAR.DBF febb076c00c313a5\n"
            "BOVEDA_CAN.DBF 6ea40c8223a246e2\n"
            "BOVEDA_CANE.DBF 97babad042270c0e\n"
            "BOVEDA_DEN.DBF 59e4baa546669ffd\n"
            "BOVEDA_DIMA.DBF e2c7c69be33c8197\n"
            "BOVEDA_HFA.DBF 22d223cba8e1b264\n"
            "BOVEDA_MAT.DBF 707f5bda330bf719\n"
            "BOVEDA_MATMATE.NDX 1c2d7dcd8f8fb3ac\n"
            "BOVEDA_NOD.DBF 71de9219e81d7025\n"
            "BOVEDA_PRO.DBF 7fb60ae8780ea46e\n"
            "BOVEDA_SEC.DBF edd72bfe861f470e\n"
            "BOVEDA_SECSECC.NDX 0c235723fbd10d94\n",
            "BOVEDA_APO.DBF 1fad68f0ee67a579\n"
            "BOVEDA_APOR.DBF 9e34dad93327a959\n"
            "BOVEDA_BAR.DBF febb076c00c313a5\n"
            "BOVEDA_CAN.DBF 6ea40c8223a246e2\n"
            "BOVEDA_CANE.DBF 97babad042270c0e\n"
            "BOVEDA_DEN.DBF 59e4baa546669ffd\n"
            "BOVEDA_DIMA.DBF e2c7c69be33c8197\n"
            "BOVEDA_HFA.DBF 22d223cba8e1b264\n"
            "BOVEDA_MAT.DBF 707f5bda330bf719\n"
            "BOVEDA_NOD.DBF 71de9219e81d7025\n"
            "BOVEDA_PRO.DBF 7fb60ae8780ea46e\n"
            "BOVEDA_SEC.DBF edd72bfe861f470e\n"},
    };
    // The renumbering's random start comes from the clock: fixed, the results are always the same.
    const auto relojFijo = [](sesion::Sesion<sesion::Zmx>& s) { s.Calculo().Reloj = [] { return 12345u; }; };
    for (const Caso& c : casos)
        huellas::RevisaCaso<sesion::Zmx>(c, relojFijo);
}

} // namespace
