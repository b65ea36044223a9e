#pragma once

// The page metrics block: what a printed page measures (paper, resolution, margins, character
// cells, lines) and the drawing area with its world window. The printer page layer keeps one in
// printer pixels; the preview keeps the document's copy and one of its own in screen pixels.

#include <cstdint>

namespace shared {

// Nearest whole number, ties to even; values beyond the int range stop at its ends, NaN gives 0.
int RoundHalfEven(double value);

struct PageMetrics {
    int32_t paperWidth = 0;  // mm
    int32_t paperHeight = 0; // mm
    int32_t resolutionX = 0; // pixels per inch
    int32_t resolutionY = 0;
    int32_t baseFontSize = 0; // points
    int32_t marginLeft = 20;  // mm
    int32_t marginRight = 20;
    int32_t marginTop = 20;
    int32_t marginBottom = 20;
    int32_t cellWidth = 1; // pixels
    int32_t cellHeight = 1;
    int32_t pageWidth = 0; // pixels
    int32_t pageHeight = 0;
    int32_t leftCells = 0;
    int32_t topCells = 0;
    int32_t rightCells = 0;
    int32_t bottomCells = 0;
    int32_t columns = 0;
    int32_t lines = 0;
    int32_t areaLeft = 0; // pixels
    int32_t areaRight = 0;
    int32_t areaTop = 0;
    int32_t areaBottom = 0;
    double xMin = 0; // m
    double xMax = 0;
    double yMin = 0;
    double yMax = 0;
    double areaWidth = 0;
    double worldWidth = 0;
    double areaHeight = 0;
    double worldHeight = 0;
    double scaleX = 1.0; // pixels per m
    double scaleY = 1.0;
    int32_t orientation = 0; // 0 upright, 1 turned by 90 degrees
    // Device pixels per printer pixel: 1 on the printer, the zoom factor on the preview screen.
    double factor = 1.0;

    int MmAPixelX(double mm) const;
    int MmAPixelY(double mm) const;
    double PixelAMmX(double pixels) const;
    double PixelAMmY(double pixels) const;
    // The top-left corner of a character cell (column and line from 1, inside the margins). Wide
    // arguments, so that the cell after any stored one is computed without overflow; a cell far
    // outside the page (a damaged preview file) stops at the ends of the int range.
    int ColumnaAPixel(int64_t column) const;
    int LineaAPixel(int64_t line) const;
    double ColumnaAMm(int64_t column) const;
    double LineaAMm(int64_t line) const;
    // The middle of a column and of a line, where rules run.
    int CentroColumna(int64_t column) const;
    int CentroLinea(int64_t line) const;
    int MundoAPixelX(double x) const;
    int MundoAPixelY(double y) const;
    // 0 upright, 1 turned (exchanges the window's limits on every call); other values keep the
    // orientation. Then the scales are computed again.
    void Orientacion(int32_t o);
};

} // namespace shared
