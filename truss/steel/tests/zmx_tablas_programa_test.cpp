/*
 * Installs the program's shared tables in a temporary folder and checks the result from two sides.
 * Python's dbfread, run as a separate process, reads the written files without the table engine,
 * and the engine's own table class reads the bolts back. The fixture starts the engine before each
 * test, because the installation needs it running, and stops it afterwards.
 */
#include "truss/steel/zmx_tablas_programa.h"

#include "design/steel/catalogo_perfiles.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tz_index_open.h"
#include "engine/vfile/tz_vfile.h"
#include "platform/core/file_paths.h"
#include "structure/data/tablas_motor.h"
#include "testdata/support/files.h"
#include "testdata/support/motor_programa.h"
#include "testdata/support/temp_dir.h"
#include "truss/data/zmx_esquemas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TablasZmx : public ::testing::Test {
protected:
    testsupport::TempDir dir;

    void SetUp() override
    {
        testsupport::ArrancaMotor(false);
    }
    void TearDown() override
    {
        tz::StopEngine();
        tz::ResetErrorState();
    }

    // Ends in a backslash, so a file name can be appended directly.
    std::string Carpeta() const { return platform::programPath(dir.path()) + "\\"; }

    // Gives one line per record, its fields joined by a blank as Python prints them, so 1.2 cm
    // arrives as "1.2". campos is pasted into the script as list items and must bring its own
    // quotes.
    std::vector<std::string> LeePython(const std::string& archivo, const std::string& campos)
    {
        // Starts as a failure, so a status that is never filled in cannot pass.
        int estado = -1;
        std::istringstream salida(testsupport::runCommand(
            "cd / && /usr/bin/python3 -c \"import sys\nfrom dbfread import DBF\nfor r in DBF(sys.argv[1]):\n"
            "    print(*[r[c] for c in [" + campos + "]])\" '" + (dir.path() / archivo).string() + "'",
            &estado));
        EXPECT_EQ(estado, 0);
        std::vector<std::string> lineas;
        for (std::string l; std::getline(salida, l);)
            lineas.push_back(l);
        return lineas;
    }
};

TEST_F(TablasZmx, TheProfilesAndTheBoltsAreWrittenBesideTheProgram)
{
    EXPECT_EQ(zmx::InstalaTablasPrograma(Carpeta()), "");
    std::set<std::string> archivos;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        archivos.insert(e.path().filename().string());
    // Comparing whole sets also fails on a stray file; only the profile table has an index beside
    // it.
    EXPECT_EQ(archivos, (std::set<std::string>{"ACERO.DBF", "ACEROGN.NDX", "BULONES.DBF"}));

    EXPECT_EQ(LeePython("BULONES.DBF", "'NOMB','DIAM'"),
        (std::vector<std::string>{"M12 1.2", "M16 1.6", "M20 2.0", "M22 2.2", "M24 2.4", "M27 2.7", "M30 3.0"}));
    // L 100x100x10, the 28th angle: principal moments 280 and 73.0 cm4, 177 about a leg (published),
    // bolted on a 10 mm leg 100 mm wide at a gauge of 55 mm, holes up to 25 mm.
    const std::vector<std::string> perfiles
        = LeePython("ACERO.DBF", "'GRUPO','NOMB','DESC','F','JMAX','JMIN','JMED','T','STIP','B','GR','SDMI','SDMA'");
    ASSERT_EQ(perfiles.size(), shared::CatalogoPerfiles().size());
    // One full row is compared as text, so a shifted field or a changed unit shows up; the other
    // rows are only counted.
    EXPECT_NE(std::find(perfiles.begin(), perfiles.end(),
                  "4 28 L 100x100x10 19.155 280.347 73.005 176.676 1.0 1 10.0 5.5 1.0 2.5"),
        perfiles.end());
}

// The bolts list the steel window loads reads the table in file order: the smallest first.
TEST_F(TablasZmx, TheBoltChoiceReadsTheDiametersInAscendingOrder)
{
    ASSERT_EQ(zmx::InstalaTablasPrograma(Carpeta()), "");
    shared::TablaMotor bul(zmx::EsquemaZmx(zmx::TablaZmx::BUL));
    bul.Nombra(Carpeta() + "BULONES.DBF", "");
    bul.Abre();
    std::vector<double> diametros;
    bul.Recorre([&](const shared::Fila& f) { diametros.push_back(f.Num("diam")); });
    bul.Cierra();
    // Vector equality depends on order, which is what this test is about.
    EXPECT_EQ(diametros, (std::vector<double>{1.2, 1.6, 2.0, 2.2, 2.4, 2.7, 3.0}));
}

} // namespace
