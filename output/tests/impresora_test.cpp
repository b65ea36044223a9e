#include "output/impresora.h"

#include "output/tests/print_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using shared::TImpresora;
using platform::TCanvasOp;
using printtest::Describe;

namespace {

class Impresora : public printtest::PrintTest {};

struct CasoMedidas {
    int ancho, alto, resX, resY;
    bool apaisado;
    int letra;
    int izq, der, sup, inf;
    // expected
    int celdaX, celdaY, paginaX, paginaY, celdasIzq, celdasSup, celdasDer, celdasInf, columnas, lineas;
};

// Worked by hand from the paper, the resolution and the cell of the recording canvas
// ((size x 6 + 5) div 10 by (size x 4 + 2) div 3).
const CasoMedidas kCasosMedidas[] = {
    // 200 x 100 ppi, size 8: cell 5 x 11; 20 mm = 157.48 -> 157 px across (31.4 -> 31 cells),
    // 78.74 -> 79 px down (7.18 -> 7 cells); 170 mm / 25.4 x 200 / 5 = 267.7; 257 / 25.4 x 100 / 11 = 91.98.
    {210, 297, 200, 100, false, 8, 20, 20, 20, 20, 5, 11, 1654, 1169, 31, 7, 31, 7, 267, 91},
    // 5 px per mm, size 10: cell 6 x 14; 3 mm = 15 px = 2.5 cells -> 2 (ties to even), 9 mm = 45 px =
    // 7.5 -> 8, 15 mm = 75 px = 5.36 -> 5, 25 mm = 125 px = 8.93 -> 9; 198 mm x 5 / 6 = 165 exactly;
    // 257 mm x 5 / 14 = 91.79.
    {210, 297, 127, 127, false, 10, 3, 9, 15, 25, 6, 14, 1050, 1485, 2, 5, 8, 9, 165, 91},
    // Landscape: the sides and the resolutions change places (297 x 210 mm at 100 x 200 ppi);
    // 20 mm = 78.74 -> 79 px = 15.8 -> 16 cells across, 157 px = 14.27 -> 14 cells down;
    // 257 / 25.4 x 100 / 5 = 202.4; 170 / 25.4 x 200 / 11 = 121.7.
    {210, 297, 200, 100, true, 8, 20, 20, 20, 20, 5, 11, 1169, 1654, 16, 14, 16, 14, 202, 121},
    // Margins wider than the paper leave no room: the counts go negative, cut towards zero.
    {100, 100, 254, 254, false, 10, 60, 60, 0, 0, 6, 14, 1000, 1000, 100, 0, 100, 0, -33, 71},
};

TEST_F(Impresora, CalculaMedidasByHand)
{
    for (const auto& k : kCasosMedidas) {
        platform::THeadlessPrinter papel(k.ancho, k.alto, k.resX, k.resY);
        if (k.apaisado)
            papel.SetOrientation(platform::TPrinterOrientation::poLandscape);
        platform::SetPrinter(&papel);
        TImpresora capa;
        capa.Margenes(k.izq, k.der, k.sup, k.inf);
        platform::TFont fuente;
        fuente.Name = "Courier New";
        fuente.Size = k.letra;
        capa.FijaFuente(fuente);
        const auto& m = capa.Metrics;
        SCOPED_TRACE(std::to_string(k.ancho) + "x" + std::to_string(k.alto) + " at " + std::to_string(k.resX));
        EXPECT_EQ(m.baseFontSize, k.letra);
        EXPECT_EQ(m.cellWidth, k.celdaX);
        EXPECT_EQ(m.cellHeight, k.celdaY);
        EXPECT_EQ(m.pageWidth, k.paginaX);
        EXPECT_EQ(m.pageHeight, k.paginaY);
        EXPECT_EQ(m.leftCells, k.celdasIzq);
        EXPECT_EQ(m.topCells, k.celdasSup);
        EXPECT_EQ(m.rightCells, k.celdasDer);
        EXPECT_EQ(m.bottomCells, k.celdasInf);
        EXPECT_EQ(capa.NroColumnas(), k.columnas);
        EXPECT_EQ(capa.NroLineas(), k.lineas);
    }
}

TEST_F(Impresora, ConstructorDefaults)
{
    TImpresora capa;
    EXPECT_EQ(capa.Fuente.Name, "Courier New");
    EXPECT_EQ(capa.Fuente.Size, 8);
    EXPECT_EQ(printer.Canvas().Font, capa.Fuente);
    EXPECT_EQ(capa.Destino, 1);
    EXPECT_EQ(capa.MostrarPreview, 1);
    EXPECT_EQ(capa.SalidaTexto, 0);
    EXPECT_EQ(capa.Metrics.marginLeft, 20);
    EXPECT_EQ(capa.Metrics.marginBottom, 20);
    EXPECT_EQ(capa.Metrics.scaleX, 1.0);
    EXPECT_EQ(capa.Metrics.scaleY, 1.0);
    // 20 mm at 5 px per mm over cells of 5 x 11: 20 and 9.09 -> 9 cells.
    EXPECT_EQ(capa.Metrics.leftCells, 20);
    EXPECT_EQ(capa.Metrics.topCells, 9);
}

TEST_F(Impresora, MillimetreAndCellConversions)
{
    TImpresora capa;
    MedidasB(capa);
    // 5 px per mm: ties go to the even pixel.
    EXPECT_EQ(capa.MmAPixelX(0.3), 2);  // 1.5
    EXPECT_EQ(capa.MmAPixelX(0.5), 2);  // 2.5
    EXPECT_EQ(capa.MmAPixelY(2.5), 12); // 12.5
    EXPECT_EQ(capa.MmAPixelY(3), 15);
    EXPECT_DOUBLE_EQ(capa.PixelAMmX(12), 2.4);
    EXPECT_DOUBLE_EQ(capa.PixelAMmY(70), 14.0);
    // Cells: (c + 2 - 1) x 6 and (l + 5 - 1) x 14.
    EXPECT_EQ(capa.ColumnaAPixel(1), 12);
    EXPECT_EQ(capa.ColumnaAPixel(10), 66);
    EXPECT_EQ(capa.ColumnaAPixel(0), 6);
    EXPECT_EQ(capa.LineaAPixel(1), 70);
    EXPECT_EQ(capa.LineaAPixel(4), 112);
    EXPECT_DOUBLE_EQ(capa.ColumnaAMm(1), 2.4);
    EXPECT_DOUBLE_EQ(capa.LineaAMm(4), 22.4);

    shared::PageMetrics sinResolucion;
    EXPECT_EQ(sinResolucion.PixelAMmX(100), 0.0);
    EXPECT_EQ(sinResolucion.PixelAMmY(100), 0.0);
}

TEST_F(Impresora, CentresOfCellsRoundTiesToEven)
{
    platform::THeadlessPrinter papel(210, 297, 200, 100);
    platform::SetPrinter(&papel);
    TImpresora capa; // cells 5 x 11, 31 and 7 margin cells
    // Columns 1, 2 start at 155, 160, 165: centres 157.5 -> 158 and 162.5 -> 162.
    EXPECT_EQ(capa.Metrics.CentroColumna(1), 158);
    EXPECT_EQ(capa.Metrics.CentroColumna(2), 162);
    // Lines 1, 2 start at 77, 88, 99: centres 82.5 -> 82 and 93.5 -> 94.
    EXPECT_EQ(capa.Metrics.CentroLinea(1), 82);
    EXPECT_EQ(capa.Metrics.CentroLinea(2), 94);
}

struct CasoMundo {
    double x, y;
    int px, py;
};

TEST_F(Impresora, WorldWindowUpright)
{
    shared::PageMetrics m;
    m.areaLeft = 100;
    m.areaRight = 500;
    m.areaTop = 200;
    m.areaBottom = 400;
    m.xMin = 0;
    m.yMin = 0;
    m.xMax = 8;
    m.yMax = 4;
    m.Orientacion(0);
    EXPECT_EQ(m.scaleX, 50.0);
    EXPECT_EQ(m.scaleY, 50.0);
    EXPECT_EQ(m.areaWidth, 400.0);
    EXPECT_EQ(m.worldHeight, 4.0);
    // x -> 50 x + 100, y -> 400 - 50 y; 112.5 and 137.5 are ties.
    const CasoMundo casos[] = {{0, 0, 100, 400}, {2, 1, 200, 350}, {8, 4, 500, 200},
                               {0.25, 0.25, 112, 388}, {0.75, 0.75, 138, 362}, {-1, 5, 50, 150}};
    for (const auto& k : casos) {
        EXPECT_EQ(m.MundoAPixelX(k.x), k.px) << k.x;
        EXPECT_EQ(m.MundoAPixelY(k.y), k.py) << k.y;
    }
}

TEST_F(Impresora, WorldWindowTurnedExchangesLimitsOnEveryCall)
{
    shared::PageMetrics m;
    m.areaLeft = 100;
    m.areaRight = 500;
    m.areaTop = 200;
    m.areaBottom = 400;
    m.xMin = 1;
    m.yMin = 2;
    m.xMax = 9;
    m.yMax = 6;
    m.Orientacion(1);
    EXPECT_EQ(m.orientation, 1);
    EXPECT_EQ(m.xMin, 2);
    EXPECT_EQ(m.yMin, 1);
    EXPECT_EQ(m.xMax, 6);
    EXPECT_EQ(m.yMax, 9);
    EXPECT_EQ(m.scaleX, 100.0); // 400 / 4
    EXPECT_EQ(m.scaleY, 25.0);  // 200 / 8
    // Turned: x runs from the right edge leftwards.
    EXPECT_EQ(m.MundoAPixelX(4), 300);
    EXPECT_EQ(m.MundoAPixelY(3), 350);
    m.Orientacion(1);
    EXPECT_EQ(m.orientation, 1);
    EXPECT_EQ(m.xMin, 1);
    EXPECT_EQ(m.yMax, 6);
    // Values other than 0 and 1 keep the orientation (and, turned, still exchange).
    m.Orientacion(7);
    EXPECT_EQ(m.orientation, 1);
    EXPECT_EQ(m.xMin, 2);
}

TEST_F(Impresora, EmptyWorldWindowKeepsUnitScales)
{
    shared::PageMetrics m;
    m.areaRight = 300;
    m.areaBottom = 200;
    m.xMin = 5;
    m.xMax = 5;
    m.yMin = 0;
    m.yMax = 3;
    m.Orientacion(0);
    EXPECT_EQ(m.scaleX, 1.0);
    EXPECT_EQ(m.scaleY, 1.0);
    EXPECT_EQ(m.MundoAPixelX(7), 2);
    EXPECT_EQ(m.MundoAPixelY(1), 199);
}

// Every printer form of the commands, on cells of 6 x 14 with 2 and 5 margin cells: column c
// starts at (c + 1) x 6 and its centre is 6c + 9; line l starts at (l + 4) x 14, its centre is 14l + 63.
TEST_F(Impresora, CellCommandsOnThePrinter)
{
    TImpresora capa;
    MedidasB(capa);
    capa.IniciaDoc(0);
    auto& canvas = printer.Canvas();
    capa.Texto(3, 2, "Hola");
    capa.TextoDerecha(5, "Fecha");
    capa.TextoCentrado(1, "Titulo");
    capa.LineaVertical(4, 2, 6);
    capa.LineaHorizontal(2, 10, 3);
    capa.Caja(1, 1, 5, 3);
    capa.Sombra(1, 1, 5, 3);
    capa.Barra(2, 4, 3, 255);
    capa.LineaVerticalGruesa(4, 2, 6);
    capa.BarraPorcentaje(2, 4, 3, 2, 50, 0xFF0000);
    capa.LineaHorizontalGruesa(2, 10, 3);
    capa.Subrayado(2, 10, 3);
    const auto calls = canvas.Calls;
    capa.TerminaDoc();
    const std::vector<std::string> esperado = {
        "TextOut 24,84 'Hola'",
        "TextOut 1002,126 'Fecha'", // right edge of column 166
        "TextOut 498,70 'Titulo'",  // left edge of column 165 div 2 = 82
        "LineTo 33,91,33,147",
        "LineTo 21,105,69,105",
        "LineTo 15,77,39,77",
        "LineTo 15,105,39,105",
        "LineTo 15,77,15,105",
        "LineTo 39,77,39,105",
        "FillRect 12,70,36,98",
        "Rectangle 21,99,34,108",
        "LineTo 33,93,33,145",
        // bottom 126 - 8 = 118; top 118 - (118 - 99) x 0.5 - 2 = 106.5 -> 106
        "Rectangle 21,106,34,118",
        "LineTo 21,105,69,105",
        "LineTo 21,110,69,110",
    };
    EXPECT_EQ(Describe(calls), esperado);
    EXPECT_EQ(calls[0].TextAlign, unsigned(platform::taLeft));
    EXPECT_EQ(calls[1].TextAlign, unsigned(platform::taRight));
    EXPECT_EQ(calls[2].TextAlign, unsigned(platform::taCenter));
    EXPECT_EQ(calls[4].Pen.Width, 1);
    EXPECT_EQ(calls[15].Brush.Color, 0xC0C0C0u); // the shade
    EXPECT_EQ(calls[16].Brush.Color, 255u);      // the bar
    EXPECT_EQ(calls[18].Pen.Width, 3);           // thick rule
    EXPECT_EQ(calls[19].Brush.Color, 0xFF0000u); // the percentage bar
    EXPECT_EQ(calls[21].Pen.Width, 3);
    EXPECT_EQ(calls[23].Pen.Width, 1);
    EXPECT_EQ(canvas.TextAlign, unsigned(platform::taLeft));
    EXPECT_EQ(canvas.Brush.Color, platform::clWhite); // restored after shade and bars
}

TEST_F(Impresora, FontCommandsOnThePrinter)
{
    TImpresora capa;
    MedidasB(capa);
    capa.IniciaDoc(0);
    auto& font = printer.Canvas().Font;
    capa.LetraDoble();
    EXPECT_EQ(font.Size, 20);
    capa.LetraGrande();
    EXPECT_EQ(font.Size, 12); // 12.5 -> 12
    capa.Negrita();
    EXPECT_TRUE(font.Bold);
    EXPECT_FALSE(font.Italic);
    capa.Italica();
    EXPECT_FALSE(font.Bold);
    EXPECT_TRUE(font.Italic);
    capa.NegritaItalica();
    EXPECT_TRUE(font.Bold && font.Italic);
    capa.Colores(0, 0); // black is no colour here: nothing changes
    EXPECT_EQ(printer.Canvas().Brush.Color, platform::clWhite);
    EXPECT_EQ(font.Color, platform::clBlack);
    capa.Colores(255, 65280);
    EXPECT_EQ(printer.Canvas().Brush.Color, 255u);
    EXPECT_EQ(font.Color, 65280u);
    capa.Normal();
    EXPECT_EQ(font.Size, 10);
    EXPECT_EQ(font.Height, 0);
    EXPECT_FALSE(font.Bold || font.Italic || font.Underline);
    EXPECT_EQ(printer.Canvas().Brush.Color, platform::clWhite);
    EXPECT_EQ(font.Color, platform::clBlack);
    capa.AnchoLapiz(2);
    capa.ColorPincel(0x00FF00);
    capa.ColorLapiz(0x0000FF);
    EXPECT_EQ(printer.Canvas().Pen.Width, 2);
    EXPECT_EQ(printer.Canvas().Brush.Color, 0x00FF00u);
    EXPECT_EQ(printer.Canvas().Pen.Color, 0x0000FFu);
    capa.TerminaDoc();
}

// Area of cells 1..11 by lines 2..12: x 12..72, y 84..224; window 6 x 14 m: 10 px per m.
TEST_F(Impresora, WorldCommandsOnThePrinter)
{
    TImpresora capa;
    MedidasB(capa);
    capa.IniciaDoc(0);
    capa.AreaEnCeldas(1, 2, 11, 12);
    EXPECT_EQ(capa.Metrics.areaLeft, 12);
    EXPECT_EQ(capa.Metrics.areaRight, 72);
    EXPECT_EQ(capa.Metrics.areaTop, 84);
    EXPECT_EQ(capa.Metrics.areaBottom, 224);
    capa.Ventana(0, 0, 6, 14);
    capa.Orientacion(0);
    const platform::TFont antes = printer.Canvas().Font;
    capa.FuenteMundo(1.5);
    EXPECT_EQ(printer.Canvas().Font.Height, 15);
    EXPECT_EQ(printer.Canvas().Font.Name, "Courier New");
    EXPECT_EQ(printer.Canvas().Font.Orientation, 0);
    EXPECT_EQ(capa.Fuente, antes);
    printer.Canvas().Calls.clear();
    capa.Linea(1, 2, 3, 4);
    capa.TextoXY("N1", 1, 2);
    capa.TextoXYDerecha("R", 1, 2);
    capa.TextoXYCentrado("C", 1, 2);
    capa.Cruz(3, 1, 2);
    capa.Rectangulo(1, 2, 3, 4);
    capa.Elipse(1, 2, 3, 4);
    capa.Cuadrilatero(0, 0, 1, 0, 1, 1, 0, 1);
    capa.Triangulo(0, 0, 2, 0, 1, 1);
    capa.Arco(0, 0, 2, 2, 2, 1, 0, 1);
    const auto calls = printer.Canvas().Calls;
    capa.RestauraFuente();
    EXPECT_EQ(printer.Canvas().Font, antes);
    capa.TerminaDoc();
    const std::vector<std::string> esperado = {
        "LineTo 22,204,42,184",
        "TextOut 22,204 'N1'",
        "TextOut 18,204 'R'",
        "TextOut 22,208 'C'",
        "LineTo 19,204,25,204",
        "LineTo 22,201,22,207",
        "LineTo 22,204,42,204",
        "LineTo 42,204,42,184",
        "LineTo 42,184,22,184",
        "LineTo 22,184,22,204",
        "Ellipse 22,204,42,184",
        "Polygon 12,224 22,224 22,214 12,214",
        "Polygon 12,224 32,224 22,214",
        "Arc 12,224,32,204,32,214,12,214",
    };
    EXPECT_EQ(Describe(calls), esperado);
    EXPECT_EQ(calls[2].TextAlign, unsigned(platform::taLeft));
    EXPECT_EQ(calls[3].TextAlign, unsigned(platform::taRight | platform::taBottom));
    EXPECT_EQ(calls[4].TextAlign, unsigned(platform::taCenter));
}

TEST_F(Impresora, TurnedWorldCommandsOnThePrinter)
{
    TImpresora capa;
    MedidasB(capa);
    capa.IniciaDoc(0);
    capa.AreaEnCeldas(1, 2, 11, 12);
    capa.Ventana(0, 0, 14, 6); // exchanged to 6 x 14: 10 px per m again
    capa.Orientacion(1);
    capa.FuenteMundo(1.5);
    EXPECT_EQ(printer.Canvas().Font.Height, 15);
    EXPECT_EQ(printer.Canvas().Font.Orientation, 900);
    printer.Canvas().Calls.clear();
    capa.Linea(1, 2, 3, 4);
    capa.TextoXYDerecha("R", 1, 2);
    capa.TextoXYCentrado("C", 1, 2);
    capa.TerminaDoc();
    // (x, y) is drawn at (72 - 10 y, 224 - 10 x).
    EXPECT_EQ(Describe(printer.Pages.at(0)),
              (std::vector<std::string>{"LineTo 52,214,32,194", "TextOut 52,210 'R'", "TextOut 56,214 'C'"}));
}

TEST_F(Impresora, AreaInMillimetres)
{
    TImpresora capa;
    MedidasB(capa);
    capa.IniciaDoc(0);
    capa.AreaEnMm(0.3, 2.5, 10, 0.5);
    EXPECT_EQ(capa.Metrics.areaLeft, 2);
    EXPECT_EQ(capa.Metrics.areaTop, 12);
    EXPECT_EQ(capa.Metrics.areaRight, 50);
    EXPECT_EQ(capa.Metrics.areaBottom, 2);
    capa.TerminaDoc();
}

TEST_F(Impresora, LongTextIsPrintedWhole)
{
    TImpresora capa;
    capa.IniciaDoc(0);
    const std::string largo(300, 'x');
    capa.Texto(1, 1, largo);
    capa.TerminaDoc();
    ASSERT_EQ(printer.Pages.size(), 1u);
    EXPECT_EQ(printer.Pages[0].at(0).Text, largo);
}

TEST_F(Impresora, PagesAndPageNumbersOnThePrinter)
{
    TImpresora capa;
    capa.IniciaDoc(0);
    EXPECT_EQ(capa.NroHoja(), 1);
    capa.Texto(1, 1, "uno");
    capa.NuevaHoja();
    EXPECT_EQ(capa.NroHoja(), 2);
    capa.Texto(1, 1, "dos");
    capa.TerminaDoc();
    ASSERT_EQ(printer.Pages.size(), 2u);
    EXPECT_EQ(printer.Pages[1].at(0).Text, "dos");
    EXPECT_FALSE(printer.Printing());
}

// A drawing area of no height gives a vertical scale of 0 and a world font of the smallest
// height; nothing divides by zero and every coordinate stays finite.
TEST_F(Impresora, DrawingAreaOfZeroHeight)
{
    TImpresora capa;
    MedidasB(capa);
    capa.IniciaDoc(0);
    capa.AreaEnCeldas(1, 5, 11, 5);
    capa.Ventana(0, 0, 10, 10);
    capa.Orientacion(0);
    EXPECT_EQ(capa.Metrics.scaleX, 6.0);
    EXPECT_EQ(capa.Metrics.scaleY, 0.0);
    capa.FuenteMundo(0.15);
    EXPECT_EQ(printer.Canvas().Font.Height, 1);
    capa.Linea(0, 0, 10, 10);
    capa.TextoXY("1", 5, 5);
    capa.RestauraFuente();
    capa.TerminaDoc();
    EXPECT_EQ(Describe(printer.Pages.at(0)), (std::vector<std::string>{"LineTo 12,126,72,126", "TextOut 42,126 '1'"}));
    EXPECT_TRUE(std::isfinite(capa.Metrics.scaleY));
}

TEST_F(Impresora, ReportExceptionNeverLeavesThePrinterDocumentOpen)
{
    TImpresora capa;
    EXPECT_THROW(
        {
            shared::DocumentGuard document(capa, 0);
            capa.Texto(1, 1, "Geometr\xED" "a");
            throw std::runtime_error("fallo de un informe");
        },
        std::runtime_error);
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.DocumentsAborted, 1);
    EXPECT_EQ(printer.DocumentsPrinted, 0);
    // The next document starts without a complaint about one in progress.
    {
        shared::DocumentGuard document(capa, 0);
        capa.Texto(1, 1, "otra vez");
        document.Termina();
    }
    EXPECT_EQ(printer.DocumentsPrinted, 1);
    EXPECT_EQ(printer.DocumentsAborted, 1);
}

