// KTX as installed: started as its main() starts it in an empty program folder, it writes the
// profile table it ships; the example portal is designed in concrete from the main window, and,
// its beam turned into a steel profile to be chosen among the IPE, in steel and concrete, every
// verdict passing.

#include "design/steel/catalogo_perfiles.h"
#include "design/ui/ktx_dima.h"
#include "design/ui/ktx_dimensionado.h"
#include "design/ui/ktx_dimh.h"
#include "frame/data/ktx_esquemas.h"
#include "frame/data/tests/filas.h"
#include "frame/lang/lineas.h"
#include "frame/lang/texto_generado.h"
#include "frame/ui/tests/programa_prueba.h"
#include "testdata/support/files.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ktx::TablaKtx;

struct KtxInstalado {
    using Programa = ktx::ProgramaKtxConDimensionado;
    static constexpr const char* Ejemplo = "PORTICO.KTX";
    static std::string IniciaContexto(const std::string& dir, const std::vector<std::string>& argumentos)
    {
        return ktx::IniciaProgramaKtx(dir, argumentos);
    }
    static const auto& Esquemas() { return ktx::EsquemasKtx(); }
};

class EjemploKtx : public prueba::ProgramaEn<KtxInstalado> {
protected:
    std::vector<frame::Fila> Registros(TablaKtx t) { return datatest::Filas(programa->Datos().Tabla(t)); }

    void ExpectHormigonVerificado(std::vector<int> barras)
    {
        const std::vector<frame::Fila> dimh = Registros(TablaKtx::DIMH);
        std::vector<int> vistas;
        for (const frame::Fila& f : dimh) {
            vistas.push_back(f.Ent("desc"));
            EXPECT_EQ(f.Ent("veri"), 1) << f.Ent("desc");
        }
        EXPECT_EQ(vistas, barras);
    }

    // The example with its beam in steel: a steel of 2400 kg/cm2, the beam's section an IPE to be
    // chosen (its first F and J for the calculation), the steel check by DIN with load case H for
    // the first hypothesis and Hz for the two with wind.
    void VigaDeAcero()
    {
        const frame::TextoLineas ejemplo(testsupport::readFile((proyectos / "PORTICO.KTX").string()));
        std::vector<std::string> lineas;
        for (std::size_t i = 0; i < ejemplo.NumLineas(); ++i) {
            const std::string l = ejemplo.Linea(i);
            if (l == "2    R    20   50")
                lineas.push_back("2    45   2500   2   0     // IPE a elegir");
            else
                lineas.push_back(l);
            if (l.rfind("1    210,000", 0) == 0)
                lineas.push_back("2    2,100,000    0.000012    A    2400");
            if (l == "1    3    1" && lineas.size() > 2 && lineas[lineas.size() - 3] == "Asigna.M")
                lineas.push_back("2    2");
        }
        for (const char* l : {"", "Hipotesis.A", "1    1    2    2"})
            lineas.push_back(l);
        frame::EscribeTexto((proyectos / "PORTICO.KTX").string(), lineas);
    }
};

TEST_F(EjemploKtx, TheProgramFolderGetsTheProfileTableAndThePortalIsDesignedInConcrete)
{
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ACEROKTX.DBF"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ACEROGN.NDX"));
    Muestra();
    Calcula();
    Principal().DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr) << Ultimo();
    EXPECT_EQ(frame::EstadoProyecto, 20);
    ExpectHormigonVerificado({1, 2, 3});
    EXPECT_EQ(programa->Datos().Tabla(TablaKtx::ACE).NumRegistros(),
        static_cast<int>(frame::CatalogoPerfiles().size()));
}

TEST_F(EjemploKtx, WithASteelBeamBothDesignsPass)
{
    VigaDeAcero();
    Muestra();
    Calcula();
    ktx::TFMain& m = Principal();
    m.ADimA->trigger();
    ASSERT_NE(ktx::FDimA, nullptr) << Ultimo();
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(frame::EstadoProyecto, 100);
    const std::vector<frame::Fila> dima = Registros(TablaKtx::DIMA);
    ASSERT_EQ(dima.size(), 1u);
    const frame::Fila& viga = dima.front();
    EXPECT_EQ(viga.Ent("desc"), 2);
    EXPECT_EQ(viga.Ent("sg"), frame::GrupoIPE);
    EXPECT_GT(viga.Ent("sc"), 0);
    EXPECT_EQ(viga.Txt("cperf").rfind("IPE ", 0), 0u) << viga.Txt("cperf");
    EXPECT_TRUE(viga.Log("vec"));
    EXPECT_TRUE(viga.Log("vef"));
    EXPECT_GT(viga.Num("csmin"), 1);
    ktx::FDimA->IniciaVista();
    ktx::FDimA->MuestraActual();
    EXPECT_FALSE(ktx::FDimA->LErr->isVisibleTo(ktx::FDimA));
    for (const frame::Veredicto& v : ktx::FDimA->Veredictos)
        EXPECT_TRUE(v.si->isVisibleTo(ktx::FDimA)) << v.campo;
    EXPECT_EQ(ktx::FDimA->DBText1->text().toStdString(), viga.Txt("cperf"));

    m.DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr) << Ultimo();
    EXPECT_EQ(frame::EstadoProyecto, 120);
    ExpectHormigonVerificado({1, 3});
}

} // namespace
