/*
 * Google Test checks of how a frame model with its results turns into table records and back, and
 * of the small key, label and load calculations around that. The fixture builds one model in `m`;
 * a test draws its records with `filas` and either looks at their fields or hands them to a
 * `LectorModelo` that fills a second model. The reader is fed one kind of table at a time, after
 * the matching `Inicia...` call, and `Termina` closes the reading. Further tests spoil single
 * records, or change the order in which they arrive, and expect `TablasContradictorias` with a
 * given message. The tests without the fixture need no results at all.
 */
#include "frame/data/ktx_transferencias.h"
#include "structure/data/esquemas_portico.h"
#include "structure/data/tests/apoyos_prueba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using shared::Fila;
using ktx::TKantra;

// A model of three nodes, two bars, two supports and two hypotheses, with results filled in by a
// pattern that gives every value its own number.
class ModeloPrueba : public ::testing::Test {
protected:
    // Rebuilt by `SetUp` before each test of the fixture, so a test may change it without touching
    // the others.
    TKantra m;

    // Order matters here: bars and supports name nodes by number, so nodes go in first, and the
    // result blocks are reserved last because their size follows from the counts of nodes, bars,
    // supports and hypotheses. The `ASSERT_EQ` on `Error.flag` stops the test before it works on a
    // half-built model.
    void SetUp() override
    {
        m.AgregaNodo(1, 0, 0, 0);
        // Node numbers 1, 7 and 12000 differ from positions 1, 2 and 3 after the first, so a
        // mix-up of number and position shows in the tests: node 12000 is entry 3, and bar 15000
        // is entry 2.
        m.AgregaNodo(7, 0, 3.5, 1);
        m.AgregaNodo(12000, 4.25, 3.5, 0);
        m.AgregaBarra(1, 1, 7, 0, 1, 0);
        m.AgregaBarra(15000, 7, 12000, 1, 1, 0.7);
        m.AgregaRestriccion(1, 1, 1, 1, 0.001, 0, 0, 0, 0, 0);
        // This support restrains x and y and has a spring of 250 on the rotation, which comes out
        // as `elag` in its record and as `Resortes.KG[2]` in the model read back.
        m.AgregaRestriccion(12000, 1, 1, 0, 0, 0, 0, 0, 0, 250);
        m.AgregaMaterial('H', 1, 2.1e6, 1e-5, 1400, 42000, 1, 1);
        m.AgregaSeccion('R', 0, 1, 0.06, 4.5e-4, 0.2, 0.3, 0, 0, 0, 0);
        m.AsignaSeccion(1, 15000, 1);
        m.AsignaMaterial(1, 15000, 1);
        m.AgregaHipotesis(1, {1, 0, 0, 0, 0, 0, 0, 0, 0});
        // The nine factors belong to load states 1 to 9 in order, so `FactorHip[2][3]` is 0.9.
        // State 2 is left at 0 on purpose for the load test below, where it must yield no record.
        m.AgregaHipotesis(2, {1.5, 0, 0.9, 0, 0, 0, 0, 0, 0});
        m.AgregaSismo(2, 0.3, 1.1, 1.2, 1.3, 1.4);
        // The list is filled directly and counts from 1, so `Num` has to agree with the last entry
        // written. Each entry gives bar position, load state and load number: the first puts load
        // 5 on bar 2 in state 1.
        m.CargasBarra.Num = 3;
        m.CargasBarra.Item[1] = {2, 1, 5};
        m.CargasBarra.Item[2] = {1, 2, 300};
        m.CargasBarra.Item[3] = {1, 3, 6};
        m.EstadoActual = 3;
        m.MaxIteraciones = 25;
        m.FactorHipAcero[2] = 1.33f;
        m.ParAcero.TAUB = 1.25;
        ASSERT_EQ(m.Error.flag, 0);
        ASSERT_TRUE(m.ReservaResultados());
        // Two hypotheses take four slots: 1 and 2 for themselves, 3 and 4 for the lower and upper
        // envelope. The loops fill all four, as the records cover the envelopes too.
        for (int s = 1; s <= 4; ++s) {
            for (int i = 1; i <= 3; ++i)
                for (int k = 0; k < 3; ++k)
                    m.ResNodo(s, i).values[static_cast<std::size_t>(k)] = valor(s, i, k);
            // Each bar holds five groups of eleven stations. The third argument, `g * 100 + st`,
            // keeps them apart: group 3, station 11 gives 311, and no other group can reach that
            // number.
            for (int b = 1; b <= 2; ++b)
                for (int g = 1; g <= 5; ++g)
                    for (int st = 1; st <= 11; ++st)
                        m.ResBarra(s, b).at(g, st) = valor(s, b, g * 100 + st);
            for (int r = 1; r <= 2; ++r) {
                m.Reacciones.RX(s, r) = valor(s, r, 1);
                m.Reacciones.RY(s, r) = -12345.5 * s;
                m.Reacciones.RM(s, r) = valor(s, r, 3);
            }
        }
    }

