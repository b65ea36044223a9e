/*
 * Checks the export of a concrete design to its two detailing files, from the six-byte reals and
 * six-character cells they are built of up to whole files on disk. The number tests call the
 * converters directly. The file tests share a fixture that designs an example portal, writes
 * DETALLE.DAT and DETALLE.PLA to a folder and reads them back by byte offset. Expected values come
 * from a separate decoder, from the model's results and from sections designed again here, so the
 * writer is not checked against itself. The design must exist before the export, because the cells
 * come from its station envelopes.
 */
#include "design/concrete/detallado.h"

#include "design/concrete/planillas.h"
#include "design/concrete/tests/portico_dimh.h"
#include "frame/concrete/ktx_dimh.h"
#include "platform/core/file_io.h"
#include "platform/core/in_out_error.h"
#include "testdata/support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <filesystem>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using shared::Fila;
using shared::Real6;

// The six-byte real read back as its layout says, independently of the writer.
double Lee6(const uint8_t* b)
{
    // A zero exponent byte means zero whatever the other five hold, so the implicit leading 1 must
    // not be added here.
    if (b[0] == 0)
        return 0;
    // The fraction has 39 bits: bytes 1 to 4 are the low 32, lowest first, and the low seven bits
    // of byte 5 are the top ones. The remaining bit of byte 5 is the sign.
    uint64_t f = b[1] | (uint64_t{b[2]} << 8) | (uint64_t{b[3]} << 16) | (uint64_t{b[4]} << 24)
                 | (uint64_t{b[5] & 0x7Fu} << 32);
    // For 3.0 the bytes are 130, 0, 0, 0, 0, 0x40: f is 2^38, the mantissa 1 + 0.5, and 1.5 x
    // 2^(130 - 129) = 3.
    const double v = std::ldexp(1.0 + static_cast<double>(f) / std::ldexp(1.0, 39), b[0] - 129);
    return (b[5] & 0x80) ? -v : v;
}

