// The bytes the plane-frame program writes for a project, pinned: every file of the project folder
// once F11 has checked and calculated it, the same again after a second F11, and every entry of the
// archive that closing the project packs. Whatever makes the run faster must leave them as they are.

#include "testdata/support/archivos_f11.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_ktx.h"

namespace {

using huellas::Caso;

// Runs two plane-frame projects, one read from the example on disk and one generated in memory,
// through the same check and compares the files they produce with fixed fingerprints. Each case
// carries its input text together with the two listings expected of it, so the test body holds
// only data and a loop. The work of running a session and comparing is left to a shared helper,
// told through its template argument which program's session to drive. Both input texts are built
// before the first case runs. An intended change to the example, the generator or the written
// format means updating the listings too.
TEST(ArchivosF11Ktx, TheFilesOfTheExampleAndOfAGeneratedFrameKeepTheirBytes)
{
    // Each case gives the project name that prefixes its files, the input text, the listing of the
    // folder and the listing of the archive. A listing line is a file name, a space, 16
    // hexadecimal digits and a newline, with names in byte order, so PORTICO_BAC.DBF precedes
    // PORTICO_BACE.DBF because '.' sorts before 'E'. The folder has 24 entries and the archive 17:
    // the KTX text, the four NDX indexes, DIMC and DIMV are absent from the second. A table in
    // both listings has the same digits in each, so a changed table must be updated twice.
    const Caso casos[] = {
        {"PORTICO", testsupport::readFile(std::string(KTX_SOURCE_DIR) + "/examples/PORTICO.KTX"),
            "PORTICO.KTX 2b1162e435d9bd00\n"
            "PORTICO_APO.DBF 898be5c9cf63854c\n"
            "PORTICO_APOR.DBF 6b7924b0ca4764a6\n"
            "PORTICO_BAC.DBF 10457f99736f20f8\n"
            "PORTICO_BACE.DBF 600afc5cee3e702f\n"
            "PORTICO_BACEBAR.NDX 6558340d0293218b\n"
            "PORTICO_BAR.DBF 72c1ad9892299003\n"
            "PORTICO_CAN.DBF d4d49abcebb13e0c\n"
            "PORTICO_CANE.DBF 3ee5d1ecbb3f953f\n"
            "PORTICO_CAR.DBF cb52f597a39f946c\n"
            "PORTICO_CARCARG.NDX 301082b0d4ba2bf8\n"
            "PORTICO_DEN.DBF b3372c38247b4f4b\n"
            "PORTICO_DIMA.DBF c9c64927ae3d6e9e\n"
            "PORTICO_DIMC.DBF 2792ab768fdf3b5e\n"
            "PORTICO_DIMH.DBF 2792ab768fdf3b5e\n"
            "PORTICO_DIMV.DBF 2792ab768fdf3b5e\n"
            "PORTICO_HFA.DBF 3864805e58d95ee1\n"
            "PORTICO_MAT.DBF b478f339838c189f\n"
            "PORTICO_MATMATE.NDX 87322b0ada45c15e\n"
            "PORTICO_NOD.DBF 6270c57dc64b029d\n"
            "PORTICO_PRO.DBF b7cc95db72438528\n"
            "PORTICO_SBN.DBF 74d952af2b82a8b8\n"
            "PORTICO_SEC.DBF 076da45013bdcaf6\n"
            "PORTICO_SECSECC.NDX 7f1a71def15785a2\n",
            "PORTICO_APO.DBF 898be5c9cf63854c\n"
            "PORTICO_APOR.DBF 6b7924b0ca4764a6\n"
            "PORTICO_BAC.DBF 10457f99736f20f8\n"
            "PORTICO_BACE.DBF 600afc5cee3e702f\n"
            "PORTICO_BAR.DBF 72c1ad9892299003\n"
            "PORTICO_CAN.DBF d4d49abcebb13e0c\n"
            "PORTICO_CANE.DBF 3ee5d1ecbb3f953f\n"
            "PORTICO_CAR.DBF cb52f597a39f946c\n"
            "PORTICO_DEN.DBF b3372c38247b4f4b\n"
            "PORTICO_DIMA.DBF c9c64927ae3d6e9e\n"
            "PORTICO_DIMH.DBF 2792ab768fdf3b5e\n"
            "PORTICO_HFA.DBF 3864805e58d95ee1\n"
            "PORTICO_MAT.DBF b478f339838c189f\n"
            "PORTICO_NOD.DBF 6270c57dc64b029d\n"
            "PORTICO_PRO.DBF b7cc95db72438528\n"
            "PORTICO_SBN.DBF 74d952af2b82a8b8\n"
            "PORTICO_SEC.DBF 076da45013bdcaf6\n"},
        {"MARCO", generados::TextoPortico(3, 2),
            "MARCO.KTX 39ace1e7e2f69ccb\n"
            "MARCO_APO.DBF ee81e91ea5bd2fca\n"
            "MARCO_APOR.DBF c79786e3660bfe4a\n"
            "MARCO_BAC.DBF d7b5acf63ca8ecb5\n"
            "MARCO_BACE.DBF 141873310759a84b\n"
            "MARCO_BACEBAR.NDX 7b37074d7badcef7\n"
            "MARCO_BAR.DBF 313556de1e622dc9\n"
            "MARCO_CAN.DBF 19fe78fe02675c9f\n"
            "MARCO_CANE.DBF 37cb659dc4829d7b\n"
            "MARCO_CAR.DBF 18c1dbaeb54aa304\n"
            "MARCO_CARCARG.NDX c6355f4ff4637030\n"
            "MARCO_DEN.DBF 38dfea8a2e9783f5\n"
            "MARCO_DIMA.DBF c9c64927ae3d6e9e\n"
            "MARCO_DIMC.DBF 2792ab768fdf3b5e\n"
            "MARCO_DIMH.DBF 2792ab768fdf3b5e\n"
            "MARCO_DIMV.DBF 2792ab768fdf3b5e\n"
            "MARCO_HFA.DBF 513a7c2a1eb4fdbf\n"
            "MARCO_MAT.DBF 4c0cf58c5cce339c\n"
            "MARCO_MATMATE.NDX 1c24b28c11062e23\n"
            "MARCO_NOD.DBF 540b42ee236cfb29\n"
            "MARCO_PRO.DBF a7765092c09629c3\n"
            "MARCO_SBN.DBF 338df58612164016\n"
            "MARCO_SEC.DBF e6d135c7cd023a85\n"
            "MARCO_SECSECC.NDX 462af64bd0791429\n",
            "MARCO_APO.DBF ee81e91ea5bd2fca\n"
            "MARCO_APOR.DBF c79786e3660bfe4a\n"
            "MARCO_BAC.DBF d7b5acf63ca8ecb5\n"
            "MARCO_BACE.DBF 141873310759a84b\n"
            "MARCO_BAR.DBF 313556de1e622dc9\n"
            "MARCO_CAN.DBF 19fe78fe02675c9f\n"
            "MARCO_CANE.DBF 37cb659dc4829d7b\n"
            "MARCO_CAR.DBF 18c1dbaeb54aa304\n"
            "MARCO_DEN.DBF 38dfea8a2e9783f5\n"
            "MARCO_DIMA.DBF c9c64927ae3d6e9e\n"
            "MARCO_DIMH.DBF 2792ab768fdf3b5e\n"
            "MARCO_HFA.DBF 513a7c2a1eb4fdbf\n"
            "MARCO_MAT.DBF 4c0cf58c5cce339c\n"
            "MARCO_NOD.DBF 540b42ee236cfb29\n"
            "MARCO_PRO.DBF a7765092c09629c3\n"
            "MARCO_SBN.DBF 338df58612164016\n"
            "MARCO_SEC.DBF e6d135c7cd023a85\n"},
    };
    // The helper reports its own failures. A fatal GoogleTest assertion returns only from the
    // function it is in, so a mismatch in PORTICO still lets MARCO run.
    for (const Caso& c : casos)
        huellas::RevisaCaso<sesion::Ktx>(c);
}

} // namespace
