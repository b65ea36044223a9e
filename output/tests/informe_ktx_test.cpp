#include "output/tests/informe_support.h"

#include "output/preview_file.h"
#include "output/tests/tabla_que_falla.h"
#include "platform/core/file_io.h"
#include "platform/core/in_out_error.h"
#include "platform/core/printer.h"
#include "structure/util/formatting.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace {

using informetest::Busca;
using informetest::F;
using informetest::LineaEsperada;
using ktx::TablaKtx;

class InformeKtx : public informetest::Informe {};

using informetest::Volcado;

TEST_F(InformeKtx, GeometryListsNodesBarsAndRestrictionsOfTheExample)
{
    Calculado();
    shared::OpcionesImpresion o = Opciones();
    o.IM2 = o.IM3 = o.IM4 = false;
    const auto lineas = Texto(o);
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0].substr(0, 18), "Proyecto : PORTICO");
    EXPECT_EQ(lineas[0].substr(lineas[0].size() - 10), "12/12/2026");
    EXPECT_GE(Busca(lineas, "GEOMETRIA"), 0) << Volcado(lineas);
    EXPECT_EQ(Busca(lineas, "Estructura"), -1) << "a text file has no drawings";
    EXPECT_GE(Busca(lineas, LineaEsperada().En(22, "Fuerza   : t").Texto()), 0);
    EXPECT_GE(Busca(lineas, LineaEsperada().En(1, "4 Nodos").Texto()), 0);
    const std::string cabecera =
        LineaEsperada().En(2, " Nodo").En(8, "       -X-").En(25, "       -Y-").En(42, " Articulado").Texto();
    EXPECT_GE(Busca(lineas, cabecera), 0);
    // The nodes of the frame: columns of 4 m, a beam of 6 m.
    const double x[] = {0, 0, 6, 6}, y[] = {0, 4, 4, 0};
    int previa = -1;
    for (int n = 0; n < 4; ++n) {
        const std::string fila =
            LineaEsperada().En(2, F("%5d", n + 1)).En(8, F("%15.2f", x[n])).En(25, F("%15.2f", y[n])).En(42, "     --")
                .Texto();
        const int en = Busca(lineas, fila);
        EXPECT_GT(en, previa) << fila << "\n" << Volcado(lineas);
        previa = en;
    }
    // Bars: the concrete's E of 210 000 kg/cm2 is 2 100 000 t/m2, its sections 20 x 30 and
    // 20 x 50 cm; the steel column's E of 2 100 000 kg/cm2 is 21 000 000 t/m2, its 60 cm2 and
    // 4500 cm4 are 0.006 m2 and 0.000045 m4.
    struct Barra {
        int nro;
        double L, E, F, J;
    };
    const Barra barras[] = {{1, 4, 2100000.0, 0.06, 0.2 * 0.027 / 12}, {2, 6, 2100000.0, 0.1, 0.2 * 0.125 / 12},
        {3, 4, 21000000.0, 0.006, 0.000045}};
    for (const Barra& b : barras) {
        const std::string fila = LineaEsperada()
                                     .En(2, F("%6d", b.nro))
                                     .En(9, " --")
                                     .En(12, " --")
                                     .En(15, F("%10.2f", b.L))
                                     .En(26, F("%12.2f", b.E))
                                     .En(39, F("%12.6f", b.F))
                                     .En(52, F("%12.8f", b.J))
                                     .Texto();
        EXPECT_GE(Busca(lineas, fila), 0) << fila << "\n" << Volcado(lineas);
    }
    for (int nodo : {1, 4}) {
        LineaEsperada fila;
        fila.En(2, F("%5d", nodo)).En(7, "  X").En(11, "  X").En(15, "  X");
        for (int c : {19, 28, 37})
            fila.En(c, F("%8.3f", 0.0));
        for (int c : {46, 56, 66})
            fila.En(c, F("%9.2f", 0.0));
        EXPECT_GE(Busca(lineas, fila.Texto()), 0) << fila.Texto() << "\n" << Volcado(lineas);
    }
    // One page: the footer and the page number, right-aligned one column before the last (the
    // table keeps no trailing blank of the label).
    const int columnas = impresora->NroColumnas();
    EXPECT_EQ(lineas.back(), LineaEsperada().En(columnas - 10, "Hoja Nro:1").Texto());
    EXPECT_EQ(lineas[lineas.size() - 2], "KTX Kantra Windows");
    EXPECT_EQ(static_cast<int>(lineas.size()), impresora->NroLineas());
}

