// ZMX as installed: started as its main() starts it in an empty program folder, it writes the
// profile and bolts tables it ships, and the example tower is checked, calculated and designed in
// steel with bolts from the main window, every verdict passing.

#include "frame/ui/tests/programa_prueba.h"
#include "testdata/support/qt_application.h"
#include "truss/data/zm_esquemas.h"
#include "truss/ui/zm_dima.h"
#include "truss/ui/zm_programa.h"

#include <QAction>
#include <QLabel>

#include <set>

namespace {

const auto* const environment = testsupport::kQtApplication<frame::TAplicacion>;

struct ZmxInstalado {
    using Programa = zmx::ProgramaZmx;
    static constexpr const char* Ejemplo = "TORRE.ZMX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return zmx::IniciaProgramaZmx(dir, argumentos);
    }
};

using EjemploZmx = prueba::ProgramaEn<ZmxInstalado>;

TEST_F(EjemploZmx, TheTowerIsDesignedInSteelWithBoltsAndEveryBarPasses)
{
    for (const char* tabla : {"ACERO.DBF", "ACEROGN.NDX", "BULONES.DBF"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() / tabla)) << tabla;
    Muestra();
    Calcula();
    zmx::TFMain& m = Principal();
    m.ADimA->trigger();
    ASSERT_NE(zmx::FDimA, nullptr) << Ultimo();
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(frame::EstadoProyecto, 20);

    // The legs and diagonals share section 1, to be chosen among the equal angles (type 4): one
    // angle for all of them, each bar bolted with bolts of the table.
    platform::TDataSet& dima = programa->Datos().Tabla(zmx::TablaZmx::DIMA).DataSet();
    std::set<std::string> perfiles;
    int barras = 0;
    for (dima.First(); !dima.Eof(); dima.Next()) {
        ++barras;
        const int nro = static_cast<int>(dima.FieldByName("desc").AsInteger());
        EXPECT_EQ(dima.FieldByName("sg").AsInteger(), 4) << nro;
        EXPECT_GT(dima.FieldByName("sc").AsInteger(), 0) << nro;
        perfiles.insert(dima.FieldByName("cperf").AsString());
        EXPECT_TRUE(dima.FieldByName("vec").AsBoolean()) << nro;
        EXPECT_TRUE(dima.FieldByName("vet").AsBoolean()) << nro;
        EXPECT_TRUE(dima.FieldByName("veu").AsBoolean()) << nro;
        EXPECT_GT(dima.FieldByName("csmin").AsFloat(), 1) << nro;
        EXPECT_GT(dima.FieldByName("unbu").AsInteger(), 0) << nro;
        const double bulon = dima.FieldByName("udbu").AsFloat();
        EXPECT_TRUE(bulon == 1.2 || bulon == 1.6 || bulon == 2.0 || bulon == 2.2 || bulon == 2.4) << nro << " " << bulon;
    }
    EXPECT_EQ(barras, 13);
    ASSERT_EQ(perfiles.size(), 1u);
    EXPECT_EQ(perfiles.begin()->rfind("L ", 0), 0u) << *perfiles.begin();

    // The window shows the first bar's verdicts: compression, tension and connection pass.
    zmx::FDimA->IniciaVista();
    zmx::FDimA->MuestraActual();
    EXPECT_FALSE(zmx::FDimA->LErr->isVisibleTo(zmx::FDimA));
    for (const frame::Veredicto& v : zmx::FDimA->Veredictos) {
        EXPECT_TRUE(v.si->isVisibleTo(zmx::FDimA)) << v.campo;
        EXPECT_FALSE(v.no->isVisibleTo(zmx::FDimA)) << v.campo;
    }
    EXPECT_EQ(zmx::FDimA->DBText1->text().toStdString(), *perfiles.begin());
}

} // namespace
