#include "output/preview_sheets.h"

#include "output/impresora.h"
#include "output/page_painter.h"
#include "platform/core/printer.h"

#include <algorithm>
#include <string>

namespace shared {

namespace {

constexpr platform::TColor kRed = 0x0000FF;

// The font lowered a pixel at a time until its letters fit the cell. A screen font's letters
// advance by fractions of a pixel: where they are wider than the whole pixels of the cell, a
// column's text would run over the rule after it.
void AjustaLetraACelda(platform::TCanvas& canvas, int anchoCelda)
{
    constexpr int kLetras = 100;
    const std::string muestra(kLetras, 'B');
    while (canvas.Font.Height > 1 && canvas.TextWidth(muestra) > kLetras * anchoCelda)
        --canvas.Font.Height;
}

} // namespace

void PreviewSheets::Open()
{
    sheet = 1;
    zoom = 1;
    file_.Open(ArchivoPreview);
    sheetCount = file_.Read().page;
    screen.marginLeft = document.marginLeft;
    screen.marginRight = document.marginRight;
    screen.marginTop = document.marginTop;
    screen.marginBottom = document.marginBottom;
    screen.leftCells = document.leftCells;
    screen.rightCells = document.rightCells;
    screen.topCells = document.topCells;
    screen.bottomCells = document.bottomCells;
    screen.resolutionX = document.resolutionX;
    screen.resolutionY = document.resolutionY;
}

void PreviewSheets::Close()
{
    file_.Close();
}

// A document page of no width or height (a printer that reports no paper) counts as one pixel,
// so that the scale never divides by zero.
void PreviewSheets::CalculaEscala(platform::TCanvas& canvas, int anchoVisible, int altoVisible)
{
    const double P = std::max(1, document.pageWidth);
    const double alto = document.resolutionY > 0
                            ? double(document.pageHeight) * 1.0 / document.resolutionY * document.resolutionX
                            : double(document.pageHeight);
    const double Q = std::max(1, RoundHalfEven(alto));
    Fx = double(anchoVisible) * zoom / P;
    Fy = double(altoVisible) * zoom / Q;
    F = Fx >= Fy ? Fy : Fx;

    previewFont = platform::Printer().Canvas().Font;
    const int alturaImpresora = previewFont.Height != 0
                                    ? previewFont.Height
                                    : RoundHalfEven(double(previewFont.Size) * document.resolutionY / 72);
    canvas.Font = previewFont;
    canvas.Font.Height = std::max(1, RoundHalfEven(alturaImpresora * F));
    screen.cellWidth = std::max(1, canvas.TextWidth("B"));
    screen.cellHeight = std::max(1, canvas.TextHeight("B"));
    AjustaLetraACelda(canvas, screen.cellWidth);
    fontHeight = canvas.Font.Height;

    screen.pageWidth = screen.cellWidth * (document.columns + document.leftCells + document.rightCells);
    screen.pageHeight = screen.cellHeight * (document.topCells + document.bottomCells + document.lines);
    Fx = screen.pageWidth / P;
    Fy = screen.pageHeight / Q;
    F = Fx >= Fy ? Fy : Fx;
    screen.factor = F;
    screen.columns = document.columns;
    screen.lines = document.lines;
}

void PreviewSheets::DibujaHoja(platform::TCanvas& canvas)
{
    canvas.Pen.Color = platform::clBlack;
    canvas.Pen.Style = platform::TPenStyle::psSolid;
    canvas.Brush.Color = platform::clWhite;
    canvas.Brush.Style = platform::TBrushStyle::bsSolid;
    canvas.Rectangle(0, 0, screen.pageWidth, screen.pageHeight);
    canvas.Pen.Color = kRed;
    canvas.Pen.Style = platform::TPenStyle::psDot;
    const int ancho = RoundHalfEven(std::max(1, document.pageWidth) * F);
    const int alto = RoundHalfEven(document.pageHeight * F);
    for (int y : {screen.LineaAPixel(1), screen.LineaAPixel(int64_t(screen.lines) + 1)}) {
        canvas.MoveTo(0, y);
        canvas.LineTo(ancho, y);
    }
    for (int x : {screen.ColumnaAPixel(1), screen.ColumnaAPixel(int64_t(screen.columns) + 1)}) {
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, alto);
    }
    canvas.Pen.Color = platform::clBlack;
    canvas.Pen.Style = platform::TPenStyle::psSolid;
}

// Page fields never decrease, so the first record of a sheet is found by halving the records
// after the header; a file whose pages are out of order still ends the search.
int64_t PreviewSheets::FirstRecordOfSheet()
{
    file_.Seek(0);
    file_.Read();
    if (sheet <= 1) {
        file_.Read();
        return 1;
    }
    int64_t lo = 1;
    int64_t hi = file_.RecordCount();
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        file_.Seek(mid);
        if (file_.Read().page < sheet)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= file_.RecordCount())
        return -1;
    file_.Seek(lo);
    if (file_.Read().page != sheet)
        return -1;
    return lo;
}

void PreviewSheets::MuestraHoja(platform::TCanvas& canvas)
{
    if (FirstRecordOfSheet() < 0)
        return;
    while (!file_.AtEnd()) {
        const TRegPreview registro = file_.Read();
        if (registro.page != sheet)
            break;
        EjecutaComando(registro, canvas);
    }
}

void PreviewSheets::EjecutaComando(const TRegPreview& registro, platform::TCanvas& canvas)
{
    PagePainter pagina(canvas, screen, previewFont, LetterStyle{true, fontHeight, 2});
    EjecutaRegistro(registro, pagina);
    if (printAlong)
        EjecutaRegistro(registro, *printAlong);
}

bool PreviewSheets::ZoomIn()
{
    if (zoom >= 8)
        return false;
    zoom *= 2;
    return true;
}

bool PreviewSheets::ZoomOut()
{
    if (zoom <= 1)
        return false;
    zoom /= 2;
    return true;
}

bool PreviewSheets::NextSheet()
{
    if (sheet >= sheetCount)
        return false;
    ++sheet;
    return true;
}

bool PreviewSheets::PreviousSheet()
{
    if (sheet <= 1)
        return false;
    --sheet;
    return true;
}

} // namespace shared