TEST(Real6, KnownValuesHaveTheirBytes)
{
    struct Caso {
        double valor;
        Real6 bytes;
    };
    const double mitad = std::ldexp(1.0, -40); // half of the last bit kept at 1
    // The rows near the limits fix the exponent's range. Byte 1 gives 2^-128 and byte 255 gives
    // 2^126. Below 2^-128 the result is plain zero without a sign bit, even for 1.9 x 2^-129,
    // which lies nearer to 2^-128 than to zero.
    const Caso casos[] = {
        {1.0, {129, 0, 0, 0, 0, 0}},
        {-2.0, {130, 0, 0, 0, 0, 128}},
        {0.0, {0, 0, 0, 0, 0, 0}},
        {-0.0, {0, 0, 0, 0, 0, 0}},
        {0.5, {128, 0, 0, 0, 0, 0}},
        {3.0, {130, 0, 0, 0, 0, 0x40}},
        {-6.5, {131, 0, 0, 0, 0, 0x80 | 0x50}},
        // The fraction's lowest byte first: 1 + 2^-39 and 1 + 2^-31.
        {1.0 + std::ldexp(1.0, -39), {129, 1, 0, 0, 0, 0}},
        {1.0 + std::ldexp(1.0, -31), {129, 0, 1, 0, 0, 0}},
        // An exact half of the last kept bit goes away from zero; less than half goes down.
        {1.0 + mitad, {129, 1, 0, 0, 0, 0}},
        {-(1.0 + mitad), {129, 1, 0, 0, 0, 0x80}},
        {1.0 + mitad - std::ldexp(1.0, -52), {129, 0, 0, 0, 0, 0}},
        // Rounding up past the fraction carries into the exponent.
        {2.0 - mitad, {130, 0, 0, 0, 0, 0}},
        // The smallest magnitude kept and what lies below it.
        {std::ldexp(1.0, -128), {1, 0, 0, 0, 0, 0}},
        {std::ldexp(1.0, -129), {0, 0, 0, 0, 0, 0}},
        {-std::ldexp(1.9, -129), {0, 0, 0, 0, 0, 0}},
        // The largest.
        {std::ldexp(2.0 - std::ldexp(1.0, -39), 126), {255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(shared::AReal6(c.valor), c.bytes) << c.valor;
}

TEST(Real6, AnyValueComesBackWithinHalfItsLastBit)
{
    // The fixed seed repeats the same values on every run, so a failure can be reproduced.
    std::mt19937_64 azar(20260612);
    std::uniform_real_distribution<double> mantisa(-1, 1);
    std::uniform_int_distribution<int> exponente(-120, 120);
    for (int i = 0; i < 20000; ++i) {
        const double v = std::ldexp(mantisa(azar), exponente(azar));
        // A small mantissa with an exponent near -120 can fall where values turn into zero; the
        // relative bound below does not hold there.
        if (std::abs(v) < std::ldexp(1.0, -127))
            continue;
        const Real6 b = shared::AReal6(v);
        // The last bit of a value between 2^e and 2^(e+1) is worth 2^(e-39). Half of it is
        // 2^(e-40), which is at most |v| x 2^-40.
        EXPECT_LE(std::abs(Lee6(b.data()) - v), std::abs(v) * std::ldexp(1.0, -40)) << v;
    }
}

TEST(Real6, WhatItCannotHoldIsRefused)
{
    // 2^127 is the first power of two past the largest exponent, and 1e39 lies beyond it too.
    // Neither is clamped to the largest value.
    for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e39, -std::ldexp(1.0, 127)})
        EXPECT_THROW(shared::AReal6(v), shared::ERealFueraDeRango) << v;
}

TEST(NumeroEnCelda, ANumberKeepsItsValueInSixCharacters)
{
    struct Caso {
        double valor;
        std::size_t ancho;
        int decimales;
        const char* texto;
    };
    // Decimals are given up one at a time until the text fits. 1234.56 would take seven
    // characters, so it becomes 1234.6; with a minus sign even that is too long and -1235 is left.
    // When the whole part alone is too wide, an exponent form takes over, and its mantissa also
    // loses a digit to a sign.
    const Caso casos[] = {
        {3.14159, 6, 2, "3.14"},
        {-12.5, 6, 2, "-12.50"},
        {123.456, 6, 2, "123.46"},
        {1234.56, 6, 2, "1234.6"},
        {-1234.56, 6, 2, "-1235"},
        {12345.6, 6, 2, "12346"},
        {999999.4, 6, 2, "999999"},
        {1234567.0, 6, 2, "1.23E6"},
        {-98765432.0, 6, 2, "-9.9E7"},
        {0.004, 6, 2, "0.00"},
        {12.5, 4, 1, "12.5"},
        {100.0, 4, 1, "100"},
    };
    for (const Caso& c : casos) {
        const std::string t = shared::NumeroEnCelda(c.valor, c.ancho, c.decimales);
        EXPECT_EQ(t, c.texto) << c.valor;
        EXPECT_LE(t.size(), c.ancho) << c.valor;
    }
}

TEST(NumeroEnCelda, TheDecimalPointIsAPointInAnyLocale)
{
    // The name is copied because a later setlocale call may overwrite the string it points to.
    const std::string antes = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "es_ES.utf8"))
        GTEST_SKIP() << "no Spanish locale on this machine";
    char coma[16];
    // This is the control: it shows that the locale really writes a comma, without which the check
    // on the cell would prove nothing.
    std::snprintf(coma, sizeof coma, "%.1f", 1.5);
    const std::string enCelda = shared::NumeroEnCelda(1.5);
    // The locale belongs to the whole process, so it is put back before the checks.
    std::setlocale(LC_ALL, antes.c_str());
    EXPECT_EQ(std::string(coma), "1,5");
    EXPECT_EQ(enCelda, "1.50");
}

