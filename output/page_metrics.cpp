/*
 * Converts millimetres, character cells and world coordinates into device pixels, and pixels back
 * into millimetres, from the values of one metrics block. The world conversions use scales that
 * Orientacion derives from the drawing area and the window, so it must run again after either
 * changes. Pixel results pass through RoundHalfEven.
 */
#include "output/page_metrics.h"

#include <cmath>
#include <limits>
#include <utility>

namespace shared {

int RoundHalfEven(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::nearbyint(value);
    // The limits are tested before the cast, because converting a double outside the int range is
    // undefined.
    if (rounded >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

int PageMetrics::MmAPixelX(double mm) const
{
    // At 600 pixels per inch and factor 1, 10 mm gives 236.2, so 236.
    return RoundHalfEven(factor * mm / 25.4 * resolutionX);
}

int PageMetrics::MmAPixelY(double mm) const
{
    return RoundHalfEven(factor * mm / 25.4 * resolutionY);
}

// The factor isn't divided out, so this reverses MmAPixelX only at factor 1.
double PageMetrics::PixelAMmX(double pixels) const
{
    return resolutionX > 0 ? pixels * 25.4 / resolutionX : 0.0;
}

double PageMetrics::PixelAMmY(double pixels) const
{
    return resolutionY > 0 ? pixels * 25.4 / resolutionY : 0.0;
}

int PageMetrics::ColumnaAPixel(int64_t column) const
{
    // With 5 left cells of 60 pixels, column 1 starts at 300.
    return RoundHalfEven((double(column) + leftCells - 1) * cellWidth);
}

int PageMetrics::LineaAPixel(int64_t line) const
{
    return RoundHalfEven((double(line) + topCells - 1) * cellHeight);
}

double PageMetrics::ColumnaAMm(int64_t column) const
{
    return PixelAMmX(ColumnaAPixel(column));
}

double PageMetrics::LineaAMm(int64_t line) const
{
    return PixelAMmY(LineaAPixel(line));
}

int PageMetrics::CentroColumna(int64_t column) const
{
    return RoundHalfEven((double(ColumnaAPixel(column)) + ColumnaAPixel(column + 1)) / 2);
}

int PageMetrics::CentroLinea(int64_t line) const
{
    return RoundHalfEven((double(LineaAPixel(line)) + LineaAPixel(line + 1)) / 2);
}

int PageMetrics::MundoAPixelX(double x) const
{
    // When turned, the first window axis runs leftwards from the right edge.
    if (orientation == 1)
        return RoundHalfEven(areaRight - (x - xMin) * scaleX);
    return RoundHalfEven((x - xMin) * scaleX + areaLeft);
}

int PageMetrics::MundoAPixelY(double y) const
{
    return RoundHalfEven(areaBottom - (y - yMin) * scaleY);
}

void PageMetrics::Orientacion(int32_t o)
{
    if (o == 0 || o == 1)
        orientation = o;
    // A turned window of 10 by 5 becomes 5 by 10; a second call without resetting the limits would
    // swap them back.
    if (orientation == 1) {
        std::swap(xMin, yMin);
        std::swap(xMax, yMax);
    }
    areaWidth = double(areaRight) - areaLeft;
    worldWidth = xMax - xMin;
    areaHeight = double(areaBottom) - areaTop;
    worldHeight = yMax - yMin;
    scaleX = 1.0;
    scaleY = 1.0;
    // An empty or reversed window keeps both scales at 1 instead of dividing by zero.
    if (worldWidth > 0 && worldHeight > 0) {
        scaleX = areaWidth / worldWidth;
        scaleY = areaHeight / worldHeight;
    }
}

} // namespace shared
