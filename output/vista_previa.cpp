/*
 * Replays a recorded print document on a canvas, sheet by sheet, and can also turn it into plain
 * text. After Abre, CalculaEscala must run before DibujaHoja and MuestraHoja, because it works out
 * the sheet size, factor and letter height they draw with. The zoom and sheet methods just change
 * the state and tell whether it changed; drawing again is left to the caller. ExportaTexto reads
 * the recording separately and builds the text one line at a time in linea_.
 */
#include "output/vista_previa.h"

#include "output/impresora.h"
#include "output/pagina.h"
#include "platform/core/printer.h"

#include <algorithm>

namespace frame {

namespace {

constexpr size_t kLargoLinea = 254;
// TColor keeps red in its lowest byte.
constexpr platform::TColor kRojo = 0x0000FF;

} // namespace

std::string RecortaDerecha(const std::string& texto)
{
    // A text of blanks alone finds no other character; npos + 1 wraps to 0 and everything is
    // erased, leaving an empty string.
    std::string recortado = texto + ' ';
    recortado.erase(recortado.find_last_not_of(' ') + 1);
    return recortado;
}

void TVistaPrevia::Abre()
{
    hoja = 1;
    zoom = 1;
    archivo_.Abre(ArchivoPreview);
    // The first record is a header whose page field holds the number of sheets.
    hojas = archivo_.Lee().page;
    pantalla.marginLeft = documento.marginLeft;
    pantalla.marginRight = documento.marginRight;
    pantalla.marginTop = documento.marginTop;
    pantalla.marginBottom = documento.marginBottom;
    pantalla.leftCells = documento.leftCells;
    pantalla.rightCells = documento.rightCells;
    pantalla.topCells = documento.topCells;
    pantalla.bottomCells = documento.bottomCells;
    pantalla.resolutionX = documento.resolutionX;
    pantalla.resolutionY = documento.resolutionY;
}

void TVistaPrevia::Cierra()
{
    archivo_.Cierra();
}

// A document page of no width or height (a printer that reports no paper) counts as one pixel,
// so that the scale never divides by zero.
void TVistaPrevia::CalculaEscala(platform::TCanvas& canvas, int anchoVisible, int altoVisible)
{
    const double P = std::max(1, documento.pageWidth);
    // The height is converted to horizontal dots so that one factor serves both directions: 3300
    // dots at 300 per inch, with 600 across, count as 6600.
    const double alto = documento.resolutionY > 0
                            ? double(documento.pageHeight) * 1.0 / documento.resolutionY * documento.resolutionX
                            : double(documento.pageHeight);
    const double Q = std::max(1, Redondea(alto));
    // The smaller factor makes the whole sheet fit at zoom 1. A 4800 x 6600 page in a 600 x 600
    // area gives 0.125 and about 0.091, and the second is used.
    Fx = double(anchoVisible) * zoom / P;
    Fy = double(altoVisible) * zoom / Q;
    F = Fx >= Fy ? Fy : Fx;

    fuentePreview = platform::Printer().Canvas().Font;
    // A font with no Height is measured from its point size, at 72 points per inch: 10 points at
    // 600 dots per inch give 83.
    const int alturaImpresora = fuentePreview.Height != 0
                                    ? fuentePreview.Height
                                    : Redondea(double(fuentePreview.Size) * documento.resolutionY / 72);
    canvas.Font = fuentePreview;
    canvas.Font.Height = std::max(1, Redondea(alturaImpresora * F));
    pantalla.cellWidth = std::max(1, canvas.TextWidth("B"));
    pantalla.cellHeight = std::max(1, canvas.TextHeight("B"));
    alturaLetra = canvas.Font.Height;

    // Letters have whole pixel sizes, so the sheet is now measured in cells and the factor
    // computed again from it. With 80 columns, 5 border cells on each side and cells 7 pixels
    // wide, the sheet is 630 wide, whatever the first factor promised.
    pantalla.pageWidth = pantalla.cellWidth * (documento.columns + documento.leftCells + documento.rightCells);
    pantalla.pageHeight = pantalla.cellHeight * (documento.topCells + documento.bottomCells + documento.lines);
    Fx = pantalla.pageWidth / P;
    Fy = pantalla.pageHeight / Q;
    F = Fx >= Fy ? Fy : Fx;
    pantalla.factor = F;
    pantalla.columns = documento.columns;
    pantalla.lines = documento.lines;
}

void TVistaPrevia::DibujaHoja(platform::TCanvas& canvas)
{
    canvas.Pen.Color = platform::clBlack;
    canvas.Pen.Style = platform::TPenStyle::psSolid;
    canvas.Brush.Color = platform::clWhite;
    canvas.Brush.Style = platform::TBrushStyle::bsSolid;
    canvas.Rectangle(0, 0, pantalla.pageWidth, pantalla.pageHeight);
    canvas.Pen.Color = kRojo;
    canvas.Pen.Style = platform::TPenStyle::psDot;
    const int ancho = Redondea(std::max(1, documento.pageWidth) * F);
    const int alto = Redondea(documento.pageHeight * F);
    // The guides stand at the first line and at the one after the last. The sum is made in 64 bits
    // so that a 32-bit count cannot overflow.
    for (int y : {pantalla.LineaAPixel(1), pantalla.LineaAPixel(int64_t(pantalla.lines) + 1)}) {
        canvas.MoveTo(0, y);
        canvas.LineTo(ancho, y);
    }
    for (int x : {pantalla.ColumnaAPixel(1), pantalla.ColumnaAPixel(int64_t(pantalla.columns) + 1)}) {
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, alto);
    }
    // Puts the pen back, so that what is drawn next on this canvas is not red and dotted.
    canvas.Pen.Color = platform::clBlack;
    canvas.Pen.Style = platform::TPenStyle::psSolid;
}

