#include "output/preview_sheets.h"

#include "output/impresora.h"
#include "output/preview_text.h"
#include "output/tests/print_support.h"
#include "platform/core/in_out_error.h"
#include "platform/ui/qt_canvas.h"
#include "testdata/support/qt_application.h"

#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

using shared::TImpresora;
using shared::TRegPreview;
using shared::PreviewSheets;
using printtest::Describe;

namespace {

const auto* const environment = testsupport::kQtApplication<>;

class Preview : public printtest::PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        shared::SetPreviewPresenter([this](const shared::PageMetrics& m) {
            document = m;
            ++mostrados;
        });
    }

    // A document of two pages recorded in the metrics B, opened for the preview.
    void AbreDosHojas(PreviewSheets& vista)
    {
        TImpresora capa;
        MedidasB(capa);
        printtest::RecordTwoPages(capa);
        vista.document = document;
        vista.Open();
    }

    shared::PageMetrics document;
    int mostrados = 0;
};

// An independent reading of the records with Python's struct module: one line per record with
// page, command, a, b, c, d, D1..D8, colour, the text in hex, whether any byte after the text is
// not 0, and the 4 padding bytes.
std::vector<std::string> ReadWithPython(const std::string& file)
{
    const std::string script =
        "import struct,sys\n"
        "data=open(sys.argv[1],'rb').read()\n"
        "assert len(data)%352==0\n"
        "for k in range(len(data)//352):\n"
        "  r=data[k*352:(k+1)*352]\n"
        "  v=struct.unpack_from('<6i8di',r,0)\n"
        "  n=r[92]\n"
        "  print(' '.join(repr(x) for x in v), r[93:93+n].hex(), int(any(r[93+n:348])), r[348:352].hex())\n";
    const std::string scriptFile = file + ".py";
    std::ofstream(scriptFile) << script;
    FILE* pipe = popen(("/usr/bin/python3 '" + scriptFile + "' '" + file + "'").c_str(), "r");
    std::vector<std::string> lines;
    if (!pipe)
        return lines;
    char buffer[4096];
    std::string all;
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        all.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST_F(Preview, RecordsAreWrittenByteForByteWithTheBufferCarriedOver)
{
    TImpresora capa;
    // A first document leaves its last fields in the shared record buffer.
    capa.IniciaDoc(1);
    capa.Cuadrilatero(1, 2, 3, 4, 5, 6, 7, 8);
    capa.BarraPorcentaje(11, 12, 13, 14, 50, 16);
    capa.ColorPincel(0x123456);
    capa.TerminaDoc();

    capa.IniciaDoc(1);
    capa.NuevaHoja(); // before any command: a copy of record 0
    capa.Texto(3, 4, "Hola");
    capa.Linea(1.5, 2.5, 3.5, 4.5);
    capa.Normal();
    capa.Barra(2, 9, 6, 255);
    capa.ColorLapiz(0x00FF00);
    capa.Texto(1, 1, std::string(300, '\xE9'));
    capa.TerminaDoc();

    std::string e9;
    for (int k = 0; k < 255; ++k)
        e9 += "e9";
    const std::string tail = "5.0 6.0 7.0 8.0";
    const std::vector<std::string> esperado = {
        "2 0 1 1 6 14 255.0 2.5 3.5 4.5 " + tail + " 65280 " + e9 + " 0 00000000",
        "2 0 11 12 13 14 50.0 16.0 3.0 4.0 " + tail + " 1193046  0 00000000",
        "2 1 3 4 13 14 50.0 16.0 3.0 4.0 " + tail + " 1193046 486f6c61 0 00000000",
        "2 23 3 4 13 14 1.5 2.5 3.5 4.5 " + tail + " 1193046 486f6c61 0 00000000",
        "2 4 0 0 13 14 1.5 2.5 3.5 4.5 " + tail + " 1193046  0 00000000",
        "2 14 2 9 6 14 255.0 2.5 3.5 4.5 " + tail + " 1193046  0 00000000",
        "2 44 2 9 6 14 255.0 2.5 3.5 4.5 " + tail + " 65280  0 00000000",
        "2 1 1 1 6 14 255.0 2.5 3.5 4.5 " + tail + " 65280 " + e9 + " 0 00000000",
    };
    EXPECT_EQ(ReadWithPython(ArchivoDePreview()), esperado);
    EXPECT_EQ(shared::ArchivoPreview, shared::DirPrograma + "PREVIEW.DAT");

    shared::PreviewFile archivo;
    archivo.Open(shared::ArchivoPreview);
    EXPECT_EQ(archivo.RecordCount(), 8);
    archivo.Seek(5);
    TRegPreview barra;
    barra.page = 2;
    barra.command = shared::ComandoPreview::Barra;
    barra.a = 2;
    barra.b = 9;
    barra.c = 6;
    barra.d = 14;
    barra.reals = {255, 2.5, 3.5, 4.5, 5, 6, 7, 8};
    barra.color = 0x123456;
    EXPECT_EQ(archivo.Read(), barra);
    archivo.Seek(7);
    EXPECT_EQ(archivo.Read().text, std::string(255, '\xE9'));
    EXPECT_TRUE(archivo.AtEnd());
    EXPECT_EQ(mostrados, 2);
}

TEST_F(Preview, RecordCodecRoundTrip)
{
    TRegPreview r;
    r.page = -7;
    r.command = shared::ComandoPreview::Arco;
    r.a = INT32_MIN;
    r.d = INT32_MAX;
    r.reals = {-0.0, 1e300, -2.5, 0.1, 3, 4, 5, 6};
    r.color = -1;
    r.text = "N\xFA" "cleo";
    const auto bytes = shared::EncodeRegPreview(r);
    EXPECT_EQ(bytes[0], 0xF9);
    EXPECT_EQ(bytes[4], 47);
    EXPECT_EQ(bytes[92], 6);
    EXPECT_EQ(bytes[94], 0xFA);
    EXPECT_EQ(shared::DecodeRegPreview(bytes), r);
}

// The scale, worked by hand: the document page is 1050 x 1485 printer pixels; a visible area of
// 525 x 1000 gives F = 0.5; the printer font (10 points at 127 ppi = 18 px) becomes 9 px high,
// cells of 4 x 9, a sheet of 4 x 175 by 9 x 105 = 700 x 945 pixels, and F = 945 / 1485.
TEST_F(Preview, ScaleOfTheSheet)
{
    TImpresora capa;
    MedidasB(capa);
    printtest::RecordTwoPages(capa);
    ASSERT_EQ(mostrados, 1);
    PreviewSheets vista;
    vista.document = document;
    vista.Open();
    EXPECT_EQ(vista.sheetCount, 2);
    platform::TRecordingCanvas screen;
    vista.CalculaEscala(screen, 525, 1000);
    EXPECT_EQ(vista.fontHeight, 9);
    EXPECT_EQ(vista.screen.cellWidth, 4);
    EXPECT_EQ(vista.screen.cellHeight, 9);
    EXPECT_EQ(vista.screen.pageWidth, 700);
    EXPECT_EQ(vista.screen.pageHeight, 945);
    EXPECT_DOUBLE_EQ(vista.F, 945.0 / 1485.0);
    EXPECT_EQ(vista.screen.columns, 165);
    EXPECT_EQ(vista.screen.lines, 91);
    EXPECT_EQ(vista.screen.leftCells, 2);
    EXPECT_EQ(vista.screen.topCells, 5);
    EXPECT_EQ(vista.previewFont, printer.Canvas().Font);

    vista.DibujaHoja(screen);
    // Margins dotted in red at lines 1 and 92 and columns 1 and 166 (cells from (c + 1) x 4, (l + 4) x 9).
    EXPECT_EQ(Describe(screen.Calls),
              (std::vector<std::string>{"Rectangle 0,0,700,945", "LineTo 0,45,668,45", "LineTo 0,864,668,864",
                                        "LineTo 8,0,8,945", "LineTo 668,0,668,945"}));
    EXPECT_EQ(screen.Calls[2].Pen.Color, 0x0000FFu);
    EXPECT_EQ(screen.Calls[2].Pen.Style, platform::TPenStyle::psDot);
    EXPECT_EQ(screen.Pen.Style, platform::TPenStyle::psSolid);
}

// On the screen's own fonts, whose letters advance by fractions of a pixel, a sheet's cells hold
// the preview font's letters whole at every size of the window and zoom: ten letters of the font,
// plain or bold, as the font measures them, never run past ten cells.
TEST_F(Preview, TheCellsHoldTheScreenFontsLettersAtEverySize)
{
    PreviewSheets vista;
    AbreDosHojas(vista);
    QImage hoja(10, 10, QImage::Format_RGB32);
    platform::TQtCanvas pantalla(&hoja);
    const QString letras(10, QLatin1Char('B'));
    for (int alto = 200; alto <= 1400; alto += 20) {
        vista.CalculaEscala(pantalla, alto, alto);
        for (bool negrita : {false, true}) {
            platform::TFont fuente = pantalla.Font;
            fuente.Bold = negrita;
            const double ancho = QFontMetricsF(platform::toQFont(fuente), &hoja).horizontalAdvance(letras);
            EXPECT_LE(ancho, 10.0 * vista.screen.cellWidth) << "window " << alto << ", font " << vista.fontHeight
                                                             << " px" << (negrita ? ", bold" : "");
        }
    }
}

TEST_F(Preview, ReplaysEachSheetWithoutItsMarker)
{
    PreviewSheets vista;
    AbreDosHojas(vista);
    platform::TRecordingCanvas screen;
    vista.CalculaEscala(screen, 525, 1000);
    vista.MuestraHoja(screen);
    // Screen cells of 4 x 9: column centres 4c + 6, line centres 9l + 40.5 rounded to even.
    EXPECT_EQ(Describe(screen.Calls),
              (std::vector<std::string>{"TextOut 8,45 'Proyecto'", "TextOut 16,54 'Hola'", "LineTo 14,68,46,68",
                                        "LineTo 22,60,22,92"}));
    EXPECT_EQ(screen.Calls.back().Pen.Width, 2); // thick rules are 2 pixels on the screen
    EXPECT_EQ(screen.Font.Height, 9);             // Normal: the preview font's height
    EXPECT_FALSE(screen.Font.Bold);

    screen.Calls.clear();
    ASSERT_TRUE(vista.NextSheet());
    vista.MuestraHoja(screen);
    // Area 8..48 by 54..144 for a window of 6 x 14 m; world font 144 - 134 = 10 px.
    EXPECT_EQ(Describe(screen.Calls),
              (std::vector<std::string>{"TextOut 8,45 ''", "TextOut 8,45 'Hoja 2'", "LineTo 15,131,28,118",
                                        "TextOut 668,855 'Hoja Nro: 2'"}));
    EXPECT_EQ(screen.Calls[3].Font.Height, 10);
    EXPECT_EQ(screen.Calls[4].Font.Height, 9); // restored
    EXPECT_EQ(screen.Calls[4].TextAlign, unsigned(platform::taRight));
    vista.Close();
}

TEST_F(Preview, OnePageDocumentReplaysEveryRecordButTheFirst)
{
    TImpresora capa;
    MedidasB(capa);
    capa.IniciaDoc(1);
    capa.Texto(1, 1, "");
    capa.Texto(1, 1, "uno");
    capa.Texto(1, 2, "dos");
    capa.Texto(1, 3, "tres");
    capa.TerminaDoc();
    PreviewSheets vista;
    vista.document = document;
    vista.Open();
    EXPECT_EQ(vista.sheetCount, 1);
    platform::TRecordingCanvas screen;
    vista.CalculaEscala(screen, 525, 1000);
    vista.MuestraHoja(screen);
    EXPECT_EQ(Describe(screen.Calls),
              (std::vector<std::string>{"TextOut 8,45 'uno'", "TextOut 8,54 'dos'", "TextOut 8,63 'tres'"}));
}

TEST_F(Preview, ZoomStepsAndSheetNavigationStopAtTheEnds)
{
    PreviewSheets vista;
    vista.sheetCount = 3;
    EXPECT_FALSE(vista.ZoomOut());
    EXPECT_EQ(vista.zoom, 1);
    EXPECT_TRUE(vista.ZoomIn());
    EXPECT_TRUE(vista.ZoomIn());
    EXPECT_TRUE(vista.ZoomIn());
    EXPECT_EQ(vista.zoom, 8);
    EXPECT_FALSE(vista.ZoomIn());
    EXPECT_EQ(vista.zoom, 8);
    EXPECT_TRUE(vista.ZoomOut());
    EXPECT_EQ(vista.zoom, 4);
    EXPECT_FALSE(vista.PreviousSheet());
    EXPECT_TRUE(vista.NextSheet());
    EXPECT_TRUE(vista.NextSheet());
    EXPECT_FALSE(vista.NextSheet());
    EXPECT_EQ(vista.sheet, 3);
}

// Printing the shown sheet runs every replayed record on a printer page layer that carries the
// document's metrics: a printer of another resolution prints the page as it was laid out.
TEST_F(Preview, OneSheetPrintedAlongUsesTheDocumentMetrics)
{
    TImpresora capa;
    MedidasB(capa);
    printtest::RecordTwoPages(capa);

    platform::THeadlessPrinter otra(210, 297, 300, 300);
    platform::SetPrinter(&otra);
    PreviewSheets vista;
    vista.document = document;
    vista.Open();
    platform::TRecordingCanvas screen;
    vista.CalculaEscala(screen, 525, 1000);
    {
        TImpresora copia;
        copia.Metrics = vista.document;
        copia.Fuente = vista.previewFont;
        copia.IniciaDoc(0);
        vista.printAlong = &copia;
        vista.MuestraHoja(screen);
        copia.TerminaDoc();
        vista.printAlong = nullptr;
    }
    ASSERT_EQ(otra.Pages.size(), 1u);
    EXPECT_EQ(Describe(otra.Pages[0]),
              (std::vector<std::string>{"TextOut 12,70 'Proyecto'", "TextOut 24,84 'Hola'", "LineTo 21,105,69,105",
                                        "LineTo 33,93,33,145"}));
    EXPECT_EQ(otra.Pages[0].back().Pen.Width, 3);
}

TEST_F(Preview, TextExportOfATwoPageDocument)
{
    TImpresora capa;
    MedidasB(capa); // 165 columns
    capa.IniciaDoc(1);
    capa.Texto(1, 1, "");
    capa.Texto(1, 1, "Proyecto : X");
    capa.TextoDerecha(1, "12/12/2026");
    capa.Texto(5, 4, "abc");
    capa.Texto(250, 6, "0123456789"); // only 250..254 fit
    capa.Texto(256, 7, "fuera");
    capa.Texto(0, 7, "fuera");
    capa.TextoCentrado(8, "Centro"); // (165 - 6) div 2 = column 79
    capa.Texto(1, 90, "Pie");
    capa.TextoDerecha(91, "Hoja Nro: 1"); // column 154
    capa.LineaHorizontal(1, 10, 5);
    capa.NuevaHoja();
    capa.Texto(1, 1, "");
    capa.Texto(1, 1, "Proyecto : X");
    capa.TextoDerecha(3, std::string(170, 'x')); // longer than the line: left out
    capa.Texto(1, 90, "Pie");
    capa.TextoDerecha(91, "Hoja Nro: 2");
    capa.SalidaTexto = 1;
    shared::ArchivoTexto.Assign(dir.file("informe.txt"));
    shared::ArchivoTexto.Rewrite();
    capa.TerminaDoc();
    shared::ArchivoTexto.Close();
    EXPECT_EQ(mostrados, 0);

    std::vector<std::string> esperado;
    esperado.push_back("Proyecto : X" + std::string(142, ' ') + "12/12/2026");
    esperado.insert(esperado.end(), 2, "");
    esperado.push_back("    abc");
    esperado.push_back("");
    esperado.push_back(std::string(249, ' ') + "01234");
    esperado.push_back("");
    esperado.push_back(std::string(78, ' ') + "Centro");
    esperado.insert(esperado.end(), 81, "");
    esperado.push_back("Pie");
    esperado.push_back(std::string(153, ' ') + "Hoja Nro: 1");
    esperado.push_back("Proyecto : X");
    esperado.insert(esperado.end(), 88, "");
    esperado.push_back("Pie");
    esperado.push_back(std::string(153, ' ') + "Hoja Nro: 2");
    std::string texto;
    for (const auto& linea : esperado)
        texto += linea + "\r\n";

    std::ifstream in(dir.file("informe.txt"), std::ios::binary);
    const std::string leido((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(leido, texto);
}

TEST_F(Preview, RecortaDerecha)
{
    EXPECT_EQ(shared::RecortaDerecha("  ab  "), "  ab");
    EXPECT_EQ(shared::RecortaDerecha("    "), "");
    EXPECT_EQ(shared::RecortaDerecha(""), "");
}

TEST_F(Preview, MissingOrEmptyFileRaisesAnInOutError)
{
    shared::ArchivoPreview = dir.file("NO-EXISTE.DAT");
    PreviewSheets vista;
    EXPECT_THROW(vista.Open(), platform::EInOutError);

    // A document without commands: record 0 alone.
    TImpresora capa;
    capa.MostrarPreview = 0;
    capa.IniciaDoc(1);
    capa.TerminaDoc();
    vista.Open();
    EXPECT_EQ(vista.sheetCount, 1);
    platform::TRecordingCanvas screen;
    EXPECT_THROW(vista.MuestraHoja(screen), platform::EInOutError);
    shared::ArchivoTexto.Assign(dir.file("vacio.txt"));
    shared::ArchivoTexto.Rewrite();
    EXPECT_THROW(shared::ExportaTexto(vista.document, shared::ArchivoTexto), platform::EInOutError);
    shared::ArchivoTexto.Close();
}

// A damaged file whose pages go back and forth still ends the search for a sheet.
TEST_F(Preview, PagesOutOfOrderEndTheSheetSearch)
{
    shared::ArchivoPreview = ArchivoDePreview();
    {
        shared::PreviewFile archivo;
        archivo.Create(shared::ArchivoPreview);
        for (int page : {4, 1, 5, 2, 3, 3, 1, 9, 3}) {
            TRegPreview r;
            r.page = page;
            r.command = shared::ComandoPreview::Texto;
            r.a = 1;
            r.b = 1;
            r.text = "p" + std::to_string(page);
            archivo.Append(r);
        }
    }
    PreviewSheets vista;
    vista.Open();
    platform::TRecordingCanvas screen;
    for (int sheet = 1; sheet <= 10; ++sheet) {
        vista.sheet = sheet;
        EXPECT_NO_THROW(vista.MuestraHoja(screen));
    }
}

// A printer that reports a paper of no size leaves the scale finite.
TEST_F(Preview, DocumentPageOfNoSizeNeverDividesByZero)
{
    platform::THeadlessPrinter vacio(0, 0, 0, 0);
    platform::SetPrinter(&vacio);
    TImpresora capa;
    EXPECT_EQ(capa.Metrics.pageWidth, 0);
    PreviewSheets vista;
    vista.document = capa.Metrics;
    platform::TRecordingCanvas screen;
    vista.CalculaEscala(screen, 800, 600);
    EXPECT_TRUE(std::isfinite(vista.F));
    EXPECT_GE(vista.fontHeight, 1);
}

} // namespace