    // Values with at most 6 decimals, so that they pass their fields unchanged.
    static double valor(int s, int i, int k) { return (s * 1000 + i * 37 + k) * (k % 2 ? -0.015625 : 0.5); }

    // `f` is one of the `Filas...` functions, which hands its records one by one to a callback.
    // They are kept in the order of arrival, and the tests below rely on that order when they
    // index the vector.
    template <class F>
    static std::vector<Fila> filas(F f, const TKantra& m)
    {
        std::vector<Fila> v;
        f(m, [&](const Fila& fila) { v.push_back(fila); });
        return v;
    }
};

TEST_F(ModeloPrueba, NodeBarAndSupportRecords)
{
    auto nod = filas(ktx::FilasNodos, m);
    ASSERT_EQ(nod.size(), 3u);
    // `nodo` is the position in the model and `desc` the number the node was added with. The same
    // pair of ideas returns for bars, where `desi` is 7 and `nodi` is 2 for one and the same node.
    EXPECT_EQ(nod[2].Ent("nodo"), 3);
    EXPECT_EQ(nod[2].Ent("desc"), 12000);
    EXPECT_DOUBLE_EQ(nod[2].Num("corx"), 4.25);
    EXPECT_TRUE(nod[1].Log("rele"));
    EXPECT_FALSE(nod[0].Log("rele"));

    auto bar = filas(ktx::FilasBarras, m);
    ASSERT_EQ(bar.size(), 2u);
    // Release code 1 (hinge at j) and 3 (both ends).
    EXPECT_FALSE(bar[0].Log("reli"));
    // `AgregaBarra(1, 1, 7, 0, 1, 0)` passes 0 for end i and 1 for end j, hence code 1; bar 15000
    // passes 1 and 1, hence code 3. So end j weighs 1 and end i weighs 2.
    EXPECT_TRUE(bar[0].Log("relj"));
    EXPECT_TRUE(bar[1].Log("reli"));
    EXPECT_TRUE(bar[1].Log("relj"));
    EXPECT_EQ(bar[1].Ent("desc"), 15000);
    EXPECT_EQ(bar[1].Ent("desi"), 7);
    EXPECT_EQ(bar[1].Ent("desj"), 12000);
    EXPECT_EQ(bar[1].Ent("nodi"), 2);
    EXPECT_FALSE(bar[1].Log("diml"));

    auto apo = filas(ktx::FilasApoyos, m);
    ASSERT_EQ(apo.size(), 2u);
    EXPECT_EQ(apo[1].Ent("desc"), 12000);
    // The spring in Y replaces that restraint: code 4 + 0 + 0.
    EXPECT_TRUE(apo[1].Log("resx"));
    EXPECT_TRUE(apo[1].Log("resy"));
    EXPECT_FALSE(apo[1].Log("resg"));
    EXPECT_DOUBLE_EQ(apo[1].Num("elag"), 250);
    EXPECT_NEAR(apo[0].Num("cedx"), 0.001, 1e-9);

    auto bace = filas(ktx::FilasAsignaciones, m);
    ASSERT_EQ(bace.size(), 3u);
    EXPECT_EQ(bace[0].Ent("desc"), 15000);
    EXPECT_EQ(bace[1].Ent("carg"), 300);
    EXPECT_EQ(bace[1].Ent("esta"), 2);
}