TEST_F(InformeKtx, ReactionSumsBalanceTheLoadsOfEveryHypothesis)
{
    Calculado();
    // Loads by hand: 2 t/m down on the 6 m beam (state 1); 0.5 t/m along X on the left column and
    // 1 t along X at node 2 (state 2). Hypotheses 1, 1 + 2, 1 - 2. The reactions carry the loads
    // back: their sums are the loads reversed. The reactions' moments turn clockwise, and so does
    // their sum about node 1: the loads' counter-clockwise moment about node 1.
    struct Esperado {
        double X, Y, M;
    };
    const Esperado esperado[] = {{0, 12, -36}, {-3, 12, -36 - 8}, {3, 12, -36 + 8}};
    for (int h = 1; h <= 3; ++h) {
        const auto s = informe->SumaReacciones(h);
        EXPECT_NEAR(s.X, esperado[h - 1].X, 1e-6) << h;
        EXPECT_NEAR(s.Y, esperado[h - 1].Y, 1e-6) << h;
        EXPECT_NEAR(s.M, esperado[h - 1].M, 1e-6) << h;
    }
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM2 = o.IM4 = false;
    const auto lineas = Texto(o);
    const std::string sumaY =
        LineaEsperada().En(2, " Suma").En(7, "  Y ").En(11, F("%7.1f%7.1f%7.1f", 12.0, 12.0, 12.0)).Texto();
    const int suma = Busca(lineas, sumaY);
    ASSERT_GE(suma, 0) << Volcado(lineas);
    EXPECT_EQ(lineas[static_cast<std::size_t>(suma + 1)],
              LineaEsperada().En(7, "  M ").En(11, F("%7.1f%7.1f%7.1f", -36.0, -44.0, -28.0)).Texto());
    EXPECT_GE(Busca(lineas, "CALCULO EN PRIMER ORDEN"), 0);
    EXPECT_GE(Busca(lineas, LineaEsperada().En(22, "Longitud : cm").Texto()), 0);
}

TEST_F(InformeKtx, ReactionsAndDisplacementsFollowTheModelWithTheirUnits)
{
    Calculado();
    const ktx::TKantra& m = modelo();
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM2 = o.IM4 = false;
    const auto lineas = Texto(o);
    // Node 2, hypothesis by hypothesis, in cm (U3L 100), then the envelope.
    auto tres = [&](auto valor, const char* spec) {
        std::string t;
        for (int s = 1; s <= 3; ++s)
            t += shared::FormatoReal(spec, valor(s));
        return t;
    };
    auto env = [&](auto valor, const char* spec) {
        return shared::FormatoReal(spec, valor(4)) + shared::FormatoReal(spec, valor(5));
    };
    auto dx = [&](int s) { return m.ResNodo(s, 2).DX() * 100; };
    const std::string fila = LineaEsperada().En(7, "  X ").En(11, tres(dx, "7.2")).En(82, env(dx, "7.2")).Texto();
    const int en = Busca(lineas, fila);
    ASSERT_GE(en, 0) << fila << "\n" << Volcado(lineas);
    EXPECT_EQ(lineas[static_cast<std::size_t>(en + 1)].substr(0, 10),
              LineaEsperada().En(2, "    2").En(7, "  Y ").Texto() + " ");
    // Left support (node 1): the vertical reaction of hypothesis 1 is half of the beam's load.
    EXPECT_NEAR(m.Reacciones.RY(1, 1), 6.0, 1e-6);
    auto ry = [&](int s) { return m.Reacciones.RY(s, 1); };
    const std::string reaccion =
        LineaEsperada().En(2, "    1").En(7, "  Y ").En(11, tres(ry, "7.1")).En(82, env(ry, "8.2")).Texto();
    EXPECT_GE(Busca(lineas, reaccion), 0) << reaccion << "\n" << Volcado(lineas);
}

