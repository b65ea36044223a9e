#pragma once

// Colour reduction: the 216-colour web palette, lookups from a true colour to a palette index, the
// plain and Floyd-Steinberg dither engines, the octree quantizer and the reduction of a true-colour
// bitmap to 8 bits per pixel.

#include "platform/core/graphic.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace gif {

// 216 entries: r × 36 + g × 6 + b holds (r × 51, g × 51, b × 51).
platform::HPALETTE WebPalette();

class TColorLookup {
public:
    explicit TColorLookup(const platform::HPALETTE&) {}
    TColorLookup(const TColorLookup&) = delete;
    TColorLookup& operator=(const TColorLookup&) = delete;
    virtual ~TColorLookup() = default;

    // The palette index for a colour; red, green and blue take the chosen entry's colour.
    virtual int Lookup(int red, int green, int blue, int& chosenRed, int& chosenGreen, int& chosenBlue) = 0;
    int Colors() const { return colors_; }

protected:
    int colors_ = 0;
};

// Nearest entry of any palette (sum of channel differences), remembered per 5-bit-per-channel cell.
class TFastColorLookup : public TColorLookup {
public:
    explicit TFastColorLookup(const platform::HPALETTE& palette);
    int Lookup(int red, int green, int blue, int& chosenRed, int& chosenGreen, int& chosenBlue) override;

private:
    static int Key(int red, int green, int blue) { return (blue / 8) * 1024 + (green / 8) * 32 + red / 8; }

    std::vector<platform::TPaletteEntry> entries_;
    std::vector<std::int16_t> inverse_;
};

// The web palette's entry by arithmetic.
class TNetscapeColorLookup : public TColorLookup {
public:
    explicit TNetscapeColorLookup(const platform::HPALETTE& palette);
    int Lookup(int red, int green, int blue, int& chosenRed, int& chosenGreen, int& chosenBlue) override;
};

// Converts one pixel at a time along a serpentine scan: rows alternate left-to-right and right-to-left.
class TDitherEngine {
public:
    TDitherEngine(int width, TColorLookup& lookup) : lookup_(lookup), width_(width) {}
    TDitherEngine(const TDitherEngine&) = delete;
    TDitherEngine& operator=(const TDitherEngine&) = delete;
    virtual ~TDitherEngine() = default;

    virtual int Dither(int red, int green, int blue);
    virtual void NextLine();
    int Column() const { return column_; }
    int Direction() const { return direction_; }

protected:
    int DitherPlain(int red, int green, int blue, int& chosenRed, int& chosenGreen, int& chosenBlue);

    TColorLookup& lookup_;
    int width_;
    int direction_ = 1;
    int column_ = 0;
};

class TFloydSteinbergEngine : public TDitherEngine {
public:
    TFloydSteinbergEngine(int width, TColorLookup& lookup);
    int Dither(int red, int green, int blue) override;
    void NextLine() override;

private:
    std::array<std::vector<int>, 3> errors_;
    int cursor_ = 0;
    std::array<int, 3> carried_{};
    std::array<int, 3> below_{};
    std::array<int, 3> belowBehind_{};
};

struct TOctreeNode {
    bool Leaf = false;
    std::uint64_t PixelCount = 0;
    std::uint64_t RedSum = 0;
    std::uint64_t GreenSum = 0;
    std::uint64_t BlueSum = 0;
    TOctreeNode* Next = nullptr;
    std::array<std::unique_ptr<TOctreeNode>, 8> Children;
};

class TColorQuantizer {
public:
    TColorQuantizer(int maxColors, int colorBits);

    void AddColor(int red, int green, int blue);
    void AddPixels(const platform::TBitmap& bitmap);
    // Every leaf as a quad (blue, green, red, 0) of its average colour, depth first over children 0..7.
    std::vector<std::array<std::uint8_t, 4>> PaletteColors() const;
    int LeafCount() const { return leafCount_; }

private:
    void AddColorAt(std::unique_ptr<TOctreeNode>& node, int level, int red, int green, int blue);
    void Reduce();

    std::unique_ptr<TOctreeNode> root_;
    int leafCount_ = 0;
    std::array<TOctreeNode*, 8> reducible_{};
    int maxColors_;
    int colorBits_;
};

// A 256-entry palette: the system colours at 0-9 and 246-255, the quantizer's colours between.
platform::HPALETTE OptimizedPalette(const platform::TBitmap& bitmap, int colorBits);

// A new 8-bit bitmap of the source's size and colours: reduction 1 the web palette, 2 an optimised
// palette; dither 0 nearest colour, 1 Floyd-Steinberg.
std::unique_ptr<platform::TBitmap> ReduceBitmapColors(const platform::TBitmap& source, int reduction, int dither);

} // namespace gif