// Fixes the sequence of the result tables, entry after entry and slot after slot within each
// entry. With four slots, node 2 in slot 2 is record 4 * (2 - 1) + (2 - 1) = 5, and support 2 in
// slot 4 is record 4 + 3 = 7.
TEST_F(ModeloPrueba, ResultRecordsInTheirOrder)
{
    auto den = filas(ktx::FilasDen, m);
    ASSERT_EQ(den.size(), 3u * 4u);
    EXPECT_EQ(den[5].Ent("nodo"), 2);
    EXPECT_EQ(den[5].Ent("hipo"), 2);
    EXPECT_DOUBLE_EQ(den[5].Num("defg"), valor(2, 2, 2));

    auto sbn = filas(ktx::FilasSbn, m);
    ASSERT_EQ(sbn.size(), 2u * 4u * 5u);
    const char* banderas[] = {"mome", "cort", "norm", "elas", "giro"};
    // The records of a bar follow the order of the flags, not that of the groups in memory: the
    // fourth record is `elas`, taken from group 5, and the fifth is `giro`, taken from group 4.
    // Swapping these two here would compare the wrong values.
    const int grupos[] = {1, 2, 3, 5, 4};
    for (int k = 0; k < 5; ++k) {
        const Fila& f = sbn[static_cast<std::size_t>(5 + k)]; // bar 1, slot 2
        EXPECT_EQ(f.Ent("barr"), 1);
        EXPECT_EQ(f.Ent("hipo"), 2);
        // `b == banderas[k]` compares pointers, which works because both come from the same array.
        // It demands that exactly one of the five flags is set in each record.
        for (const char* b : banderas)
            EXPECT_EQ(f.Log(b), b == banderas[k]) << k << b;
        EXPECT_FALSE(f.Log("flec"));
        EXPECT_DOUBLE_EQ(f.Num("pt01"), valor(2, 1, grupos[k] * 100 + 1));
        EXPECT_DOUBLE_EQ(f.Num("pt11"), valor(2, 1, grupos[k] * 100 + 11));
    }

    auto apor = filas(ktx::FilasApor, m);
    ASSERT_EQ(apor.size(), 2u * 4u);
    EXPECT_EQ(apor[7].Ent("apoy"), 2);
    EXPECT_EQ(apor[7].Ent("hipo"), 4);
    EXPECT_DOUBLE_EQ(apor[7].Num("reay"), -12345.5 * 4);
}

// Carries every table of the fixture's model through records into an empty model. The state record
// is read first: results are read before the hypotheses here, so the number of slots must already
// be known when `IniciaResultados` reserves the blocks. That call also comes after nodes, bars and
// supports, whose counts it needs.
TEST_F(ModeloPrueba, ModelAndResultsReadBackEqual)
{
    TKantra r;
    ktx::LectorModelo lector(r);
    Fila estado = ktx::FilaEstado(m, 10);
    EXPECT_EQ(ktx::LeeFilaEstado(r, estado), 10);
    lector.IniciaNodos();
    for (const Fila& f : filas(ktx::FilasNodos, m))
        lector.Nodo(f);
    lector.IniciaBarras();
    for (const Fila& f : filas(ktx::FilasBarras, m))
        lector.Barra(f);
    lector.IniciaApoyos();
    for (const Fila& f : filas(ktx::FilasApoyos, m))
        lector.Apoyo(f);
    lector.IniciaMateriales();
    for (const Fila& f : filas(ktx::FilasMateriales, m))
        lector.Material(f);
    lector.IniciaSecciones();
    for (const Fila& f : filas(ktx::FilasSecciones, m))
        lector.Seccion(f);
    lector.IniciaAsignaciones();
    for (const Fila& f : filas(ktx::FilasAsignaciones, m))
        lector.Asignacion(f);
    ASSERT_TRUE(lector.IniciaResultados());
    for (const Fila& f : filas(ktx::FilasDen, m))
        lector.Den(f);
    for (const Fila& f : filas(ktx::FilasSbn, m))
        lector.Sbn(f);
    for (const Fila& f : filas(ktx::FilasApor, m))
        lector.Apor(f);
    lector.IniciaHipotesis();
    for (const Fila& f : filas(ktx::FilasHipotesis, m))
        lector.Hipotesis(f);
    // The tables of a model agree with each other.
    lector.Termina();
    // They keep every group of the bar results.
    EXPECT_EQ(r.GruposSinResultados, 0u);

    EXPECT_EQ(r.NumNodos, 3);
    EXPECT_EQ(r.NodoNro[3], 12000);
    EXPECT_EQ(r.NodoArt[2], 1);
    EXPECT_EQ(r.NumBarras, 2);
    EXPECT_EQ(r.BarraRel[1], 1);
    EXPECT_EQ(r.BarraRel[2], 3);
    EXPECT_EQ(r.BarraNro[2], 15000);
    EXPECT_FLOAT_EQ(r.BarraDimr[2], 0.7f);
    EXPECT_EQ(r.NumApoyos, 2);
    EXPECT_EQ(r.ApoyoNodo[2], 3);
    EXPECT_EQ(r.ApoyoCod[2], m.ApoyoCod[2]);
    EXPECT_FLOAT_EQ(r.Resortes.KG[2], 250);
    EXPECT_EQ(r.Materiales.Mat[1].Filo, 1);
    EXPECT_EQ(r.Materiales.Mat[1].Tipo, 'H');
    EXPECT_FLOAT_EQ(r.Materiales.Mat[1].SFl, 1400);
    EXPECT_EQ(r.Secciones.Sec[1].Tipo, 'R');
    EXPECT_FLOAT_EQ(r.Secciones.Sec[1].J, 4.5e-4f);
    EXPECT_EQ(r.CargasBarra.Num, 3);
    EXPECT_EQ(r.CargasBarra.Item[2].Carga, 300);
    EXPECT_EQ(r.NumHipotesis, 2);
    EXPECT_FLOAT_EQ(r.FactorHip[2][3], 0.9f);
    EXPECT_EQ(r.Sismo.Flag[2], 1);
    EXPECT_FLOAT_EQ(r.Sismo.Q_V[2], 1.4f);
    EXPECT_FLOAT_EQ(r.Sismo.Z, 0.3f);
    EXPECT_EQ(r.EstadoActual, 3);
    EXPECT_EQ(r.MaxIteraciones, 25);
    EXPECT_FLOAT_EQ(r.FactorHipAcero[2], 1.33f);
    EXPECT_DOUBLE_EQ(r.ParAcero.TAUB, 1.25);
    for (int s = 1; s <= 4; ++s) {
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(r.ResNodo(s, i).values, m.ResNodo(s, i).values);
        // Every group, the rotations included.
        for (int b = 1; b <= 2; ++b)
            EXPECT_EQ(r.ResBarra(s, b).values, m.ResBarra(s, b).values);
        for (int a = 1; a <= 2; ++a) {
            EXPECT_EQ(r.Reacciones.RX(s, a), m.Reacciones.RX(s, a));
            EXPECT_EQ(r.Reacciones.RY(s, a), m.Reacciones.RY(s, a));
            EXPECT_EQ(r.Reacciones.RM(s, a), m.Reacciones.RM(s, a));
        }
    }
}