TEST_F(InformeKtx, LoadsAreListedPerHypothesisWithTheirStateFactor)
{
    Calculado();
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM3 = o.IM4 = false;
    const auto lineas = Texto(o);
    const int h1 = Busca(lineas, "Hip\xF3tesis 1");
    const int h2 = Busca(lineas, "Hip\xF3tesis 2");
    const int h3 = Busca(lineas, "Hip\xF3tesis 3");
    ASSERT_TRUE(h1 >= 0 && h2 > h1 && h3 > h2) << Volcado(lineas);
    // The beam (bar 2, drawn from node 2 to node 3, t = 0) under 2 t/m along -Y: normal -2.
    const std::string viga = LineaEsperada()
                                 .En(2, F("%6d", 2))
                                 .En(8, F("%5d", 1))
                                 .En(14, F("%10.3f", 0.0))
                                 .En(25, F("%10.3f", 6.0))
                                 .En(36, F("%10.3f", -2.0))
                                 .En(47, F("%10.3f", -2.0))
                                 .En(58, F("%10.3f", 0.0))
                                 .En(69, F("%10.3f", 0.0))
                                 .Texto();
    EXPECT_EQ(Busca(lineas, viga, h1), h1 + 7) << viga << "\n" << Volcado(lineas);
    // The wind on the left column (drawn upwards, t = 90 degrees) along +X is a normal load of
    // -0.5 t/m; hypothesis 3 takes state 2 with the factor -1.
    auto viento = [](double q) {
        LineaEsperada l;
        l.En(2, F("%6d", 1)).En(8, F("%5d", 1)).En(14, F("%10.3f", 0.0)).En(25, F("%10.3f", 4.0));
        return l.En(36, F("%10.3f", q)).En(47, F("%10.3f", q));
    };
    const int en2 = Busca(lineas, viento(-0.5).En(58, F("%10.3f", 0.0)).En(69, F("%10.3f", 0.0)).Texto(), h2);
    const int en3 = Busca(lineas, viento(0.5).En(58, F("%10.3f", 0.0)).En(69, F("%10.3f", 0.0)).Texto(), h3);
    EXPECT_GT(en2, h2) << Volcado(lineas);
    EXPECT_GT(en3, h3) << Volcado(lineas);
    EXPECT_LT(en2, h3);
    // The node load of state 2: 1 t along X at node 2, reversed in hypothesis 3.
    auto cargaNodo = [](double fx) {
        return LineaEsperada().En(2, "    2").En(7, F("%10.2f", fx)).En(18, F("%10.2f", 0.0)).En(29, F("%10.2f", 0.0));
    };
    const std::string nodo2 = cargaNodo(1.0).Texto();
    const std::string nodo3 = cargaNodo(-1.0).Texto();
    EXPECT_GT(Busca(lineas, nodo2, h2), h2);
    EXPECT_GT(Busca(lineas, nodo3, h3), h3);
    EXPECT_GT(Busca(lineas, nodo2, h1), h2) << "hypothesis 1 has no state 2 loads";
}