// The example portal designed in concrete, the design's station blocks kept.
class DetalladoPortico : public hormigontest::PorticoDimH {
protected:
    std::unique_ptr<ktx::ModeloHormigonKtx> hormigon;
    // Built on the object in hormigon, so it is declared after it and destroyed before it.
    std::unique_ptr<shared::TDimensionadoHormigon> diseno;

    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; this wrapper stops
        // here too, before modelo() and dimh() are used.
        ASSERT_NO_FATAL_FAILURE(PorticoDimH::SetUp());
        hormigon = std::make_unique<ktx::ModeloHormigonKtx>(modelo());
        diseno = std::make_unique<shared::TDimensionadoHormigon>(*hormigon);
        diseno->DimensionaTodas(dimh());
    }
    void TearDown() override
    {
        diseno.reset();
        PorticoDimH::TearDown();
    }

    // Writes both files from the current records and the design made in SetUp, and notes in
    // avances each bar reported as progress. Exceptions pass to the caller, which the full disk
    // test relies on.
    void Genera()
    {
        shared::GeneraArchivos(dimh(), *diseno, carpeta.str(), "DETALLE", [this](int barra) { avances.push_back(barra); });
    }
    // A text cell of a .PLA record: its length byte and at most 6 characters.
    static std::string Texto(const std::string& r, std::size_t desde)
    {
        // Without the cast, a length byte of 128 or more could read as negative.
        const auto n = static_cast<unsigned char>(r[desde]);
        EXPECT_LE(n, 6u) << desde;
        return r.substr(desde + 1, n);
    }
    // The section of a record designed alone for one case: the oracle of a cell.
    shared::TSecH Seccion(const Fila& f, double M, double N, double Q)
    {
        // A new section each time, so nothing from one case's design carries over into the next.
        shared::TSecH s;
        shared::CargaDimensiones(s, f, *hormigon);
        shared::CargaMaterial(s, f.Ent("barr"), *hormigon);
        shared::DisenaSeccion(s, f.Txt("tipo"), M, N, Q, shared::Estribos::Siempre);
        return s;
    }
    // Equals the cell's text only while two decimals fit in six characters: -12.50 does, 1234.56
    // does not.
    static std::string Dos(double v)
    {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", v);
        return b;
    }

    std::vector<int> avances;
};

// A record has 1986 bytes: three groups (moment, normal, shear) of 10 hypotheses x 11 stations x 6
// bytes, 660 each, then the length at 1980.
TEST_F(DetalladoPortico, TheDatFileHoldsEveryHypothesisAtEveryStationAndTheLength)
{
    Genera();
    const std::string dat = testsupport::readFile(carpeta.file("DETALLE.DAT"));
    const auto registros = Registros();
    // Fatal, because the loops below read the buffer by raw offset.
    ASSERT_EQ(dat.size(), registros.size() * 1986);
    const ktx::TKantra& m = modelo();
    ASSERT_EQ(m.NumHipotesis, 3);
    for (std::size_t k = 0; k < registros.size(); ++k) {
        const auto* r = reinterpret_cast<const uint8_t*>(dat.data() + 1986 * k);
        const int b = registros[k].Ent("barr");
        for (int h = 1; h <= 10; ++h)
            for (int j = 1; j <= 11; ++j) {
                // Hypothesis 2 at station 3 lies 66 + 12 = 78 bytes into its group.
                const std::size_t e = 66 * static_cast<std::size_t>(h - 1) + 6 * static_cast<std::size_t>(j - 1);
                // The condition also keeps ResBarra from being asked for hypotheses 4 to 10, which
                // this model lacks.
                const double esperado[3] = {h <= 3 ? m.ResBarra(h, b).at(ktx::GrupoMomento, j) : 0,
                                            h <= 3 ? m.ResBarra(h, b).at(ktx::GrupoNormal, j) : 0,
                                            h <= 3 ? m.ResBarra(h, b).at(ktx::GrupoCorte, j) : 0};
                for (int g = 0; g < 3; ++g) {
                    const double leido = Lee6(r + 660 * g + e);
                    EXPECT_NEAR(leido, esperado[g], 1e-11 * std::max(1.0, std::abs(esperado[g])))
                        << "bar " << b << " hypothesis " << h << " station " << j << " group " << g;
                    // The tolerance would let a tiny residue pass; the exponent byte shows that an
                    // unused hypothesis holds a true zero.
                    if (h > 3) {
                        EXPECT_EQ(r[660 * g + e], 0);
                    }
                }
            }
        EXPECT_DOUBLE_EQ(Lee6(r + 1980), registros[k].Num("long"));
    }
    EXPECT_DOUBLE_EQ(Lee6(reinterpret_cast<const uint8_t*>(dat.data()) + 1980), 4.0);
    EXPECT_DOUBLE_EQ(Lee6(reinterpret_cast<const uint8_t*>(dat.data()) + 1986 + 1980), 6.0);
}

