#pragma once

// The page layer every printed document goes through: text at character cells, rules, boxes, font
// changes and drawings in a world window. Each command goes straight to the printer (destination
// 0) or is recorded in the preview file (destination 1), which the preview window shows or the
// text export turns into a text file when the document ends.

#include "output/page_metrics.h"
#include "output/page_painter.h"
#include "output/preview_file.h"
#include "platform/core/canvas.h"

#include <cstdint>
#include <functional>
#include <string>

namespace shared {

// Shows a finished recorded document (the preview window installs it; without one nothing is shown).
using PreviewPresenter = std::function<void(const PageMetrics& document)>;
void SetPreviewPresenter(PreviewPresenter presenter);

// Asks where a document for the printer goes before it is laid out, proposing a PDF file named
// after the project in its folder; false when the user cancels.
bool EligeImpresora();
// The printer's set-up ("&Configurar" of the report dialogs), proposing that PDF file likewise.
void ConfiguraImpresora();

class TImpresora {
public:
    // Report font "Courier New" 8, destination preview, margins of 20 mm, metrics of the printer.
    TImpresora();
    // A document still open is thrown away (the printer's job aborted, the preview file closed).
    ~TImpresora();
    TImpresora(const TImpresora&) = delete;
    TImpresora& operator=(const TImpresora&) = delete;

    platform::TFont Fuente;
    uint8_t Destino = 1;
    // The page metrics block; the preview window copies it to lay out and print the recorded pages.
    PageMetrics Metrics;
    uint8_t MostrarPreview = 1;
    uint8_t SalidaTexto = 0;

    void IniciaDoc(uint8_t destino);
    void NuevaHoja();
    void TerminaDoc();
    // Ends an open document without output: the printer's job is thrown away, a recorded document
    // is left unshown. Nothing happens without an open document.
    void AbortDoc();
    int32_t NroHoja() const;
    int32_t NroColumnas() const { return Metrics.columns; }
    int32_t NroLineas() const { return Metrics.lines; }

    void Margenes(int32_t izquierdo, int32_t derecho, int32_t superior, int32_t inferior);
    void FijaFuente(const platform::TFont& fuente);
    void CalculaMedidas();

    int MmAPixelX(double mm) const { return Metrics.MmAPixelX(mm); }
    int MmAPixelY(double mm) const { return Metrics.MmAPixelY(mm); }
    double PixelAMmX(double pixels) const { return Metrics.PixelAMmX(pixels); }
    double PixelAMmY(double pixels) const { return Metrics.PixelAMmY(pixels); }
    int ColumnaAPixel(int32_t columna) const { return Metrics.ColumnaAPixel(columna); }
    int LineaAPixel(int32_t linea) const { return Metrics.LineaAPixel(linea); }
    double ColumnaAMm(int32_t columna) const { return Metrics.ColumnaAMm(columna); }
    double LineaAMm(int32_t linea) const { return Metrics.LineaAMm(linea); }
    int MundoAPixelX(double x) const { return Metrics.MundoAPixelX(x); }
    int MundoAPixelY(double y) const { return Metrics.MundoAPixelY(y); }

    void Texto(int32_t columna, int32_t linea, const std::string& texto);
    void TextoDerecha(int32_t linea, const std::string& texto);
    void TextoCentrado(int32_t linea, const std::string& texto);
    void Normal();
    void Italica();
    void Negrita();
    void LetraDoble();
    void LineaVertical(int32_t columna, int32_t linea1, int32_t linea2);
    void LineaHorizontal(int32_t columna1, int32_t columna2, int32_t linea);
    void Caja(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2);
    void NegritaItalica();
    void Sombra(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2);
    void LetraGrande();
    void Barra(int32_t columna1, int32_t columna2, int32_t linea, double color);
    void LineaVerticalGruesa(int32_t columna, int32_t linea1, int32_t linea2);
    void BarraPorcentaje(int32_t columna1, int32_t columna2, int32_t linea, int32_t cantidad, double porcentaje,
                         double color);
    void LineaHorizontalGruesa(int32_t columna1, int32_t columna2, int32_t linea);
    void Colores(double pincel, double letra);
    void Subrayado(int32_t columna1, int32_t columna2, int32_t linea);
    void AreaEnCeldas(int32_t columna1, int32_t linea1, int32_t columna2, int32_t linea2);
    void Ventana(double xmin, double ymin, double xmax, double ymax);
    void Orientacion(int32_t o);
    void Linea(double x1, double y1, double x2, double y2);
    void FuenteMundo(double altura);
    void RestauraFuente();
    void TextoXY(const std::string& texto, double x, double y);
    void Rectangulo(double x1, double y1, double x2, double y2);
    void TextoXYDerecha(const std::string& texto, double x, double y);
    void TextoXYCentrado(const std::string& texto, double x, double y);
    void Cruz(int32_t mitad, double x, double y);
    void AreaEnMm(double izquierda, double superior, double derecha, double inferior);
    void AnchoLapiz(int32_t ancho);
    void ColorPincel(platform::TColor color);
    void Elipse(double x1, double y1, double x2, double y2);
    void ColorLapiz(platform::TColor color);
    void Cuadrilatero(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);
    void Triangulo(double x1, double y1, double x2, double y2, double x3, double y3);
    void Arco(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4);

private:
    bool ToPreview() const { return Destino != 0; }
    PagePainter PrinterPage();
    // Records the command in the shared record buffer and appends it.
    void Record(ComandoPreview comando);
    void RecordCells(ComandoPreview comando, int32_t a, int32_t b, int32_t c, int32_t d);
    void RecordReals(ComandoPreview comando, std::initializer_list<double> reales);

