/*
 * Runs the installation of the profile table against real files in a temporary folder, from a
 * missing table to a disk that fails midway. Each test leaves the folder in some starting state,
 * calls InstalaTablasPrograma and judges the result by the returned text, the names in the folder,
 * the raw bytes or the records read back. Records are read both through the engine and by a
 * separate Python reader, so that an error shared by the engine's writing and reading would still
 * show. The engine must be running for all of this, so the fixture starts it before each test and
 * stops it afterwards.
 */
#include "design/steel/tablas_programa.h"

#include "design/steel/catalogo_perfiles.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"
#include "frame/data/ktx_transferencias.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/tablas_motor.h"
#include "testdata/support/files.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TablasPrograma : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no test sees another's files and the
    // folder listings can be compared exactly.
    testsupport::TempDir dir;

    // The engine as a program starts it, errors ending the program.
    void SetUp() override
    {
        testsupport::ArrancaMotor(false);
    }
    void TearDown() override
    {
        tz::StopEngine();
        tz::ResetErrorState();
    }

    // Ends in a backslash because the tests append file names straight to it; Tabla gives the host
    // path for direct file access.
    std::string Carpeta() const { return platform::programPath(dir.path()) + "\\"; }
    fs::path Tabla() const { return dir.path() / "ACEROKTX.DBF"; }
    const shared::EsquemaTabla& Esquema() const { return ktx::EsquemaKtx(ktx::TablaKtx::ACE); }

    std::string Bytes(const fs::path& p) const
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Names keep their case, and a subfolder left behind by an installation would be listed too.
    std::set<std::string> Archivos() const
    {
        std::set<std::string> n;
        for (const auto& e : fs::directory_iterator(dir.path()))
            n.insert(e.path().filename().string());
        return n;
    }

    // The table as it stands, through the engine.
    template <class F> void ConTabla(F f)
    {
        // A failed ASSERT inside f returns only from f, so the table is still closed before the
        // caller looks at the file.
        shared::TablaMotor t(Esquema());
        t.Nombra(Carpeta() + "ACEROKTX.DBF", Carpeta() + "ACEROGN.NDX");
        t.Abre();
        f(t);
        t.Cierra();
    }

    // The records of the file as the python dbf reader sees them: group, code, description, area,
    // major and minor inertia, fibre distance.
    std::vector<std::string> LeePython(const fs::path& archivo)
    {
        int estado = -1;
        std::istringstream salida(testsupport::runCommand(
            "cd / && /usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor r in DBF(sys.argv[1]):\n"
            "    print(r['GRUPO'], r['NOMB'], r['DESC'], r['F'], r['JMAX'], r['JMIN'], r['YS'])\" '"
                + archivo.string() + "'",
            &estado));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(estado, 0);
        std::vector<std::string> lineas;
        for (std::string l; std::getline(salida, l);)
            lineas.push_back(l);
        return lineas;
    }
};

TEST_F(TablasPrograma, AMissingProfileTableIsWrittenWithTheWholeCatalogueAndItsIndex)
{
    EXPECT_EQ(ktx::InstalaTablasPrograma(Carpeta()), "");
    EXPECT_EQ(Archivos(), (std::set<std::string>{"ACEROKTX.DBF", "ACEROGN.NDX"}));
    const std::vector<std::string> filas = LeePython(Tabla());
    ASSERT_EQ(filas.size(), shared::CatalogoPerfiles().size());
    // The last figure is the fibre distance in cm, half the height: 80 mm gives 4.0.
    EXPECT_EQ(filas.front(), "1 1 IPN 80 7.573 77.67 6.28 4.0");
    ConTabla([](shared::TablaTrabajo& t) {
        // IPE 200 is the seventh IPE; the lookups of the steel design find it by its key.
        const auto f = t.Busca(ktx::ClavePerfil(shared::GrupoIPE, 7));
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(f->Txt("desc"), "IPE 200");
        // The tolerance is half a unit of the second decimal, so 28.475 to 28.485 passes.
        EXPECT_NEAR(f->Num("f"), 28.48, 0.005);
        EXPECT_NEAR(f->Num("jmax"), 1943.17, 0.005);
        EXPECT_NEAR(f->Num("jmin"), 142.37, 0.005);
        EXPECT_NEAR(f->Num("ys"), 10, 1e-9);
        EXPECT_EQ(f->Ent("stip"), 1);
        const auto l = t.Busca(ktx::ClavePerfil(shared::GrupoL, 28));
        ASSERT_TRUE(l.has_value());
        EXPECT_EQ(l->Txt("desc"), "L 100x100x10");
    });
}