// The rotations of an older release's archive (which kept none), or kept for some bars only, hold
// zeros that no calculation gave: the model read back is told that group holds no results, and
// only that one. A calculation that reserves the blocks again has every group.
TEST_F(ModeloPrueba, AGroupTheTablesDoNotKeepWholeHoldsNoResults)
{
    struct Caso {
        const char* que;
        std::function<bool(const Fila&)> guarda; // the SBN records the tables keep
        // One bit for each group, at the position of the group's number; 0 means that all five
        // groups hold results.
        std::uint32_t sinResultados;
    };
    // The last case matters most: bar 2 lacks its rotations while bar 1 has them, and the whole
    // group still counts as without results, since the mask has no room to tell bars apart.
    const std::vector<Caso> casos{
        {"every record", [](const Fila&) { return true; }, 0},
        {"no rotations", [](const Fila& f) { return !f.Log("giro"); }, 1u << ktx::GrupoGiro},
        {"the rotations of bar 1 only", [](const Fila& f) { return !f.Log("giro") || f.Ent("barr") == 1; },
         1u << ktx::GrupoGiro},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        TKantra r;
        ktx::LectorModelo lector(r);
        ktx::LeeFilaEstado(r, ktx::FilaEstado(m, 10));
        lector.IniciaNodos();
        for (const Fila& f : filas(ktx::FilasNodos, m))
            lector.Nodo(f);
        lector.IniciaBarras();
        for (const Fila& f : filas(ktx::FilasBarras, m))
            lector.Barra(f);
        lector.IniciaMateriales();
        for (const Fila& f : filas(ktx::FilasMateriales, m))
            lector.Material(f);
        lector.IniciaSecciones();
        for (const Fila& f : filas(ktx::FilasSecciones, m))
            lector.Seccion(f);
        ASSERT_TRUE(lector.IniciaResultados());
        for (const Fila& f : filas(ktx::FilasDen, m))
            lector.Den(f);
        // The filter drops records before the reader sees them, so the reader has to find the gap
        // by itself, and `Termina` must run before the mask is checked.
        for (const Fila& f : filas(ktx::FilasSbn, m))
            if (c.guarda(f))
                lector.Sbn(f);
        lector.IniciaHipotesis();
        for (const Fila& f : filas(ktx::FilasHipotesis, m))
            lector.Hipotesis(f);
        lector.Termina();
        EXPECT_EQ(r.GruposSinResultados, c.sinResultados);
        for (int g = 1; g <= 5; ++g)
            EXPECT_EQ(r.GrupoConResultados(g), (c.sinResultados >> g & 1u) == 0) << g;
        // Reserving again stands for a new calculation. It must clear the mask, or the rotations
        // of that calculation would stay marked as missing.
        ASSERT_TRUE(r.ReservaResultados());
        EXPECT_TRUE(r.GrupoConResultados(ktx::GrupoGiro));
    }
}

