// The records of the model's nodes, bars and restrictions, one row serving every entry: each record
// must be the one a fresh row would give for its entry alone, nothing left over from the entry
// before. The oracle builds every record anew, field by field by name.

#include "truss/data/zmx_esquemas.h"
#include "truss/data/zmx_transferencias.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using zmx::TablaZmx;

constexpr int kBarras = 4;

// Four bars between five nodes whose every field changes from one bar to the next: flags that go
// on and off, buckling lengths, materials and sections; forces of slot s of bar b are 100 b + s
// when `conResultados`.
std::unique_ptr<zmx::TKantra> Barras(int hipotesis, bool conResultados)
{
    auto m = std::make_unique<zmx::TKantra>();
    m->NumNodos = 5;
    for (int i = 1; i <= 5; ++i)
        m->NodoNro[i] = static_cast<std::uint16_t>(10 * i + 3);
    m->NumBarras = kBarras;
    for (int b = 1; b <= kBarras; ++b) {
        m->BarraNro[b] = static_cast<std::uint16_t>(7 * b);
        m->BarraI[b] = static_cast<std::uint16_t>(b);
        m->BarraJ[b] = static_cast<std::uint16_t>(b + 1);
        m->BarraMat[b] = b % 2 + 1;
        m->BarraSec[b] = kBarras - b + 1;
        m->BarraDimr[b] = b % 2 == 1 ? 0.75f * b : 0.0f;
        m->BarraDiml[b] = b % 2 == 0 ? 1 : 0;
    }
    m->NumHipotesis = static_cast<std::uint16_t>(hipotesis);
    if (conResultados) {
        EXPECT_TRUE(m->ReservaResultados());
        for (int b = 1; b <= kBarras; ++b)
            for (int s = 1; s <= hipotesis + 2; ++s)
                m->ResBarra(s, b).N() = 100.0 * b + s;
    }
    return m;
}

std::string campoHipotesis(int h) { return h == 10 ? "hipa" : "hip" + std::to_string(h); }

// Bar b's record built on its own; its forces empty unless the model holds them.
shared::Fila Esperada(const zmx::TKantra& m, int b, bool conResultados)
{
    shared::Fila f(zmx::EsquemaZmx(TablaZmx::BAR));
    f.Pon("barr", b).Pon("desc", int(m.BarraNro[b])).Pon("nodi", int(m.BarraI[b])).Pon("nodj", int(m.BarraJ[b]));
    f.Pon("mate", int(m.BarraMat[b])).Pon("secc", int(m.BarraSec[b]));
    f.Pon("desi", int(m.NodoNro[m.BarraI[b]])).Pon("desj", int(m.NodoNro[m.BarraJ[b]]));
    f.Pon("dimr", double(m.BarraDimr[b])).Pon("diml", m.BarraDiml[b] != 0);
    const int n = m.NumHipotesis;
    for (const char* envolvente : {"hipc", "hipt"})
        f.PonVacio(envolvente);
    for (int h = 1; h <= 10; ++h)
        f.PonVacio(campoHipotesis(h));
    if (!conResultados)
        return f;
    f.Pon("hipc", m.ResBarra(n + 1, b).N()).Pon("hipt", m.ResBarra(n + 2, b).N());
    for (int h = 1; h <= n; ++h)
        f.Pon(campoHipotesis(h), m.ResBarra(h, b).N());
    return f;
}

std::vector<std::vector<shared::Valor>> Valores(const std::vector<shared::Fila>& filas)
{
    std::vector<std::vector<shared::Valor>> v;
    for (const shared::Fila& f : filas) {
        v.emplace_back();
        for (std::size_t i = 0; i < f.Tamano(); ++i)
            v.back().push_back(f.En(i));
    }
    return v;
}