TEST_F(InformeKtx, InternalForcesGiveEndAndSpanValuesPerBar)
{
    Calculado();
    const ktx::TKantra& m = modelo();
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM2 = o.IM3 = false;
    auto lineas = Texto(o);
    // Beam of hypothesis 1: symmetric, span moment at mid-span; by hand the free-span moment
    // q L^2 / 8 = 9 tm lies between the end moments and the span moment.
    double vi = 0, vt = 0, vj = 0;
    m.ValoresMomento(1, 2, vi, vt, vj);
    EXPECT_NEAR(vt - vi, 9.0, 1e-6);
    EXPECT_NEAR(vi, vj, 1e-6);
    std::string hipotesis;
    for (int s = 1; s <= 3; ++s) {
        double a = 0, t = 0, b = 0;
        m.ValoresMomento(s, 2, a, t, b);
        hipotesis += shared::FormatoReal("7.1", t);
    }
    const std::string fila = LineaEsperada().En(2, F("%6d", 2)).En(8, "  -t-").En(13, hipotesis).Texto();
    const int en = Busca(lineas, fila.substr(0, fila.size()), 0);
    EXPECT_EQ(en, -1) << "the span line carries the envelope too";
    bool hallada = false;
    for (const auto& l : lineas)
        hallada = hallada || l.rfind(fila, 0) == 0;
    EXPECT_TRUE(hallada) << fila << "\n" << Volcado(lineas);
    // Eleven stations: abscissae every 0.6 m on the beam.
    o.S11 = true;
    lineas = Texto(o);
    const std::string cabecera = LineaEsperada()
                                     .En(2, " Barra")
                                     .En(8, " Nodo")
                                     .En(13, "     1      2      3      4      5      6      7      8      9     10")
                                     .En(84, "   Min")
                                     .En(91, "   Max")
                                     .Texto();
    EXPECT_GE(Busca(lineas, cabecera), 0);
    // Station 7 of the beam, at 3.6 m, carries the bar number.
    std::string estacion7;
    for (int s = 1; s <= 5; ++s)
        estacion7 += F("%7.1f", m.ResBarra(s, 2).at(ktx::GrupoMomento, 7));
    const std::string medio = LineaEsperada()
                                  .En(2, F("%6d", 2))
                                  .En(8, F("%5.1f", 3.6))
                                  .En(13, estacion7.substr(0, 21))
                                  .En(84, estacion7.substr(21))
                                  .Texto();
    EXPECT_GE(Busca(lineas, medio), 0) << medio << "\n" << Volcado(lineas);
}

TEST_F(InformeKtx, MaximumDeflectionIsMeasuredAcrossTheBarFromItsChord)
{
    Calculado();
    const ktx::TKantra& m = modelo();
    // A second computation from the node displacements and the elastic line: for the left
    // column (drawn upwards) the chord runs between the ends' displacements across the column,
    // -dx, so a sway of the frame is no deflection.
    for (int h = 1; h <= 3; ++h) {
        const double ei = -m.ResNodo(h, 1).DX();
        const double ej = -m.ResNodo(h, 2).DX();
        double esperada = 0;
        for (int k = 1; k <= 11; ++k) {
            const double d = ei + (ej - ei) * (k - 1) / 10 - m.ResBarra(h, 1).at(ktx::GrupoElastica, k);
            if (std::fabs(d) > std::fabs(esperada))
                esperada = d;
        }
        EXPECT_NEAR(informe->FlechaMaxima(1, h), esperada, 1e-12);
    }
    // Under the wind the frame sways 6 mm; the column's own deflection is a fraction of it.
    double mayorElastica = 0;
    for (int k = 1; k <= 11; ++k)
        mayorElastica = std::max(mayorElastica, std::fabs(m.ResBarra(2, 1).at(ktx::GrupoElastica, k)));
    EXPECT_GT(mayorElastica, 0.005);
    EXPECT_LT(std::fabs(informe->FlechaMaxima(1, 2)), mayorElastica / 2);
    // The elastic line starts and ends at the ends' displacements across the bar.
    const auto [ei, ej] = informe->ExtremosFlecha(2, 1);
    EXPECT_NEAR(ei, m.ResBarra(1, 2).at(ktx::GrupoElastica, 1), 1e-9);
    EXPECT_NEAR(ej, m.ResBarra(1, 2).at(ktx::GrupoElastica, 11), 1e-9);
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM2 = o.IM4 = false;
    o.FMA = o.E11 = true;
    const auto lineas = Texto(o);
    EXPECT_GE(Busca(lineas, "Flecha M\xE1xima"), 0) << Volcado(lineas);
    EXPECT_GE(Busca(lineas, "El\xE1stica"), 0);
    std::string textos;
    double mayor = 0;
    for (int h = 1; h <= 3; ++h) {
        const double d = informe->FlechaMaxima(2, h);
        textos += F("%7.1f", std::fabs(d) * 100);
        mayor = std::max(mayor, std::fabs(d));
    }
    const std::string fila = LineaEsperada().En(2, F("%6d", 2)).En(13, textos).En(91, F("%7.1f", mayor * 100)).Texto();
    EXPECT_GE(Busca(lineas, fila), 0) << fila << "\n" << Volcado(lineas);
}

