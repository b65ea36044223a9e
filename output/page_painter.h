#pragma once

// Draws the page layer's commands on a canvas with a page metrics block: the printer page of the
// page layer and the preview screen's replay are this one drawing, apart from how letters and
// thick rules are sized.

#include "output/page_metrics.h"
#include "platform/core/canvas.h"

#include <cstdint>
#include <string>

namespace shared {

// The printer sizes its letters in points from the base size and draws thick rules 3 pixels wide;
// the preview screen sizes them in pixels from the preview font's height, thick rules 2 wide.
struct LetterStyle {
    bool byHeight = false;
    int base = 8;
    int thickWidth = 3;
};

class PagePainter {
public:
    // `fuenteGuardada` keeps the canvas font while a world font is in use.
    PagePainter(platform::TCanvas& canvas, PageMetrics& medidas, platform::TFont& fuenteGuardada, LetterStyle estilo)
        : canvas_(canvas), metrics_(medidas), savedFont_(fuenteGuardada), style_(estilo)
    {
    }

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
    // A world point on the device; turned drawings exchange its coordinates first.
    platform::TPoint WorldPoint(double x, double y) const;
    void SetLetterSize(double veces);
    void Rule(int x1, int y1, int x2, int y2);

    platform::TCanvas& canvas_;
    PageMetrics& metrics_;
    platform::TFont& savedFont_;
    LetterStyle style_;
};

// A colour kept as a real: its whole part.
platform::TColor ColorFromReal(double value);

} // namespace shared