// Page fields never decrease, so the first record of a sheet is found by halving the records
// after the header; a file whose pages are out of order still ends the search.
int64_t TVistaPrevia::InicioHoja()
{
    // On success the file is left just past the sheet's first record, which is read here and not
    // executed; MuestraHoja goes on from the one after it.
    archivo_.Posiciona(0);
    archivo_.Lee();
    if (hoja <= 1) {
        archivo_.Lee();
        return 1;
    }
    // hi is one past the last candidate. If records 1 to 6 have pages 1, 1, 2, 2, 2, 3 and sheet 2
    // is wanted, mid is 4, 2 and 3, and the search ends at record 3.
    int64_t lo = 1;
    int64_t hi = archivo_.Registros();
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo) / 2;
        archivo_.Posiciona(mid);
        if (archivo_.Lee().page < hoja)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo >= archivo_.Registros())
        return -1;
    archivo_.Posiciona(lo);
    // The search stops at the first page not below the one wanted, which is a later sheet when
    // this one has no records.
    if (archivo_.Lee().page != hoja)
        return -1;
    return lo;
}

void TVistaPrevia::MuestraHoja(platform::TCanvas& canvas)
{
    if (InicioHoja() < 0)
        return;
    while (!archivo_.Fin()) {
        const TRegPreview registro = archivo_.Lee();
        if (registro.page != hoja)
            break;
        EjecutaComando(registro, canvas);
    }
}

void TVistaPrevia::EjecutaComando(const TRegPreview& registro, platform::TCanvas& canvas)
{
    // The companion page, when there is one, receives the same records in the same order as the
    // screen.
    TPagina pagina(canvas, pantalla, fuentePreview, EstiloLetra{true, alturaLetra, 2});
    EjecutaRegistro(registro, pagina);
    if (acompanante)
        EjecutaRegistro(registro, *acompanante);
}

bool TVistaPrevia::MayorDetalle()
{
    // Zoom moves through 1, 2, 4 and 8. The new value has no effect on the drawing until
    // CalculaEscala runs again.
    if (zoom >= 8)
        return false;
    zoom *= 2;
    return true;
}

bool TVistaPrevia::MenorDetalle()
{
    if (zoom <= 1)
        return false;
    zoom /= 2;
    return true;
}

bool TVistaPrevia::HojaSiguiente()
{
    if (hoja >= hojas)
        return false;
    ++hoja;
    return true;
}

bool TVistaPrevia::HojaAnterior()
{
    if (hoja <= 1)
        return false;
    --hoja;
    return true;
}

void TVistaPrevia::ExportaTexto(TextOutputFile& salida)
{
    // A separate reader leaves the position of archivo_ alone, so an export does not disturb the
    // sheet being shown.
    PreviewFile archivo;
    archivo.Abre(ArchivoPreview);
    salida_ = &salida;
    linea_.assign(kLargoLinea, ' ');
    const int32_t paginas = archivo.Lee().page;
    // -1 means that no line is pending, so the first text does not write out an empty buffer.
    lineaActual_ = -1;
    archivo.Lee();
    for (int32_t p = 1; p <= paginas && !archivo.Fin(); ++p) {
        // The record that ends this loop is the first of the next sheet. It is consumed here
        // without being exported, just as InicioHoja passes over it.
        for (TRegPreview registro = archivo.Lee(); registro.page == p; registro = archivo.Lee()) {
            ExportaComando(registro);
            if (archivo.Fin())
                break;
        }
        lineaActual_ = 0;
    }
    // Passing the current number writes the pending line and no blank ones after it.
    EscribeLinea(lineaActual_);
    salida_ = nullptr;
}

void TVistaPrevia::ExportaComando(const TRegPreview& registro)
{
    const int64_t largo = int64_t(registro.text.size());
    switch (registro.command) {
    case ComandoPreview::Texto: PoneTexto(registro.a, registro.b, registro.text); break;
    case ComandoPreview::TextoDerecha:
        // With 80 columns, a text of 10 characters goes to column 70 here and to column 35 when
        // centred.
        PoneTexto(int32_t(std::max<int64_t>(0, documento.columns - largo)), registro.b, registro.text);
        break;
    case ComandoPreview::TextoCentrado:
        PoneTexto(int32_t(std::max<int64_t>(0, (documento.columns - largo) / 2)), registro.b, registro.text);
        break;
    default: break;
    }
}

// The line holds 254 characters: what a text places past them is left out.
void TVistaPrevia::PoneTexto(int32_t columna, int32_t linea, const std::string& texto)
{
    if (columna < 1 || columna > 255)
        return;
    // Texts with the same line number share the buffer, a later one covering an earlier one; a
    // different number first writes out the pending line.
    if (linea != lineaActual_)
        EscribeLinea(linea);
    lineaActual_ = linea;
    const size_t desde = size_t(columna - 1);
    // As many characters are removed as are put in, so the buffer keeps its length. Ten characters
    // at column 250 start at index 249 and the first five are kept.
    if (desde < kLargoLinea)
        linea_.replace(desde, std::min(texto.size(), kLargoLinea - desde), texto, 0, kLargoLinea - desde);
}

void TVistaPrevia::EscribeLinea(int32_t nueva)
{
    if (lineaActual_ >= 0) {
        salida_->EscribeLinea(RecortaDerecha(linea_));
        for (int64_t k = int64_t(nueva) - lineaActual_ - 1; k > 0; --k)
            salida_->EscribeLinea("");
    }
    linea_.assign(kLargoLinea, ' ');
}

} // namespace frame