// The records of a table of results, handed to the reader in the order of `orden` by one visit, as
// a table read on several threads may hand them out.
struct EnOtroOrden {
    // Held by reference, so the vector must outlive this object. It must also hold at least one
    // record, because `Esquema` takes the schema from the first.
    const std::vector<Fila>& filas;
    std::vector<std::size_t> orden;

    const shared::EsquemaTabla& Esquema() const { return filas.front().Esquema(); }
    // The visit receives `k`, the record's place in the table, rather than its turn in the
    // reading. That number is what lets the reader tell which contradiction comes first when the
    // records arrive out of order.
    void RecorreALaVez(const std::function<shared::TablaTrabajo::VisitaALaVez()>& nuevaVisita)
    {
        const shared::TablaTrabajo::VisitaALaVez visita = nuevaVisita();
        for (std::size_t k : orden)
            visita(filas[k], static_cast<std::int64_t>(k));
    }
};

// Records that contradict each other, read in table order, backwards and shuffled: the reader
// tells the contradiction a walk in table order meets first. The records go bar after bar, slot
// after slot and group after group: record 5 * (4 * (b - 1) + s - 1) + g - 1 is bar b's group g in
// slot s.
TEST_F(ModeloPrueba, TheFirstContradictionInTableOrderIsToldInAnyOrderOfReading)
{
    const std::vector<Fila> buenas = filas(ktx::FilasSbn, m);
    ASSERT_EQ(buenas.size(), 40u);
    // Record k takes the place of bar `barr` in slot `hipo`.
    struct Lugar {
        // Place of the record in the table, counted from 0. Record 25 is bar 2, slot 2, group
        // `mome`, as 25 = 5 * (4 * 1 + 1) + 0; moved to bar 1, slot 1 it repeats record 0.
        std::size_t k;
        int barr, hipo;
    };
    struct Caso {
        std::vector<Lugar> lugares;
        std::vector<std::size_t> sinBarra, sinGrupo, dosGrupos;
        std::string motivo;
    };
    // The accents are written as single bytes in hexadecimal. Such an escape swallows every
    // hexadecimal digit after it, so the letter that follows must not be one of a to f unless the
    // literal is split.
    const std::string dosVeces11 = "los resultados de la barra 1 en la hip\xF3tesis 1 est\xE1n dos veces";
    const std::string dosVeces12 = "los resultados de la barra 1 en la hip\xF3tesis 2 est\xE1n dos veces";
    const std::string sinBarra = "el n\xFAmero de barra de un resultado (9) no existe";
    const std::string sinGrupo = "un resultado de la barra 1 no dice qu\xE9 guarda";
    // A repeated place counts at the later of its two records. With record 25 repeating record 0,
    // a missing bar at record 10 is told instead, though record 0 comes before it, while one at
    // record 30 is not. In the fourth case record 25 repeats slot 2 and record 35 slot 1, so slot
    // 2 is told: table order decides, not slot order. The last case has no contradiction and
    // expects an empty message.
    const std::vector<Caso> casos{
        {{{25, 1, 1}}, {}, {}, {}, dosVeces11},
        {{{25, 1, 1}, {35, 1, 2}}, {}, {}, {}, dosVeces11},
        {{{35, 1, 2}, {25, 1, 1}}, {}, {}, {}, dosVeces11},
        {{{5 + 20, 1, 2}, {35, 1, 1}}, {}, {}, {}, dosVeces12},
        {{{25, 1, 1}}, {10}, {}, {}, sinBarra},
        {{{25, 1, 1}}, {30}, {}, {}, dosVeces11},
        {{{20, 1, 1}, {25, 1, 1}}, {22}, {}, {}, dosVeces11},
        {{{25, 1, 1}}, {}, {12}, {}, sinGrupo},
        {{{25, 1, 1}}, {}, {}, {25}, dosVeces11},
        {{}, {}, {3}, {}, sinGrupo},
        {{}, {}, {}, {}, ""},
    };
    std::vector<std::size_t> adelante(buenas.size());
    std::iota(adelante.begin(), adelante.end(), std::size_t{0});
    const std::vector<std::size_t> atras(adelante.rbegin(), adelante.rend());
    std::vector<std::size_t> barajado = adelante;
    // A fixed seed repeats the same shuffle in each run, so a failure can be reproduced with the
    // same standard library.
    std::shuffle(barajado.begin(), barajado.end(), std::mt19937(1234));
    for (const Caso& c : casos) {
        // A fresh copy for each case, as the changes below would otherwise pile up from one case
        // to the next.
        std::vector<Fila> sbn = buenas;
        for (const Lugar& l : c.lugares)
            sbn[l.k].Pon("barr", l.barr).Pon("hipo", l.hipo);
        for (std::size_t k : c.sinBarra)
            sbn[k].Pon("barr", 9);
        for (std::size_t k : c.sinGrupo)
            for (const char* g : {"mome", "cort", "norm", "elas", "giro"})
                sbn[k].Pon(g, false);
        for (std::size_t k : c.dosGrupos)
            sbn[k].Pon("mome", true).Pon("cort", true);
        for (const auto& orden : {adelante, atras, barajado}) {
            // The vectors are compared by content, because the loop runs over copies of the three
            // orders and their addresses would not match.
            SCOPED_TRACE(c.motivo + (orden == atras ? ", backwards" : orden == barajado ? ", shuffled" : ""));
            TKantra r;
            // Only the counts and numbers are set, by hand, before `IniciaResultados`. Two bars
            // make bar 9 one that does not exist, and two hypotheses give the four slots the
            // records use.
            r.NumNodos = 3;
            r.NumBarras = 2;
            r.NumHipotesis = 2;
            r.BarraNro[1] = 1;
            r.BarraNro[2] = 15000;
            ktx::LectorModelo lector(r);
            ASSERT_TRUE(lector.IniciaResultados());
            EnOtroOrden tabla{sbn, orden};
            std::string dicho;
            try {
                lector.LeeSbn(tabla);
            } catch (const shared::TablasContradictorias& e) {
                dicho = e.what();
            }
            EXPECT_EQ(dicho, c.motivo);
            // Results are compared only where nothing was refused; then the order of reading must
            // leave no difference in the values.
            if (c.motivo.empty())
                for (int s = 1; s <= 4; ++s)
                    for (int b = 1; b <= 2; ++b)
                        EXPECT_EQ(r.ResBarra(s, b).values, m.ResBarra(s, b).values);
        }
    }
}