// The table the programs shipped so far: created empty from its schema.
TEST_F(TablasPrograma, AnEmptyTableIsFilledInPlaceWhateverTheCaseOfItsName)
{
    {
        shared::TablaMotor t(Esquema());
        t.Nombra(Carpeta() + "aceroktx.dbf", Carpeta() + "acerogn.ndx");
        t.Abre();
        t.Cierra();
    }
    EXPECT_EQ(ktx::InstalaTablasPrograma(Carpeta()), "");
    // On a file system that tells case apart, a second pair in capitals would make four names
    // here.
    EXPECT_EQ(Archivos(), (std::set<std::string>{"aceroktx.dbf", "acerogn.ndx"}));
    EXPECT_EQ(LeePython(dir.path() / "aceroktx.dbf").size(), shared::CatalogoPerfiles().size());
}

TEST_F(TablasPrograma, ATableWithRecordsOrAFileOfAnotherKindIsLeftAsItIs)
{
    ConTabla([&](shared::TablaTrabajo& t) {
        shared::Fila f(Esquema());
        // The key 1 1 is also that of IPN 80 in the catalogue, so an overwritten record would
        // change the bytes.
        f.Pon("grupo", 1).Pon("nomb", 1).Pon("desc", "MI PERFIL").Pon("f", 12.5);
        t.Agrega(f);
    });
    const std::string propia = Bytes(Tabla());
    EXPECT_EQ(ktx::InstalaTablasPrograma(Carpeta()), "");
    EXPECT_EQ(Bytes(Tabla()), propia);

    // A table whose records were all deleted still holds the user's file.
    ConTabla([](shared::TablaTrabajo& t) {
        ASSERT_TRUE(t.Busca(ktx::ClavePerfil(1, 1)).has_value());
        // Deleting in a DBF only marks the record, which stays in the file until the table is
        // packed.
        t.DataSet().Delete();
    });
    const std::string borrada = Bytes(Tabla());
    EXPECT_EQ(ktx::InstalaTablasPrograma(Carpeta()), "");
    EXPECT_EQ(Bytes(Tabla()), borrada);

    const std::string otra = "no es una tabla";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // installation runs.
    std::ofstream(Tabla(), std::ios::binary | std::ios::trunc) << otra;
    EXPECT_EQ(ktx::InstalaTablasPrograma(Carpeta()), "");
    EXPECT_EQ(Bytes(Tabla()), otra);
}

// A disk that fails while the table is put in place: the user is told, the empty table stays as
// it was and nothing of the attempt is left in the folder.
TEST_F(TablasPrograma, AFailedInstallationSaysWhyAndLeavesTheFolderAsItWas)
{
    {
        shared::TablaMotor t(Esquema());
        t.Nombra(Carpeta() + "ACEROKTX.DBF", Carpeta() + "ACEROGN.NDX");
        t.Abre();
        t.Cierra();
    }
    const std::string vacia = Bytes(Tabla());
    const std::set<std::string> antes = Archivos();
    // Write fails while the new table is being built, Rename when it is moved into place.
    for (unsigned paso : {unsigned(platform::FileStep::Write), unsigned(platform::FileStep::Rename)}) {
        platform::FaultPlan plan;
        plan.FailFrom(1, ENOSPC, paso);
        // The faults end with each pass of the loop, so the last installation below runs without
        // them.
        const platform::ScopedFileFaults fallas(plan);
        const std::string aviso = ktx::InstalaTablasPrograma(Carpeta());
        EXPECT_NE(aviso.find("No se pudo instalar la tabla ACEROKTX.DBF"), std::string::npos) << aviso;
        // Shows that the planned fault was really reached.
        EXPECT_TRUE(plan.Struck());
        EXPECT_EQ(Bytes(Tabla()), vacia);
        EXPECT_EQ(Archivos(), antes);
    }
    // A failed attempt must not hinder a later one in the same folder.
    EXPECT_EQ(ktx::InstalaTablasPrograma(Carpeta()), "");
    EXPECT_EQ(LeePython(Tabla()).size(), shared::CatalogoPerfiles().size());
}

} // namespace
