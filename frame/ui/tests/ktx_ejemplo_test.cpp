// KTX as installed: started as its main() starts it in an empty program folder, it writes the
// profile table it ships; the example portal, a concrete beam and left column and a steel right
// column whose IPE the design chooses, is designed in concrete and in steel from the main window,
// every verdict passing; so it is with its beam turned into a steel profile too.

#include "design/steel/catalogo_perfiles.h"
#include "desktop/tests/programa_prueba.h"
#include "frame/ui/ktx_dima.h"
#include "frame/ui/ktx_dimensionado.h"
#include "frame/ui/ktx_dimh.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/tests/filas.h"
#include "structure/lang/lineas.h"
#include "structure/lang/texto_generado.h"
#include "testdata/support/files.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>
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
    std::vector<shared::Fila> Registros(TablaKtx t) { return datatest::Filas(programa->Datos().Tabla(t)); }

    void ExpectHormigonVerificado(std::vector<int> barras)
    {
        const std::vector<shared::Fila> dimh = Registros(TablaKtx::DIMH);
        std::vector<int> vistas;
        for (const shared::Fila& f : dimh) {
            vistas.push_back(f.Ent("desc"));
            EXPECT_EQ(f.Ent("veri"), 1) << f.Ent("desc");
        }
        EXPECT_EQ(vistas, barras);
    }

    // The example with its beam in steel too, an IPE to be chosen (its first F and J for the
    // calculation), of the example's steel.
    void VigaDeAcero()
    {
        const shared::TextoLineas ejemplo(testsupport::readFile((proyectos / "PORTICO.KTX").string()));
        std::vector<std::string> lineas;
        for (std::size_t i = 0; i < ejemplo.NumLineas(); ++i) {
            const std::string l = ejemplo.Linea(i);
            lineas.push_back(l == "2    R    20   50" ? "2    45   2500   2   0     // IPE a elegir" : l);
            if (l == "3    2")
                lineas.push_back("2    2");
        }
        shared::EscribeTexto((proyectos / "PORTICO.KTX").string(), lineas);
    }

    // The steel window open on its first bar shows every verdict passing and the bar's profile.
    void ExpectVentanaAceroVerificada(const shared::Fila& primera)
    {
        ktx::FDimA->IniciaVista();
        ktx::FDimA->MuestraActual();
        EXPECT_FALSE(ktx::FDimA->LErr->isVisibleTo(ktx::FDimA));
        for (const shared::Veredicto& v : ktx::FDimA->Veredictos) {
            EXPECT_TRUE(v.si->isVisibleTo(ktx::FDimA)) << v.campo;
            EXPECT_FALSE(v.no->isVisibleTo(ktx::FDimA)) << v.campo;
        }
        EXPECT_EQ(ktx::FDimA->DBText1->text().toStdString(), primera.Txt("cperf"));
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
    EXPECT_EQ(shared::EstadoProyecto, 20);
    ExpectHormigonVerificado({1, 2});
    EXPECT_EQ(programa->Datos().Tabla(TablaKtx::ACE).NumRegistros(),
        static_cast<int>(shared::CatalogoPerfiles().size()));
}

// The check of the omega rule set by hand, for a column of published section values under the
// example's governing case: buckling about the weak axis over the whole 4 m, omega read between
// the tabulated slendernesses 130, 140 and 150 (2.85, 3.31, 3.80), load case Hz (24000 / 1.5).
struct IpeDeTabla {
    double area, modulo, radioMenor; // cm2, cm3, cm
};

// The published values of the two IPE about the choice.
constexpr IpeDeTabla kIpe240{39.1, 324, 2.69}, kIpe270{45.9, 429, 3.02};

struct ComprobacionAMano {
    double lambda, omega, tension, cs;
};

ComprobacionAMano ComprobacionHz(const IpeDeTabla& p, double N, double M)
{
    ComprobacionAMano c{};
    c.lambda = 400 / p.radioMenor;
    const double tabla[] = {2.85, 3.31, 3.80};
    const int k = static_cast<int>(c.lambda / 10) - 13;
    c.omega = tabla[k] + (c.lambda - 10 * (k + 13)) / 10 * (tabla[k + 1] - tabla[k]);
    c.tension = c.omega * std::fabs(N) / (p.area * 1e-4) + std::fabs(M) / (p.modulo * 1e-6);
    c.cs = 16000 / c.tension;
    return c;
}