// The same for the node displacements and the reactions, whose records hold one place each: record
// 4 * (k - 1) + s - 1 is entry k in slot s.
TEST_F(ModeloPrueba, TheFirstContradictionOfNodeResultsIsToldInAnyOrderOfReading)
{
    // Record 9 of the node table is node 3 in slot 2, and record 5 of the support table is support
    // 2 in slot 2. Each is moved onto record 0. A nonexistent entry placed before it (5 or 3) is
    // told in its stead; one placed after it (10 or 7) is not.
    struct Caso {
        bool reacciones;
        std::size_t dos; // takes the place of the first record
        // As 0 stands for none, the first record cannot be the bad one in these cases.
        std::size_t mal; // holds an entry that does not exist; 0 for none
        std::string motivo;
    };
    const std::string nodoDosVeces = "los resultados del nodo 1 en la hip\xF3tesis 1 est\xE1n dos veces";
    const std::string apoyoDosVeces = "los resultados de la restricci\xF3n del nodo 1 en la hip\xF3tesis 1 est\xE1n dos veces";
    const std::vector<Caso> casos{
        {false, 9, 0, nodoDosVeces},
        {false, 9, 5, "el n\xFAmero de nodo de un resultado (9) no existe"},
        {false, 9, 10, nodoDosVeces},
        {true, 5, 0, apoyoDosVeces},
        {true, 5, 3, "el n\xFAmero de restricci\xF3n de una reacci\xF3n (9) no existe"},
        {true, 5, 7, apoyoDosVeces},
    };
    for (const Caso& c : casos) {
        std::vector<Fila> filasCaso = c.reacciones ? filas(ktx::FilasApor, m) : filas(ktx::FilasDen, m);
        const char* entrada = c.reacciones ? "apoy" : "nodo";
        filasCaso[c.dos].Pon(entrada, 1).Pon("hipo", 1);
        if (c.mal != 0)
            filasCaso[c.mal].Pon(entrada, 9);
        std::vector<std::size_t> adelante(filasCaso.size());
        std::iota(adelante.begin(), adelante.end(), std::size_t{0});
        std::vector<std::size_t> barajado = adelante;
        std::shuffle(barajado.begin(), barajado.end(), std::mt19937(99));
        for (const auto& orden : {adelante, std::vector<std::size_t>(adelante.rbegin(), adelante.rend()), barajado}) {
            SCOPED_TRACE(c.motivo + " " + std::to_string(orden.front()));
            TKantra r;
            r.NumNodos = 3;
            r.NodoNro[1] = 1;
            r.NodoNro[2] = 7;
            r.NodoNro[3] = 12000;
            r.NumApoyos = 2;
            // A repeated reaction is told by the node of its support, so the supports need their
            // nodes here; the message for support 1 names node 1.
            r.ApoyoNodo[1] = 1;
            r.ApoyoNodo[2] = 3;
            r.NumHipotesis = 2;
            ktx::LectorModelo lector(r);
            ASSERT_TRUE(lector.IniciaResultados());
            EnOtroOrden tabla{filasCaso, orden};
            std::string dicho;
            try {
                if (c.reacciones)
                    lector.LeeApor(tabla);
                else
                    lector.LeeDen(tabla);
            } catch (const shared::TablasContradictorias& e) {
                dicho = e.what();
            }
            EXPECT_EQ(dicho, c.motivo);
        }
    }
}