struct Caso {
    const char* nombre;
    void (*filas)(const zmx::TKantra&, const shared::VisitaFila&);
    int hipotesis;
    bool conResultados;
    // Whether the records carry the forces the model holds.
    bool conEsfuerzos;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class FilasBarras : public ::testing::TestWithParam<Caso> {};

TEST_P(FilasBarras, EveryRecordIsTheOneItsBarGivesAlone)
{
    const Caso& c = GetParam();
    auto m = Barras(c.hipotesis, c.conResultados);
    std::vector<shared::Fila> escritas;
    c.filas(*m, [&](const shared::Fila& f) { escritas.push_back(f); });
    std::vector<shared::Fila> esperadas;
    for (int b = 1; b <= kBarras; ++b)
        esperadas.push_back(Esperada(*m, b, c.conResultados && c.conEsfuerzos));
    EXPECT_EQ(Valores(escritas), Valores(esperadas));
}

INSTANTIATE_TEST_SUITE_P(Zmx, FilasBarras,
    ::testing::Values(Caso{"copia", zmx::FilasBarras, 3, true, false},
        Caso{"copia_sin_resultados", zmx::FilasBarras, 3, false, false},
        Caso{"resultados_una_hipotesis", zmx::FilasBarrasConEsfuerzos, 1, true, true},
        Caso{"resultados_cuatro_hipotesis", zmx::FilasBarrasConEsfuerzos, 4, true, true},
        Caso{"resultados_diez_hipotesis", zmx::FilasBarrasConEsfuerzos, 10, true, true},
        Caso{"resultados_sin_reservar", zmx::FilasBarrasConEsfuerzos, 2, false, true}),
    [](const ::testing::TestParamInfo<Caso>& info) { return std::string(info.param.nombre); });

// A bar added after the forces were reserved has none to take: the bars before it are written with
// theirs, and its record is refused rather than written with forces it does not have.
TEST(FilasBarrasZmx, ABarBeyondThoseTheForcesWereReservedForIsRefusedAfterTheOthers)
{
    auto m = Barras(3, true);
    m->NumBarras = kBarras + 1;
    m->BarraNro[kBarras + 1] = 99;
    m->BarraI[kBarras + 1] = 1;
    m->BarraJ[kBarras + 1] = 5;
    std::vector<shared::Fila> escritas;
    EXPECT_THROW(zmx::FilasBarrasConEsfuerzos(*m, [&](const shared::Fila& f) { escritas.push_back(f); }),
        std::out_of_range);
    std::vector<shared::Fila> esperadas;
    for (int b = 1; b <= kBarras; ++b)
        esperadas.push_back(Esperada(*m, b, true));
    EXPECT_EQ(Valores(escritas), Valores(esperadas));
}

// Three nodes and three restrictions on them whose every value changes from one to the next.
std::unique_ptr<zmx::TKantra> NodosYApoyos()
{
    auto m = std::make_unique<zmx::TKantra>();
    m->NumNodos = 3;
    for (int i = 1; i <= 3; ++i) {
        m->NodoNro[i] = static_cast<std::uint16_t>(100 + 11 * i);
        m->NodoX[i] = 1.5f * i;
        m->NodoY[i] = -0.25f * i;
        m->NodoZ[i] = 4.0f - i;
    }
    m->NumApoyos = 3;
    const std::array<int, 3> codigos{7, 2, 5};
    for (int r = 1; r <= 3; ++r) {
        m->ApoyoNodo[r] = static_cast<std::uint16_t>(4 - r);
        m->ApoyoCod[r] = codigos[static_cast<std::size_t>(r - 1)];
        m->Cedimientos.CX[r] = 0.125f * r;
        m->Cedimientos.CY[r] = -0.5f * r;
        m->Cedimientos.CZ[r] = 0.0625f * r;
        m->Resortes.KX[r] = 100.0f * r;
        m->Resortes.KY[r] = 20.0f * r;
        m->Resortes.KZ[r] = 3.0f * r;
    }
    return m;
}

TEST(FilasModeloZmx, EveryNodeRecordIsTheOneItsNodeGivesAlone)
{
    auto m = NodosYApoyos();
    std::vector<shared::Fila> escritas;
    zmx::FilasNodos(*m, [&](const shared::Fila& f) { escritas.push_back(f); });
    std::vector<shared::Fila> esperadas;
    for (int i = 1; i <= m->NumNodos; ++i) {
        shared::Fila f(zmx::EsquemaZmx(TablaZmx::NOD));
        f.Pon("nodo", i).Pon("desc", int(m->NodoNro[i])).Pon("corx", double(m->NodoX[i]));
        f.Pon("cory", double(m->NodoY[i])).Pon("corz", double(m->NodoZ[i]));
        esperadas.push_back(f);
    }
    EXPECT_EQ(Valores(escritas), Valores(esperadas));
}

TEST(FilasModeloZmx, EveryRestrictionRecordIsTheOneItsRestrictionGivesAlone)
{
    auto m = NodosYApoyos();
    std::vector<shared::Fila> escritas;
    zmx::FilasApoyos(*m, [&](const shared::Fila& f) { escritas.push_back(f); });
    std::vector<shared::Fila> esperadas;
    for (int r = 1; r <= m->NumApoyos; ++r) {
        shared::Fila f(zmx::EsquemaZmx(TablaZmx::APO));
        const int cod = m->ApoyoCod[r];
        f.Pon("apoy", r).Pon("desc", int(m->NodoNro[m->ApoyoNodo[r]]));
        f.Pon("resx", (cod & 4) != 0).Pon("resy", (cod & 2) != 0).Pon("resz", (cod & 1) != 0);
        f.Pon("cedx", double(m->Cedimientos.CX[r])).Pon("cedy", double(m->Cedimientos.CY[r]));
        f.Pon("cedz", double(m->Cedimientos.CZ[r])).Pon("elax", double(m->Resortes.KX[r]));
        f.Pon("elay", double(m->Resortes.KY[r])).Pon("elaz", double(m->Resortes.KZ[r]));
        esperadas.push_back(f);
    }
    EXPECT_EQ(Valores(escritas), Valores(esperadas));
}

} // namespace