TEST_F(InformeKtx, AProjectNeverCalculatedPrintsOnlyGeometryAndLoads)
{
    testsupport::AbreProyecto(*dm);
    Corrige();
    shared::EstadoProyecto = 5;
    informe = std::make_unique<ktx::InformeKtx>(*impresora, modelo(), dm->Tabla(TablaKtx::CAR),
                                                dm->Tabla(TablaKtx::CANE));
    informe->NumHipotesis = modelo().NumHipotesis;
    const auto lineas = Texto(Opciones());
    EXPECT_GE(Busca(lineas, "GEOMETRIA"), 0);
    EXPECT_GE(Busca(lineas, "CARGAS"), 0);
    EXPECT_EQ(Busca(lineas, "DESPLAZAMIENTOS Y REACCIONES"), -1);
    EXPECT_EQ(Busca(lineas, "SOLICITACIONES"), -1);
}

TEST_F(InformeKtx, NothingChosenPrintsNothingAndSaysSo)
{
    Calculado();
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM2 = o.IM3 = o.IM4 = false;
    mensajes.textos.clear();
    informe->Imprime(1, 1, o, carpeta.file("NADA.TXT"));
    EXPECT_EQ(mensajes.textos, std::vector<std::string>{"No hay nada para imprimir"});
    EXPECT_FALSE(existe("NADA.TXT"));
}

TEST_F(InformeKtx, AllFourSectionsStartOnPagesOfTheirOwnInTheRecordedDocument)
{
    Calculado();
    bool mostrado = false;
    shared::SetPreviewPresenter([&](const shared::PageMetrics&) { mostrado = true; });
    informe->Imprime(1, 0, Opciones(), "");
    EXPECT_TRUE(mostrado);
    shared::PreviewFile archivo;
    archivo.Open(shared::ArchivoPreview);
    const shared::TRegPreview cabecera = archivo.Read();
    EXPECT_GE(cabecera.page, 4);
    std::vector<int> paginasDeTitulo;
    while (!archivo.AtEnd()) {
        const shared::TRegPreview r = archivo.Read();
        if (r.command == shared::ComandoPreview::Texto
            && (r.text == "GEOMETRIA" || r.text == "CARGAS" || r.text == "DESPLAZAMIENTOS Y REACCIONES"
                || r.text == "SOLICITACIONES"))
            paginasDeTitulo.push_back(r.page);
    }
    ASSERT_EQ(paginasDeTitulo.size(), 4u);
    for (std::size_t k = 1; k < 4; ++k)
        EXPECT_GT(paginasDeTitulo[k], paginasDeTitulo[k - 1]);
}

using informetest::TablaQueFalla;

TEST_F(InformeKtx, AReportThatFailsLeavesNoPrinterDocumentOpen)
{
    Calculado();
    TablaQueFalla falla(dm->Tabla(TablaKtx::CAR));
    ktx::InformeKtx roto(*impresora, modelo(), falla, dm->Tabla(TablaKtx::CANE));
    roto.NumHipotesis = 3;
    EXPECT_THROW(roto.Imprime(0, 0, Opciones(), ""), std::runtime_error);
    EXPECT_EQ(printer.DocumentsAborted, 1);
    EXPECT_FALSE(platform::Printer().Printing());
    // The next report prints.
    informe->Imprime(0, 0, Opciones(), "");
    EXPECT_EQ(printer.DocumentsPrinted, 1);
    // A text file that cannot be made: the recorded document is closed too, nothing stays open.
    EXPECT_ANY_THROW(informe->Imprime(1, 1, Opciones(), carpeta.file("no/existe/INFORME.TXT")));
    const auto lineas = Texto(Opciones());
    EXPECT_FALSE(lineas.empty());
}

