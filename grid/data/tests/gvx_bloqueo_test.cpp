// A grid and a plane frame of one name in one folder share the names of their work tables, and so
// the project's lock: the second to open is told which program and which project hold them.

#include "frame/core/ktx_calc.h"
#include "frame/data/ktx_dm1.h"
#include "grid/data/tests/grilla_fixture.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A plane frame of the grid's name, run by the test below as a program of its own in the folder
// it names.
class PorticoDeIgualNombre : public datatest::ProyectoDe<ktx::TCalculo, ktx::TDM1> {
protected:
    PorticoDeIgualNombre() : ProyectoDe("LOSA") {}
};

TEST_F(PorticoDeIgualNombre, OpensBesideTheGridOfItsName)
{
    const char* carpeta = std::getenv("KTX_CARPETA_DE_LA_GRILLA");
    if (!carpeta)
        GTEST_SKIP() << "run by AFrameOfTheGridsNameIsToldThatTheGridProgramHoldsItsTables";
    UsaCarpeta(carpeta);
    Crea();
    std::ofstream(archivo("LOSA.KTX"), std::ios::binary) << "* KTX-PORTICO\r\n";
    testsupport::AbreProyecto(*dm);
    EXPECT_TRUE(dm->SoloLectura());
    ASSERT_EQ(mensajes.textos.size(), 1u);
    EXPECT_EQ(mensajes.textos[0], "El proyecto " + archivo("LOSA.KTX") + " comparte sus tablas de trabajo (LOSA_*.DBF) "
                                  "con el proyecto " + archivo("LOSA.GVX") + ", abierto en GVX. Se muestra s\xF3lo para "
                                  "lectura: ning\xFAn cambio se grabar\xE1 en \xE9l.");
    testsupport::CierraProyecto(*dm);
}

class BloqueoGvx : public gvxdatatest::ProyectoGrilla {};

TEST_F(BloqueoGvx, AFrameOfTheGridsNameIsToldThatTheGridProgramHoldsItsTables)
{
    testsupport::AbreProyecto(*dm);
    ASSERT_FALSE(dm->SoloLectura());
    const std::string orden = "KTX_CARPETA_DE_LA_GRILLA='" + proyecto.string() + "' /proc/" + std::to_string(::getpid())
                              + "/exe --gtest_filter=PorticoDeIgualNombre.OpensBesideTheGridOfItsName >'"
                              + programa.str() + "/segundo.log' 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0) << testsupport::readFile(programa.path() / "segundo.log");
    EXPECT_NE(testsupport::readFile(programa.path() / "segundo.log").find("[       OK ]"), std::string::npos) << "not run";
    EXPECT_FALSE(dm->SoloLectura());
    testsupport::CierraProyecto(*dm);
}

} // namespace