// A record has 1116 bytes: a two-byte number, the top steel block at 2 and the bottom one at 387
// (five rows of 77 each), the shear block at 772 (four rows), and six reals at 1080. A row is 11
// cells of seven bytes.
TEST_F(DetalladoPortico, ThePlaFileHoldsTheSectionDesignedAtTheElevenStations)
{
    Genera();
    const std::string pla = testsupport::readFile(carpeta.file("DETALLE.PLA"));
    const auto registros = Registros();
    ASSERT_EQ(pla.size(), registros.size() * 1116);
    EXPECT_EQ(avances, (std::vector<int>{1, 2, 3}));
    for (std::size_t k = 0; k < registros.size(); ++k) {
        const Fila& f = registros[k];
        const std::string r = pla.substr(1116 * k, 1116);
        const auto* bytes = reinterpret_cast<const uint8_t*>(r.data());
        EXPECT_EQ(bytes[0] | (bytes[1] << 8), f.Ent("desc"));
        // The file's order differs from the fields' numbering, with par5 and par6 ahead of par3
        // and par4. The values are written times 100, so 0.10 is stored as 10.
        const char* medidas[] = {"par1", "par2", "par5", "par6", "par3", "par4"};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(Lee6(bytes + 1080 + 6 * i), 100 * f.Num(medidas[i]), 1e-9) << medidas[i];
        const int b = f.Ent("barr");
        for (int j = 1; j <= 11; ++j) {
            const shared::TEnvolventeEstacion& e = diseno->Envolvente(b, j);
            const auto celda = [&](std::size_t bloque, int fila) {
                return Texto(r, bloque + 77 * static_cast<std::size_t>(fila) + 7 * static_cast<std::size_t>(j - 1));
            };
            const std::string donde = "bar " + std::to_string(b) + " station " + std::to_string(j);
            // Each station is designed three times, with the same shear but its own moment and
            // normal force, and only the part that case governs is compared.
            const shared::TSecH sup = Seccion(f, e.MSup, e.NSup, e.QCorte);
            EXPECT_EQ(celda(2, 0), Dos(e.NSup)) << donde;
            EXPECT_EQ(celda(2, 1), Dos(e.MSup)) << donde;
            EXPECT_EQ(celda(2, 2), Dos(sup.AsSup)) << donde;
            // The next cells hold bars only when the face verifies; otherwise the first would read
            // N.V.
            ASSERT_EQ(sup.ErrorSup, 0) << donde;
            EXPECT_EQ(celda(2, 3), std::to_string(sup.N1Sup) + "\xF8" + std::to_string(sup.D1Sup)) << donde;
            EXPECT_EQ(celda(2, 4), sup.N2Sup > 0 ? std::to_string(sup.N2Sup) + "\xF8" + std::to_string(sup.D2Sup) : "")
                << donde;
            const shared::TSecH inf = Seccion(f, e.MInf, e.NInf, e.QCorte);
            EXPECT_EQ(celda(387, 0), Dos(e.NInf)) << donde;
            EXPECT_EQ(celda(387, 1), Dos(e.MInf)) << donde;
            EXPECT_EQ(celda(387, 2), Dos(inf.AsInf)) << donde;
            EXPECT_EQ(celda(387, 3), std::to_string(inf.N1Inf) + "\xF8" + std::to_string(inf.D1Inf)) << donde;
            const shared::TSecH corte = Seccion(f, e.MCorte, e.NCorte, e.QCorte);
            EXPECT_EQ(celda(772, 0), Dos(e.QCorte)) << donde;
            EXPECT_EQ(celda(772, 1), Dos(corte.Fq)) << donde;
            ASSERT_GT(corte.Ramas, 0) << donde;
            EXPECT_EQ(celda(772, 2), std::to_string(corte.Ramas) + "\xF8" + std::to_string(corte.DiamEstribo)) << donde;
            char separacion[16];
            std::snprintf(separacion, sizeof separacion, "c/%.1f", corte.Separacion);
            EXPECT_EQ(celda(772, 3), separacion) << donde;
        }
    }
}