// The preview file is the last whole document: a text export that cannot make its file, or a disk
// that refuses the preview file itself, leaves the previous one as it was, page count and all.
TEST_F(InformeKtx, AFailedDocumentLeavesThePreviousPreviewFileWhole)
{
    Calculado();
    informe->Imprime(1, 0, Opciones(), "");
    const std::string completo = testsupport::readFile(platform::systemPath(shared::ArchivoPreview));
    ASSERT_GT(completo.size(), shared::kRegPreviewSize);
    shared::RegPreviewBytes cabecera{};
    std::copy_n(completo.begin(), cabecera.size(), cabecera.begin());
    ASSERT_GE(shared::DecodeRegPreview(cabecera).page, 4);

    EXPECT_THROW(informe->Imprime(1, 1, Opciones(), carpeta.file("no/existe/INFORME.TXT")), platform::EInOutError);
    EXPECT_EQ(testsupport::readFile(platform::systemPath(shared::ArchivoPreview)), completo);

    for (const platform::FileStep paso : {platform::FileStep::Create, platform::FileStep::Write,
                                          platform::FileStep::Sync, platform::FileStep::Rename}) {
        platform::FaultPlan plan;
        plan.OnlyFilesContaining("PREVIEW.DAT");
        plan.FailFrom(1, ENOSPC, unsigned(paso));
        platform::ScopedFileFaults fallas(plan);
        shared::OpcionesImpresion soloGeometria = Opciones();
        soloGeometria.IM2 = soloGeometria.IM3 = soloGeometria.IM4 = false;
        EXPECT_THROW(informe->Imprime(1, 0, soloGeometria, ""), platform::EInOutError) << unsigned(paso);
        EXPECT_TRUE(plan.Struck());
        EXPECT_EQ(testsupport::readFile(platform::systemPath(shared::ArchivoPreview)), completo) << unsigned(paso);
    }
}

// Every report and table of the three programs reaches the printer through here: the user says
// where the document goes before it is laid out, proposing the project's own PDF, and is told
// where it went once it is whole; a cancelled choice prints nothing.
class Destino : public platform::PrintDestinationService {
public:
    bool Choose(platform::TPrinter& printer, const std::string& proposedPdf) override
    {
        elegido.push_back(proposedPdf);
        EXPECT_FALSE(printer.Printing());
        return acepta;
    }
    void Printed(platform::TPrinter& printer) override { impresos.push_back(printer.Printing()); }
    void Setup(platform::TPrinter&, const std::string& proposedPdf) override { configurado.push_back(proposedPdf); }
    bool acepta = false;
    std::vector<std::string> elegido;
    std::vector<bool> impresos;
    std::vector<std::string> configurado;
};

TEST_F(InformeKtx, ThePrinterIsChosenBeforeTheDocumentAndTheUserToldAfterIt)
{
    Calculado();
    Destino destino;
    platform::setPrintDestinationService(&destino);
    informe->Imprime(0, 0, Opciones(), "");
    EXPECT_EQ(printer.DocumentsPrinted, 0);
    EXPECT_TRUE(destino.impresos.empty());
    destino.acepta = true;
    informe->Imprime(0, 0, Opciones(), "");
    EXPECT_EQ(printer.DocumentsPrinted, 1);
    // The preview and the text export are no printing: nobody is asked.
    informe->Imprime(1, 0, Opciones(), "");
    platform::setPrintDestinationService(nullptr);
    const std::string pdf = shared::DirProyecto + shared::NombreProyecto + ".PDF";
    EXPECT_EQ(destino.elegido, (std::vector<std::string>{pdf, pdf}));
    EXPECT_EQ(destino.impresos, std::vector<bool>{false});
}

// The printer's set-up proposes the PDF file where every export goes: beside the project, named
// for it, never in the program folder; and again for the project open at the time.
TEST_F(InformeKtx, ThePrinterSetupProposesThePdfBesideTheProject)
{
    Destino destino;
    platform::setPrintDestinationService(&destino);
    shared::ConfiguraImpresora();
    const std::string primero = shared::DirProyecto + shared::NombreProyecto + ".PDF";
    shared::DirProyecto = "\\obras\\nave\\";
    shared::NombreProyecto = "NAVE";
    shared::ConfiguraImpresora();
    platform::setPrintDestinationService(nullptr);
    EXPECT_EQ(destino.configurado, (std::vector<std::string>{primero, "\\obras\\nave\\NAVE.PDF"}));
    EXPECT_TRUE(destino.elegido.empty());
}

} // namespace

