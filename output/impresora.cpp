/*
 * Gives reports one set of page drawing commands with two destinations. For the printer, a command
 * goes straight to a page painter on the printer's canvas; for the preview, it becomes a record
 * appended to a buffer in memory. A document runs from IniciaDoc through the drawing commands and
 * NuevaHoja to TerminaDoc, which writes the records to the preview file and then exports them as
 * text or calls the presenter. The record, the buffer and the presenter are shared by all
 * TImpresora objects, so two preview documents cannot be recorded at once.
 */
#include "output/impresora.h"

#include "output/preview_text.h"
#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "platform/core/in_out_error.h"
#include "platform/core/printer.h"
#include "structure/util/project_context.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace shared {

namespace {

// One record buffer serves every command: a record carries, in the fields its command does not
// set, what the previous command left there (and the page marker is a copy of the last record).
TRegPreview registro;
// The records of the document being recorded. The preview file takes them only when the document
// ends, in one replacement: a document cut short (a failed export) leaves the last whole one.
std::string grabado;
PreviewPresenter presenter;

// The length is passed along with the bytes, so zero bytes inside a record are kept.
void Graba(const TRegPreview& r)
{
    const RegPreviewBytes bytes = EncodeRegPreview(r);
    grabado.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The fraction is gone before RoundHalfEven sees the value, so that call only converts: 70.9 gives
// 70, where rounding alone would give 71.
int32_t Truncate(double value)
{
    return RoundHalfEven(std::trunc(value));
}

// A document printed to a file goes beside the project and is named for it.
std::string PdfDelProyecto()
{
    return DirProyecto + NombreProyecto + ".PDF";
}

} // namespace

// An empty presenter is allowed: TerminaDoc then writes the preview file and shows nothing.
void SetPreviewPresenter(PreviewPresenter nuevo)
{
    presenter = std::move(nuevo);
}

// The project's PDF path goes along as the name for printing to a file. A false result tells the
// caller not to start a document, as the preview's print button does.
bool EligeImpresora()
{
    return platform::printDestinationService().Choose(platform::Printer(), PdfDelProyecto());
}

void ConfiguraImpresora()
{
    platform::printDestinationService().Setup(platform::Printer(), PdfDelProyecto());
}

TImpresora::TImpresora()
{
    Fuente.Name = "Courier New";
    Fuente.Size = 8;
    // The font must be on the canvas before the measuring, because the cell size is taken from the
    // canvas font.
    platform::Printer().Canvas().Font = Fuente;
    CalculaMedidas();
}

// A layer destroyed with its document still open discards that document. An exception leaving a
// destructor would end the program, so a failure stops here.
TImpresora::~TImpresora()
{
    try {
        AbortDoc();
    } catch (...) {
        // A device that fails while throwing its job away has nothing more to tell.
    }
}

// Takes millimetres and only stores them; the cell and line counts that depend on them change when
// CalculaMedidas runs again, as it does in FijaFuente.
void TImpresora::Margenes(int32_t izquierdo, int32_t derecho, int32_t superior, int32_t inferior)
{
    Metrics.marginLeft = izquierdo;
    Metrics.marginRight = derecho;
    Metrics.marginTop = superior;
    Metrics.marginBottom = inferior;
}

// A new font changes the cell size and with it the columns and lines per page, so positions worked
// out from the old metrics no longer hold after this call.
void TImpresora::FijaFuente(const platform::TFont& fuente)
{
    Fuente = fuente;
    platform::Printer().Canvas().Font = fuente;
    CalculaMedidas();
}

// Fills the metrics block from the printer and its current font. The paper and resolution come
// first, then the cell size, then the margins and the page capacity expressed in cells.
void TImpresora::CalculaMedidas()
{
    platform::TPrinter& printer = platform::Printer();
    PageMetrics& m = Metrics;
    m.paperWidth = printer.HorzSize();
    m.paperHeight = printer.VertSize();
    m.resolutionX = printer.LogPixelsX();
    m.resolutionY = printer.LogPixelsY();
    m.factor = 1.0;
    platform::TCanvas& canvas = printer.Canvas();
    // The printer's canvas measures its font in points at the printer's own resolution.
    m.baseFontSize = canvas.Font.Size;
    canvas.Font.Height = 0;
    // One letter stands for every column, which suits a fixed-pitch font. The lower limit of 1
    // keeps the divisions below from dividing by zero.
    m.cellWidth = std::max(1, canvas.TextWidth("B"));
    m.cellHeight = std::max(1, canvas.TextHeight("B"));
    m.pageWidth = m.MmAPixelX(m.paperWidth);
    m.pageHeight = m.MmAPixelY(m.paperHeight);
    m.leftCells = RoundHalfEven(double(m.MmAPixelX(m.marginLeft)) / m.cellWidth);
    m.topCells = RoundHalfEven(double(m.MmAPixelY(m.marginTop)) / m.cellHeight);
    m.rightCells = RoundHalfEven(double(m.MmAPixelX(m.marginRight)) / m.cellWidth);
    m.bottomCells = RoundHalfEven(double(m.MmAPixelY(m.marginBottom)) / m.cellHeight);
    // Millimetres become inches, then pixels, then cells, and a partial column is dropped. Paper
    // of 210 mm with margins of 20 and 10 at 600 dpi and 60-pixel cells gives 180 / 25.4 * 600 /
    // 60 = 70.87, so 70 columns.
    m.columns = Truncate((double(m.paperWidth) - m.marginLeft - m.marginRight) / 25.4 * m.resolutionX / m.cellWidth);
    m.lines = Truncate((double(m.paperHeight) - m.marginTop - m.marginBottom) / 25.4 * m.resolutionY / m.cellHeight);
}

void TImpresora::IniciaDoc(uint8_t destino)
{
    // A document still open is dropped while Destino still holds the value it was begun with, so
    // this call comes before the assignment.
    AbortDoc();
    Destino = destino;
    if (!ToPreview()) {
        platform::Printer().BeginDoc();
        // Set after BeginDoc, so a printer that fails to start leaves no document marked as open.
        open_ = true;
        return;
    }
    std::string carpeta = DirPrograma;
    if (carpeta.empty() || carpeta.back() != '\\')
        carpeta += '\\';
    ArchivoPreview = carpeta + "PREVIEW.DAT";
    grabado.clear();
    open_ = true;
    // The first record holds the place of the header; its page count is unknown until TerminaDoc
    // overwrites it.
    registro.page = 0;
    registro.command = ComandoPreview::Header;
    Graba(registro);
    page_ = 1;
}

void TImpresora::NuevaHoja()
{
    if (!ToPreview()) {
        platform::Printer().NewPage();
        return;
    }
    ++page_;
    // Only the page number changes: the command and the other fields stay as the last record left
    // them.
    registro.page = page_;
    Graba(registro);
}

void TImpresora::TerminaDoc()
{
    if (!ToPreview()) {
        // Cleared before EndDoc, so if that throws, the destructor does not go on to abort the
        // same job.
        open_ = false;
        platform::Printer().EndDoc();
        platform::printDestinationService().Printed(platform::Printer());
        return;
    }
    // A copy, so the shared record keeps its own page and command. In a three-sheet document the
    // header's page field ends up as 3.
    TRegPreview cabecera = registro;
    cabecera.page = page_;
    cabecera.command = ComandoPreview::Header;
    const RegPreviewBytes bytes = EncodeRegPreview(cabecera);
    // Overwrites the header in place. This needs the buffer to start with the record from
    // IniciaDoc and the encoded header to be as long as that one.
    std::copy(bytes.begin(), bytes.end(), grabado.begin());
    open_ = false;
    const int err = platform::ReplaceFile(platform::resolvePath(ArchivoPreview), grabado);
    // The buffer is emptied before the error is raised, so a failed write leaves no records behind
    // in memory.
    grabado.clear();
    if (err)
        throw platform::EWriteError(ArchivoPreview, err);
    // Text export wins over the preview window. The document is already closed here, so the
    // presenter may open another layer, as printing a sheet from the preview does.
    if (SalidaTexto) {
        ExportaTexto(Metrics, ArchivoTexto);
    } else if (MostrarPreview && presenter) {
        presenter(Metrics);
    }
}

// Does nothing when no document is open, so IniciaDoc and the destructor can call it without
// asking first.
void TImpresora::AbortDoc()
{
    if (!open_)
        return;
    // Cleared before the device is touched, so an Abort that throws is not tried again by the
    // destructor.
    open_ = false;
    if (ToPreview())
        grabado.clear();
    else
        platform::Printer().Abort();
}

// The preview keeps its own count, which IniciaDoc starts at 1; for the printer the device's count
// is the one that holds.
int32_t TImpresora::NroHoja() const
{
    return ToPreview() ? page_ : platform::Printer().PageNumber();
}

// A new painter is made for each command, so nothing a command sets can last until the next one if
// it is held in the painter alone.
PagePainter TImpresora::PrinterPage()
{
    return PagePainter(platform::Printer().Canvas(), Metrics, Fuente, LetterStyle{false, Metrics.baseFontSize, 3});
}

// Stamps the shared record with the page and command and stores it at once; callers must fill
// their fields beforehand.
void TImpresora::Record(ComandoPreview comando)
{
    registro.page = page_;
    registro.command = comando;
    Graba(registro);
}

void TImpresora::RecordCells(ComandoPreview comando, int32_t a, int32_t b, int32_t c, int32_t d)
{
    registro.a = a;
    registro.b = b;
    registro.c = c;
    registro.d = d;
    // Empties the text so that a line or box does not carry the words of an earlier command. The
    // reals are left alone, which Barra and BarraPorcentaje rely on.
    registro.text.clear();
    Record(comando);
}

void TImpresora::RecordReals(ComandoPreview comando, std::initializer_list<double> reales)
{
    size_t k = 0;
    // The list must not be longer than the record's array, as nothing checks it here. Reals past
    // its end, and the text, keep their earlier values.
    for (double valor : reales)
        registro.reals[k++] = valor;
    Record(comando);
}

namespace {

std::string CutToRecordLength(const std::string& texto)
{
    // Counts bytes, not letters; a shorter or empty text passes unchanged.
    return texto.substr(0, kPreviewTextLength);
}

} // namespace

void TImpresora::Texto(int32_t columna, int32_t linea, const std::string& texto)
{
    // The commands below share this shape: the printer branch paints and leaves, and what follows
    // it runs only for the preview.
    if (!ToPreview())
        return PrinterPage().Texto(columna, linea, texto);
    registro.a = columna;
    registro.b = linea;
    registro.text = CutToRecordLength(texto);
    Record(ComandoPreview::Texto);
}

void TImpresora::TextoDerecha(int32_t linea, const std::string& texto)
{
    if (!ToPreview())
        return PrinterPage().TextoDerecha(linea, texto);
    // The text is placed from the right and has no column of its own; the 0 replaces the column of
    // the previous command.
    registro.a = 0;
    registro.b = linea;
    registro.text = CutToRecordLength(texto);
    Record(ComandoPreview::TextoDerecha);
}

void TImpresora::TextoCentrado(int32_t linea, const std::string& texto)
{
    if (!ToPreview())
        return PrinterPage().TextoCentrado(linea, texto);
    registro.a = 0;
    registro.b = linea;
    registro.text = CutToRecordLength(texto);
    Record(ComandoPreview::TextoCentrado);
}

namespace {

// The font commands record no cells and an empty text.
void ClearForLetters(TRegPreview& r)
{
    // Just the first two cells and the text are reset; the other cells, the reals and the colour
    // stay as they were.
    r.a = 0;
    r.b = 0;
    r.text.clear();
}

} // namespace

void TImpresora::Normal()
{
    // A style is a command of its own, so its place among the text commands matters: it must be
    // issued before the texts it is meant for.
    if (!ToPreview())
        return PrinterPage().Normal();
    ClearForLetters(registro);
    Record(ComandoPreview::Normal);
}

void TImpresora::Italica()
{
    if (!ToPreview())
        return PrinterPage().Italica();
    ClearForLetters(registro);
    Record(ComandoPreview::Italica);
}

void TImpresora::Negrita()
{
    if (!ToPreview())
        return PrinterPage().Negrita();
    ClearForLetters(registro);
    Record(ComandoPreview::Negrita);
}

void TImpresora::LetraDoble()
{
    if (!ToPreview())
        return PrinterPage().LetraDoble();
    ClearForLetters(registro);
    Record(ComandoPreview::LetraDoble);
}

void TImpresora::NegritaItalica()
{
    if (!ToPreview())
        return PrinterPage().NegritaItalica();
    ClearForLetters(registro);
    Record(ComandoPreview::NegritaItalica);
}

void TImpresora::LetraGrande()
{
    if (!ToPreview())
        return PrinterPage().LetraGrande();
    ClearForLetters(registro);
    Record(ComandoPreview::LetraGrande);
}

void TImpresora::LineaVertical(int32_t columna, int32_t linea1, int32_t linea2)
{
    if (!ToPreview())
        return PrinterPage().LineaVertical(columna, linea1, linea2);
    // Three cells are enough here; passing the record's own fourth cell back leaves it unchanged.
    RecordCells(ComandoPreview::LineaVertical, columna, linea1, linea2, registro.d);
}

void TImpresora::LineaHorizontal(int32_t columna1, int32_t columna2, int32_t linea)
{
    if (!ToPreview())
        return PrinterPage().LineaHorizontal(columna1, columna2, linea);
    RecordCells(ComandoPreview::LineaHorizontal, columna1, columna2, linea, registro.d);
}

void TImpresora::Caja(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    if (!ToPreview())
        return PrinterPage().Caja(columna1, linea1, columna2, linea2);
    RecordCells(ComandoPreview::Caja, columna1, linea1, columna2, linea2);
}

void TImpresora::Sombra(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    if (!ToPreview())
        return PrinterPage().Sombra(columna1, linea1, columna2, linea2);
    RecordCells(ComandoPreview::Sombra, columna1, linea1, columna2, linea2);
}

void TImpresora::Barra(int32_t columna1, int32_t columna2, int32_t linea, double color)
{
    if (!ToPreview())
        return PrinterPage().Barra(columna1, columna2, linea, color);
    // The colour goes in before RecordCells, because that call encodes the record at once and a
    // later value would land in the next one.
    registro.reals[0] = color;
    RecordCells(ComandoPreview::Barra, columna1, columna2, linea, registro.d);
}

void TImpresora::LineaVerticalGruesa(int32_t columna, int32_t linea1, int32_t linea2)
{
    if (!ToPreview())
        return PrinterPage().LineaVerticalGruesa(columna, linea1, linea2);
    RecordCells(ComandoPreview::LineaVerticalGruesa, columna, linea1, linea2, registro.d);
}

void TImpresora::BarraPorcentaje(int32_t columna1, int32_t columna2, int32_t linea, int32_t cantidad,
                                 double porcentaje, double color)
{
    if (!ToPreview())
        return PrinterPage().BarraPorcentaje(columna1, columna2, linea, cantidad, porcentaje, color);
    // The percentage takes the first real and the colour the second, while Barra keeps its colour
    // in the first; a reader must look at the command before reading these fields.
    registro.reals[0] = porcentaje;
    registro.reals[1] = color;
    RecordCells(ComandoPreview::BarraPorcentaje, columna1, columna2, linea, cantidad);
}

void TImpresora::LineaHorizontalGruesa(int32_t columna1, int32_t columna2, int32_t linea)
{
    if (!ToPreview())
        return PrinterPage().LineaHorizontalGruesa(columna1, columna2, linea);
    RecordCells(ComandoPreview::LineaHorizontalGruesa, columna1, columna2, linea, registro.d);
}

void TImpresora::Colores(double pincel, double letra)
{
    if (!ToPreview())
        return PrinterPage().Colores(pincel, letra);
    // Both colours travel as reals, unlike those of ColorPincel and ColorLapiz, which use the
    // record's colour field.
    RecordReals(ComandoPreview::Colores, {pincel, letra});
}

void TImpresora::Subrayado(int32_t columna1, int32_t columna2, int32_t linea)
{
    if (!ToPreview())
        return PrinterPage().Subrayado(columna1, columna2, linea);
    RecordCells(ComandoPreview::Subrayado, columna1, columna2, linea, registro.d);
}

void TImpresora::AreaEnCeldas(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2)
{
    if (!ToPreview())
        return PrinterPage().AreaEnCeldas(columna1, linea1, columna2, linea2);
    RecordCells(ComandoPreview::AreaEnCeldas, columna1, linea1, columna2, linea2);
}

void TImpresora::Ventana(double xmin, double ymin, double xmax, double ymax)
{
    if (!ToPreview())
        return PrinterPage().Ventana(xmin, ymin, xmax, ymax);
    // The order is both minimums, then both maximums; a reader of the record has to take them back
    // in that order.
    RecordReals(ComandoPreview::Ventana, {xmin, ymin, xmax, ymax});
}

void TImpresora::Orientacion(int32_t o)
{
    if (!ToPreview())
        return PrinterPage().Orientacion(o);
    // Uses the first cell alone; the remaining fields still hold the previous command's values and
    // mean nothing here.
    registro.a = o;
    Record(ComandoPreview::Orientacion);
}

void TImpresora::Linea(double x1, double y1, double x2, double y2)
{
    if (!ToPreview())
        return PrinterPage().Linea(x1, y1, x2, y2);
    RecordReals(ComandoPreview::Linea, {x1, y1, x2, y2});
}

void TImpresora::FuenteMundo(double altura)
{
    if (!ToPreview())
        return PrinterPage().FuenteMundo(altura);
    RecordReals(ComandoPreview::FuenteMundo, {altura});
}

void TImpresora::RestauraFuente()
{
    if (!ToPreview())
        return PrinterPage().RestauraFuente();
    // Has no operands, so apart from the page and command the record repeats what was there
    // before.
    Record(ComandoPreview::RestauraFuente);
}

void TImpresora::TextoXY(const std::string& texto, double x, double y)
{
    if (!ToPreview())
        return PrinterPage().TextoXY(texto, x, y);
    // The text is set first, since RecordReals stores the record as its last step and does not
    // touch the text.
    registro.text = CutToRecordLength(texto);
    RecordReals(ComandoPreview::TextoXY, {x, y});
}

void TImpresora::Rectangulo(double x1, double y1, double x2, double y2)
{
    if (!ToPreview())
        return PrinterPage().Rectangulo(x1, y1, x2, y2);
    RecordReals(ComandoPreview::Rectangulo, {x1, y1, x2, y2});
}

void TImpresora::TextoXYDerecha(const std::string& texto, double x, double y)
{
    if (!ToPreview())
        return PrinterPage().TextoXYDerecha(texto, x, y);
    registro.text = CutToRecordLength(texto);
    RecordReals(ComandoPreview::TextoXYDerecha, {x, y});
}

void TImpresora::TextoXYCentrado(const std::string& texto, double x, double y)
{
    if (!ToPreview())
        return PrinterPage().TextoXYCentrado(texto, x, y);
    registro.text = CutToRecordLength(texto);
    RecordReals(ComandoPreview::TextoXYCentrado, {x, y});
}

void TImpresora::Cruz(int32_t mitad, double x, double y)
{
    if (!ToPreview())
        return PrinterPage().Cruz(mitad, x, y);
    // The whole number goes in the first cell and the position in the reals, so this command draws
    // on both parts of the record.
    registro.a = mitad;
    RecordReals(ComandoPreview::Cruz, {x, y});
}

void TImpresora::AreaEnMm(double izquierda, double superior, double derecha, double inferior)
{
    if (!ToPreview())
        return PrinterPage().AreaEnMm(izquierda, superior, derecha, inferior);
    // RecordReals does not clear the text as RecordCells does, so it is emptied here.
    registro.text.clear();
    RecordReals(ComandoPreview::AreaEnMm, {izquierda, superior, derecha, inferior});
}

void TImpresora::AnchoLapiz(int32_t ancho)
{
    if (!ToPreview())
        return PrinterPage().AnchoLapiz(ancho);
    registro.a = ancho;
    Record(ComandoPreview::AnchoLapiz);
}

void TImpresora::ColorPincel(platform::TColor color)
{
    if (!ToPreview())
        return PrinterPage().ColorPincel(color);
    // The brush and pen colours share this field; the command tells which of the two is meant.
    registro.color = int32_t(color);
    Record(ComandoPreview::ColorPincel);
}

void TImpresora::Elipse(double x1, double y1, double x2, double y2)
{
    if (!ToPreview())
        return PrinterPage().Elipse(x1, y1, x2, y2);
    RecordReals(ComandoPreview::Elipse, {x1, y1, x2, y2});
}

void TImpresora::ColorLapiz(platform::TColor color)
{
    if (!ToPreview())
        return PrinterPage().ColorLapiz(color);
    registro.color = int32_t(color);
    Record(ComandoPreview::ColorLapiz);
}

void TImpresora::Cuadrilatero(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4)
{
    if (!ToPreview())
        return PrinterPage().Cuadrilatero(x1, y1, x2, y2, x3, y3, x4, y4);
    // Eight reals, x before y for each corner in turn. With Arco this is the longest list, so the
    // record's array must hold at least eight.
    RecordReals(ComandoPreview::Cuadrilatero, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TImpresora::Triangulo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    if (!ToPreview())
        return PrinterPage().Triangulo(x1, y1, x2, y2, x3, y3);
    // Fills six reals; the seventh and eighth may still hold a corner of an earlier four-sided
    // figure.
    RecordReals(ComandoPreview::Triangulo, {x1, y1, x2, y2, x3, y3});
}

void TImpresora::Arco(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    if (!ToPreview())
        return PrinterPage().Arco(x1, y1, x2, y2, x3, y3, x4, y4);
    RecordReals(ComandoPreview::Arco, {x1, y1, x2, y2, x3, y3, x4, y4});
}

} // namespace shared