// The head of the right column in hypothesis 2 (gravity and wind), from a stiffness solution of
// the portal worked apart from the program: 6.5267 t of compression and 4.1359 tm. Its other
// stations and the other hypotheses ask less (hypothesis 1, load case H: 6 t and 2.3565 tm).
constexpr double kNCabeza = -6.5267, kMCabeza = 4.1359;

TEST_F(EjemploKtx, TheSteelColumnGetsTheLightestAdequateIpeAndTheConcreteBarsPass)
{
    Muestra();
    Calcula();
    ktx::TFMain& m = Principal();
    m.ADimA->trigger();
    ASSERT_NE(ktx::FDimA, nullptr) << Ultimo();
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 100);
    const std::vector<shared::Fila> dima = Registros(TablaKtx::DIMA);
    ASSERT_EQ(dima.size(), 1u);
    const shared::Fila& columna = dima.front();
    EXPECT_EQ(columna.Ent("desc"), 3);
    EXPECT_EQ(columna.Ent("sg"), shared::GrupoIPE);
    EXPECT_EQ(columna.Txt("cperf"), "IPE 270");
    EXPECT_DOUBLE_EQ(columna.Num("l"), 4);
    EXPECT_DOUBLE_EQ(columna.Num("l2"), 4);
    // The lightest adequate: by hand, the IPE 240 before it is overstressed.
    EXPECT_LT(ComprobacionHz(kIpe240, kNCabeza, kMCabeza).cs, 0.85);
    // The governing case and the check as worked by hand with the published IPE 270, to the 1 %
    // its properties computed from the dimensions may differ by.
    EXPECT_EQ(columna.Ent("hc"), 2);
    EXPECT_NEAR(columna.Num("nc"), kNCabeza, 1e-3);
    EXPECT_NEAR(std::fabs(columna.Num("mc")), kMCabeza, 1e-3);
    const ComprobacionAMano mano = ComprobacionHz(kIpe270, kNCabeza, kMCabeza);
    EXPECT_NEAR(columna.Num("lr"), mano.lambda, 0.01 * mano.lambda);
    EXPECT_NEAR(columna.Num("klr"), mano.omega, 0.01 * mano.omega);
    EXPECT_NEAR(columna.Num("smc"), -mano.tension, 0.01 * mano.tension);
    EXPECT_DOUBLE_EQ(columna.Num("sac"), -16000);
    EXPECT_NEAR(columna.Num("csmin"), mano.cs, 0.01 * mano.cs);
    EXPECT_TRUE(columna.Log("vec"));
    EXPECT_TRUE(columna.Log("vef"));
    ExpectVentanaAceroVerificada(columna);

    m.DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 120);
    ExpectHormigonVerificado({1, 2});
}

TEST_F(EjemploKtx, WithTheBeamInSteelTooBothDesignsPass)
{
    VigaDeAcero();
    Muestra();
    Calcula();
    ktx::TFMain& m = Principal();
    m.ADimA->trigger();
    ASSERT_NE(ktx::FDimA, nullptr) << Ultimo();
    EXPECT_TRUE(mensajes.mostrados.empty()) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 100);
    const std::vector<shared::Fila> dima = Registros(TablaKtx::DIMA);
    ASSERT_EQ(dima.size(), 2u);
    std::vector<int> barras;
    for (const shared::Fila& f : dima) {
        barras.push_back(f.Ent("desc"));
        EXPECT_EQ(f.Ent("sg"), shared::GrupoIPE) << f.Ent("desc");
        EXPECT_GT(f.Ent("sc"), 0) << f.Ent("desc");
        EXPECT_EQ(f.Txt("cperf").rfind("IPE ", 0), 0u) << f.Txt("cperf");
        EXPECT_TRUE(f.Log("vec")) << f.Ent("desc");
        EXPECT_TRUE(f.Log("vef")) << f.Ent("desc");
        EXPECT_GT(f.Num("csmin"), 1) << f.Ent("desc");
    }
    EXPECT_EQ(barras, (std::vector<int>{2, 3}));
    ExpectVentanaAceroVerificada(dima.front());

    m.DiHor->trigger();
    ASSERT_NE(ktx::FDimH, nullptr) << Ultimo();
    EXPECT_EQ(shared::EstadoProyecto, 120);
    ExpectHormigonVerificado({1});
}

} // namespace