TEST_F(DetalladoPortico, AFaceWhoseBarsDoNotFitIsNotVerifiedAndLeavesItsSecondRowEmpty)
{
    // The beam made 10 x 15 cm after its design: its station blocks ask far more steel than fits.
    platform::TDataSet& d = dimh().DataSet();
    // Leaves the data set on bar 2, since EnActual changes the current record. The assertion ends
    // the test if that bar is never found.
    for (d.First(); d.FieldByName("barr").AsInteger() != 2; d.Next())
        ASSERT_FALSE(d.Eof());
    shared::EnActual(dimh(), [](Fila& f) { f.Pon("par1", 0.10).Pon("par2", 0.15).Pon("par5", 0.12); });
    Genera();
    const std::string pla = testsupport::readFile(carpeta.file("DETALLE.PLA"));
    const std::string viga = pla.substr(1116, 1116);
    int noVerificadas = 0;
    for (int j = 1; j <= 11; ++j)
        for (std::size_t bloque : {std::size_t{2}, std::size_t{387}}) {
            const std::size_t c = bloque + 7 * static_cast<std::size_t>(j - 1);
            // Stations whose bars still fit are passed over; the count after the loop makes sure
            // that some did not.
            if (Texto(viga, c + 3 * 77) != "N.V.")
                continue;
            ++noVerificadas;
            // A zero length byte is an empty cell.
            EXPECT_EQ(viga[c + 4 * 77], 0) << "station " << j;
        }
    EXPECT_GT(noVerificadas, 0);
}

TEST_F(DetalladoPortico, AFolderThatCannotTakeTheFilesRaisesTheIOError)
{
    EXPECT_THROW(shared::GeneraArchivos(dimh(), *diseno, carpeta.file("NO/EXISTE"), "DETALLE", nullptr),
                 platform::EInOutError);
    EXPECT_FALSE(existe("DETALLE.PLA"));
}

// A disk that fills up while the second file is written: the user reads why, both files of the
// earlier export stay as they were, and nothing half written is left beside them.
TEST_F(DetalladoPortico, AFullDiskKeepsTheEarlierFilesWhole)
{
    testsupport::writeFile(carpeta.file("DETALLE.DAT"), "dat anterior");
    testsupport::writeFile(carpeta.file("DETALLE.PLA"), "pla anterior");
    platform::FaultPlan plan;
    plan.OnlyFilesContaining("DETALLE.PLA");
    // Fails from the first write on, and only for paths that contain the .PLA name, so the .DAT
    // file meets no fault of its own.
    plan.FailFrom(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
    {
        // The faults end with this block, before the files are read back.
        platform::ScopedFileFaults disco(plan);
        try {
            Genera();
            ADD_FAILURE() << "the export reported no error";
        } catch (const platform::EWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "No se pudo grabar " + carpeta.str() + "/DETALLE.PLA: el disco est\xE1 lleno");
        }
    }
    // The .DAT file could be written without error, yet it must stay old too: the two files are
    // replaced together or not at all.
    EXPECT_EQ(testsupport::readFile(carpeta.file("DETALLE.DAT")), "dat anterior");
    EXPECT_EQ(testsupport::readFile(carpeta.file("DETALLE.PLA")), "pla anterior");
    int archivos = 0;
    // Counts by prefix, so a leftover temporary file whose name starts with DETALLE would raise
    // the total above two.
    for (const auto& e : std::filesystem::directory_iterator(carpeta.path()))
        archivos += e.is_regular_file() && e.path().filename().string().rfind("DETALLE", 0) == 0;
    EXPECT_EQ(archivos, 2);
}

} // namespace