    int32_t page_ = 0;
    bool open_ = false;
};

// Ends the document when the scope is left by an exception: a report that fails half-way never
// leaves the printer's document open.
class DocumentGuard {
public:
    DocumentGuard(TImpresora& impresora, uint8_t destino) : impresora_(impresora)
    {
        impresora_.IniciaDoc(destino);
    }
    ~DocumentGuard()
    {
        if (!terminado_)
            impresora_.AbortDoc();
    }
    DocumentGuard(const DocumentGuard&) = delete;
    DocumentGuard& operator=(const DocumentGuard&) = delete;

    void Termina()
    {
        impresora_.TerminaDoc();
        terminado_ = true;
    }

private:
    TImpresora& impresora_;
    bool terminado_ = false;
};

// Runs one recorded command on a page layer or on a drawn page (both have the same commands);
// codes of no command do nothing.
template <class Destino>
void EjecutaRegistro(const TRegPreview& r, Destino& destino)
{
    const auto& d = r.reals;
    switch (r.command) {
    case ComandoPreview::Texto: destino.Texto(r.a, r.b, r.text); break;
    case ComandoPreview::TextoDerecha: destino.TextoDerecha(r.b, r.text); break;
    case ComandoPreview::TextoCentrado: destino.TextoCentrado(r.b, r.text); break;
    case ComandoPreview::Normal: destino.Normal(); break;
    case ComandoPreview::Italica: destino.Italica(); break;
    case ComandoPreview::Negrita: destino.Negrita(); break;
    case ComandoPreview::LetraDoble: destino.LetraDoble(); break;
    case ComandoPreview::LineaVertical: destino.LineaVertical(r.a, r.b, r.c); break;
    case ComandoPreview::LineaHorizontal: destino.LineaHorizontal(r.a, r.b, r.c); break;
    case ComandoPreview::Caja: destino.Caja(r.a, r.b, r.c, r.d); break;
    case ComandoPreview::NegritaItalica: destino.NegritaItalica(); break;
    case ComandoPreview::Sombra: destino.Sombra(r.a, r.b, r.c, r.d); break;
    case ComandoPreview::LetraGrande: destino.LetraGrande(); break;
    case ComandoPreview::Barra: destino.Barra(r.a, r.b, r.c, d[0]); break;
    case ComandoPreview::LineaVerticalGruesa: destino.LineaVerticalGruesa(r.a, r.b, r.c); break;
    case ComandoPreview::BarraPorcentaje: destino.BarraPorcentaje(r.a, r.b, r.c, r.d, d[0], d[1]); break;
    case ComandoPreview::LineaHorizontalGruesa: destino.LineaHorizontalGruesa(r.a, r.b, r.c); break;
    case ComandoPreview::Colores: destino.Colores(d[0], d[1]); break;
    case ComandoPreview::Subrayado: destino.Subrayado(r.a, r.b, r.c); break;
    case ComandoPreview::AreaEnCeldas: destino.AreaEnCeldas(r.a, r.b, r.c, r.d); break;
    case ComandoPreview::Ventana: destino.Ventana(d[0], d[1], d[2], d[3]); break;
    case ComandoPreview::Orientacion: destino.Orientacion(r.a); break;
    case ComandoPreview::Linea: destino.Linea(d[0], d[1], d[2], d[3]); break;
    case ComandoPreview::FuenteMundo: destino.FuenteMundo(d[0]); break;
    case ComandoPreview::RestauraFuente: destino.RestauraFuente(); break;
    case ComandoPreview::TextoXY: destino.TextoXY(r.text, d[0], d[1]); break;
    case ComandoPreview::Rectangulo: destino.Rectangulo(d[0], d[1], d[2], d[3]); break;
    case ComandoPreview::TextoXYDerecha: destino.TextoXYDerecha(r.text, d[0], d[1]); break;
    case ComandoPreview::TextoXYCentrado: destino.TextoXYCentrado(r.text, d[0], d[1]); break;
    case ComandoPreview::Cruz: destino.Cruz(r.a, d[0], d[1]); break;
    case ComandoPreview::AreaEnMm: destino.AreaEnMm(d[0], d[1], d[2], d[3]); break;
    case ComandoPreview::AnchoLapiz: destino.AnchoLapiz(r.a); break;
    case ComandoPreview::ColorPincel: destino.ColorPincel(platform::TColor(r.color)); break;
    case ComandoPreview::Elipse: destino.Elipse(d[0], d[1], d[2], d[3]); break;
    case ComandoPreview::ColorLapiz: destino.ColorLapiz(platform::TColor(r.color)); break;
    case ComandoPreview::Cuadrilatero: destino.Cuadrilatero(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]); break;
    case ComandoPreview::Triangulo: destino.Triangulo(d[0], d[1], d[2], d[3], d[4], d[5]); break;
    case ComandoPreview::Arco: destino.Arco(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]); break;
    default: break;
    }
}

} // namespace shared