TEST_F(Impresora, LayerFreedWithAnOpenDocumentAbortsIt)
{
    {
        TImpresora capa;
        capa.IniciaDoc(0);
        capa.Texto(1, 1, "a medias");
    }
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.DocumentsAborted, 1);
}

TEST_F(Impresora, ReportExceptionClosesTheRecordedDocumentUnshown)
{
    int mostrados = 0;
    shared::SetPreviewPresenter([&](const shared::PageMetrics&) { ++mostrados; });
    TImpresora capa;
    EXPECT_THROW(
        {
            shared::DocumentGuard document(capa, 1);
            capa.Texto(1, 1, "x");
            throw std::runtime_error("fallo");
        },
        std::runtime_error);
    EXPECT_EQ(mostrados, 0);
    // The file is closed: a new document can create it again.
    shared::DocumentGuard document(capa, 1);
    capa.Texto(1, 1, "y");
    document.Termina();
    EXPECT_EQ(mostrados, 1);
}

TEST_F(Impresora, PrinterErrorsOfTheDocumentCalls)
{
    EXPECT_THROW(printer.EndDoc(), platform::EPrinter);
    EXPECT_THROW(printer.NewPage(), platform::EPrinter);
    printer.BeginDoc();
    EXPECT_THROW(printer.BeginDoc(), platform::EPrinter);
    printer.Abort();
    EXPECT_FALSE(printer.Printing());
    EXPECT_NO_THROW(printer.Abort());
}

} // namespace