TEST_F(ModeloPrueba, ResultRecordsOutsideTheCountsAreRefused)
{
    TKantra r;
    r.NumNodos = 1;
    r.NumBarras = 1;
    r.NumApoyos = 1;
    r.NumHipotesis = 1;
    ktx::LectorModelo lector(r);
    ASSERT_TRUE(lector.IniciaResultados());
    // One hypothesis gives slots 1 to 3, so 0 and 4 fall just outside at either end, and with a
    // single node so do nodes 0 and 2.
    for (auto [hipo, nodo] : {std::pair{0, 1}, {4, 1}, {1, 2}, {1, 0}}) {
        Fila f(ktx::EsquemaKtx(ktx::TablaKtx::DEN));
        f.Pon("hipo", hipo).Pon("nodo", nodo).Pon("defx", 9.0);
        EXPECT_THROW(lector.Den(f), shared::TablasContradictorias) << hipo << " " << nodo;
    }
    // The refused records carried 9.0 in `defx`; zeros in all three slots show that they were
    // turned down before anything was stored.
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(r.ResNodo(s, 1).DX(), 0.0);
}

TEST(ApoyosKtx, SettlementsAndSpringsTakeTheFieldsOfTheirAxes)
{
    // The members and the field names are matched by position: three settlements, then three
    // springs, each in the order X, Y, G. A change of order on one side needs the same change on
    // the other.
    datatest::RevisaCamposDeApoyo<TKantra>(std::array{&ktx::TCedimientos::CX, &ktx::TCedimientos::CY,
                                               &ktx::TCedimientos::CG},
        std::array{&ktx::TResortes::KX, &ktx::TResortes::KY, &ktx::TResortes::KG},
        {"cedx", "cedy", "cedg", "elax", "elay", "elag"});
}

TEST(EstadoProyecto, AStateBelowTenReadsAsZero)
{
    TKantra m;
    // A valid count is needed first, because the states from 10 up are refused without one, as the
    // end of this test shows.
    m.NumHipotesis = 2;
    for (auto [guardado, leido] : {std::pair{5, 0}, {0, 0}, {9, 0}, {10, 10}, {20, 20}, {100, 100}, {120, 120}}) {
        EXPECT_EQ(ktx::LeeFilaEstado(m, ktx::FilaEstado(m, guardado)), leido);
    }
    // No calculation stores another state, nor a calculated one without hypotheses or with more
    // than the program takes.
    for (int guardado : {11, 99, 1000})
        EXPECT_THROW(ktx::LeeFilaEstado(m, ktx::FilaEstado(m, guardado)), shared::TablasContradictorias) << guardado;
    for (int hipotesis : {0, -1, 11, 9999}) {
        m.NumHipotesis = hipotesis;
        EXPECT_THROW(ktx::LeeFilaEstado(m, ktx::FilaEstado(m, 10)), shared::TablasContradictorias) << hipotesis;
        // With a state below 10 the count of hypotheses is not held against the record: even 9999
        // reads as 0 without an exception.
        EXPECT_EQ(ktx::LeeFilaEstado(m, ktx::FilaEstado(m, 5)), 0) << hipotesis;
    }
}