namespace {

TEST_F(InformeKtx, RotationalSettlementsAndSpringsTakeTheRotationUnit)
{
    Calculado();
    ktx::TKantra& m = modelo();
    // A settlement of 0.01 rad and a rotational spring of 500 tm/rad at node 1.
    m.Cedimientos.CG[1] = 0.01f;
    m.Resortes.KG[1] = 500.0f;
    shared::OpcionesImpresion o = Opciones();
    o.IM2 = o.IM3 = o.IM4 = false;
    o.U1.L = 100;
    o.U1.G = shared::FactorGrados();
    const auto lineas = Texto(o);
    // 0.01 rad = 0.573 degrees; 500 tm/rad = 500 x 100 / 57.29578 t cm per degree.
    LineaEsperada fila;
    fila.En(2, F("%5d", 1)).En(7, "  X").En(11, "  X").En(15, "  X");
    fila.En(19, F("%8.3f", 0.0)).En(28, F("%8.3f", 0.0)).En(37, F("%8.3f", 0.01 * 57.29578));
    fila.En(46, F("%9.2f", 0.0)).En(56, F("%9.2f", 0.0)).En(66, F("%9.2f", 500.0 * 100 / 57.29578));
    EXPECT_GE(Busca(lineas, fila.Texto()), 0) << fila.Texto() << "\n" << Volcado(lineas);
}

TEST_F(InformeKtx, ATemperatureLoadIsListedAsGivenWhateverTheBarsDirection)
{
    Calculado();
    ktx::TKantra& m = modelo();
    shared::Fila temperatura(dm->Tabla(TablaKtx::CAR).Esquema());
    temperatura.Pon("carg", 60).Pon("tipo", 5).Pon("lon2", 100.0).Pon("vqu1", 10.0).Pon("vqu2", -10.0);
    dm->Tabla(TablaKtx::CAR).Agrega(temperatura);
    // On the left column (drawn upwards) in load state 1.
    m.CargasBarra.Num++;
    m.CargasBarra.Item[m.CargasBarra.Num] = {1, 1, 60};
    shared::OpcionesImpresion o = Opciones();
    o.IM1 = o.IM3 = o.IM4 = false;
    const auto lineas = Texto(o);
    const std::string fila = LineaEsperada()
                                 .En(2, F("%6d", 1))
                                 .En(8, F("%5d", 5))
                                 .En(14, F("%10.3f", 0.0))
                                 .En(25, F("%10.3f", 4.0))
                                 .En(36, F("%10.3f", 10.0))
                                 .En(47, F("%10.3f", -10.0))
                                 .En(58, F("%10.3f", 0.0))
                                 .En(69, F("%10.3f", 0.0))
                                 .Texto();
    EXPECT_GE(Busca(lineas, fila), 0) << fila << "\n" << Volcado(lineas);
}

// The example with six hypotheses, each with loads on bars and on nodes, so that the loads
// section holds a heading and two tables six times over.
class InformeKtxLargo : public informetest::Informe {
protected:
    void SetUp() override
    {
        Informe::SetUp();
        std::string texto = testsupport::readFile(textoProyecto);
        const std::size_t desde = texto.find("Hipotesis\r\n");
        const std::size_t hasta = texto.find("C\xE1lculo");
        ASSERT_NE(desde, std::string::npos);
        ASSERT_NE(hasta, std::string::npos);
        texto.replace(desde, hasta - desde,
                      "Hipotesis\r\n1 1 1\r\n2 1 -1\r\n3 0 1\r\n4 0.5 1\r\n5 2 1\r\n6 1 2\r\n\r\n");
        textoProyecto = (carpeta.path() / "LARGO.KTX").string();
        testsupport::writeFile(textoProyecto, texto);
        Calculado();
        ASSERT_EQ(modelo().NumHipotesis, 6);
    }
};

// However long the page, a heading and a table's title and header stay on the page of the first
// row under them: no page's body ends in a bold line. Today's page breaks before each row left
// "Hipótesis n" and the header of its loads at the foot of a page on some page lengths.
TEST_F(InformeKtxLargo, NoPageEndsWithAHeadingOrATableHeader)
{
    EXPECT_EQ(PaginasQueTerminanEnNegrita(SoloTablas(), 10, 70), std::vector<std::string>{});
}

// The status bar counts every page as it is begun, up to the last one.
TEST_F(InformeKtxLargo, TheProgressCountsEveryPage)
{
    const auto [dichas, todas] = HojasDelEstado(SoloTablas());
    ASSERT_GT(todas.size(), 3u);
    EXPECT_EQ(dichas, todas);
}

} // namespace