TEST_F(ModeloPrueba, HypothesisLoadsFollowTheFactorsOfEveryLoadState)
{
    // Each load gives node position, node number, load state and the three components. The first
    // two share node 7 but not the state, and they must stay separate records instead of being
    // added up.
    std::vector<ktx::CargaNodo> cane = {{2, 7, 1, 1.0, -2.0, 0.5}, {2, 7, 3, 10.0, 0, 0}, {3, 12000, 2, 5, 5, 5}};
    auto h2 = ktx::CalculaCargasHipotesis(m, 2, cane);
    // States 1 and 3 on one node with factors 1.5 and 0.9: two records; state 2 (factor 0): none.
    ASSERT_EQ(h2.nodos.size(), 2u);
    EXPECT_EQ(h2.nodos[0].NODO, 2);
    EXPECT_DOUBLE_EQ(h2.nodos[0].CARX, 1.5);
    EXPECT_DOUBLE_EQ(h2.nodos[0].CARY, -3.0);
    EXPECT_DOUBLE_EQ(h2.nodos[0].CARG, 0.75);
    // 0.9 has no exact binary form, so 10 * 0.9 is compared with a tolerance; 1.5 is exact, which
    // is why the checks above can ask for equality.
    EXPECT_NEAR(h2.nodos[1].CARX, 9.0, 1e-6);
    // Assignments of states 1 and 3 carry their factors; that of state 2 is left out.
    ASSERT_EQ(h2.barras.size(), 2u);
    EXPECT_EQ(h2.barras[0].BARR, 2);
    EXPECT_EQ(h2.barras[0].CARG, 5);
    EXPECT_DOUBLE_EQ(h2.barras[0].FACT, 1.5);
    EXPECT_EQ(h2.barras[1].BARR, 1);
    EXPECT_NEAR(h2.barras[1].FACT, 0.9, 1e-6);

    // Hypothesis 1 has a factor for state 1 alone, so one node load remains, and of the three bar
    // assignments only load 5.
    auto h1 = ktx::CalculaCargasHipotesis(m, 1, cane);
    ASSERT_EQ(h1.nodos.size(), 1u);
    ASSERT_EQ(h1.barras.size(), 1u);
    EXPECT_EQ(h1.barras[0].CARG, 5);
    // A load state outside 1..9 has no factor anywhere.
    EXPECT_TRUE(ktx::CalculaCargasHipotesis(m, 1, {{1, 1, 0, 1, 1, 1}, {1, 1, 10, 1, 1, 1}}).nodos.empty());
}

TEST(ClavePerfil, GroupAndCodeRightAlignedInThreeCharacters)
{
    EXPECT_EQ(ktx::ClavePerfil(3, 12), "  3 12");
    EXPECT_EQ(ktx::ClavePerfil(12, 3), " 12  3");
    // A code of three digits leaves no blank between the two parts, so the key can only be split
    // by position, never at a space.
    EXPECT_EQ(ktx::ClavePerfil(1, 100), "  1100");
}

TEST(CampoEstacion, TheElevenStationFieldsOfTheResultsAlongABar)
{
    const struct {
        int k;
        const char* campo;
    } casos[] = {{1, "pt01"}, {9, "pt09"}, {10, "pt10"}, {11, "pt11"}};
    for (const auto& c : casos)
        EXPECT_EQ(shared::CampoEstacion(c.k), c.campo) << c.k;
    for (int k = 1; k <= 11; ++k)
        EXPECT_NE(ktx::EsquemaKtx(ktx::TablaKtx::SBN).campo(shared::CampoEstacion(k)), nullptr) << k;
    // Both neighbours of the range 1 to 11 must throw, so that a wrong station cannot turn into
    // the name of a field the table lacks.
    EXPECT_THROW(shared::CampoEstacion(0), std::out_of_range);
    EXPECT_THROW(shared::CampoEstacion(12), std::out_of_range);
}

TEST(EtiquetaHipotesis, SlotsAndEnvelope)
{
    // The second argument is the number of hypotheses. With 4 of them, slot 3 is a plain
    // hypothesis, slot 5 the lower envelope and slot 6 the upper one.
    EXPECT_EQ(ktx::EtiquetaHipotesis(3, 4), "H 3");
    EXPECT_EQ(ktx::EtiquetaHipotesis(5, 4), "H (-)");
    EXPECT_EQ(ktx::EtiquetaHipotesis(6, 4), "H (+)");
}

TEST(Definiciones, LoadDefinitionRecordsBothWays)
{
    ktx::DefinicionCarga d;
    d.Numero = 9999;
    d.Tipo = ktx::CargaTrapecial;
    d.Local = true;
    d.Lon1 = 10;
    d.Lon2 = 90;
    d.Vqu1 = -2;
    d.Vqu2 = -3.5;
    d.Angulo = 1.57079633;
    Fila f = ktx::FilaDefinicion(d);
    EXPECT_EQ(f.Num("long"), 1.0);
    auto r = ktx::DefinicionDeFila(f);
    EXPECT_EQ(r.Numero, 9999);
    EXPECT_EQ(r.Tipo, ktx::CargaTrapecial);
    EXPECT_TRUE(r.Local);
    EXPECT_EQ(r.Lon2, 90);
    // Compared exactly, so the angle must come through the record with all eight decimals.
    EXPECT_EQ(r.Angulo, 1.57079633);
}

} // namespace
