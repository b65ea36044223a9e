/*
 * Turns a true-colour bitmap into an 8-bit one by choosing a palette, then mapping the pixels to
 * indexes in it. ReduceBitmapColors drives the work: it builds the palette, pairs it with a colour
 * lookup and hands that to a dither engine, which is fed one pixel at a time. The engine keeps the
 * scan position itself, so its caller has to read Column() before Dither and call NextLine after a
 * row. For an optimised palette, the octree first takes in the pixels and merges leaves as it
 * goes, and its averages become the palette entries.
 */
#include "gif/gif_reduce.h"

#include <algorithm>
#include <cstdlib>

namespace gif {

using platform::TBitmap;
using platform::TPaletteEntry;

// The entry order must match the index arithmetic in TNetscapeColorLookup::Lookup, which never
// reads the palette. For example, r=1, g=2, b=3 is entry 51 and holds (51, 102, 153).
platform::HPALETTE WebPalette()
{
    platform::TPaletteData entries(216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries[std::size_t(r * 36 + g * 6 + b)] = {std::uint8_t(r * 51), std::uint8_t(g * 51),
                                                            std::uint8_t(b * 51), 0};
    return platform::CreatePalette(std::move(entries));
}

// ---- lookups ----

TFastColorLookup::TFastColorLookup(const platform::HPALETTE& palette) : TColorLookup(palette), inverse_(32768, -1)
{
    // A null palette leaves the table empty, so Colors() is 0. The cap of 256 keeps indexes within
    // a byte.
    if (palette)
        entries_.assign(palette->begin(), palette->begin() + std::min<std::size_t>(palette->size(), 256));
    colors_ = int(entries_.size());
    for (int i = 0; i < colors_; ++i) {
        const TPaletteEntry& e = entries_[std::size_t(i)];
        std::int16_t& cell = inverse_[std::size_t(Key(e.peRed, e.peGreen, e.peBlue))];
        // When two entries fall into one cell, the lower index keeps it.
        if (cell < 0)
            cell = std::int16_t(i);
    }
}

int TFastColorLookup::Lookup(int red, int green, int blue, int& chosenRed, int& chosenGreen, int& chosenBlue)
{
    if (colors_ == 0) {
        chosenRed = chosenGreen = chosenBlue = 0;
        return 0;
    }
    std::int16_t& cell = inverse_[std::size_t(Key(red, green, blue))];
    // An empty cell is searched once and then remembered, so the first colour asked for decides
    // the entry for its whole cell of 8 x 8 x 8 colours. On equal distances the lower index wins.
    if (cell < 0) {
        int best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < colors_; ++i) {
            const TPaletteEntry& e = entries_[std::size_t(i)];
            int d = std::abs(e.peRed - red) + std::abs(e.peGreen - green) + std::abs(e.peBlue - blue);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        cell = std::int16_t(best);
    }
    const TPaletteEntry& e = entries_[std::size_t(cell)];
    chosenRed = e.peRed;
    chosenGreen = e.peGreen;
    chosenBlue = e.peBlue;
    return cell;
}

TNetscapeColorLookup::TNetscapeColorLookup(const platform::HPALETTE& palette) : TColorLookup(palette)
{
    colors_ = 216;
}

int TNetscapeColorLookup::Lookup(int red, int green, int blue, int& chosenRed, int& chosenGreen,
                                 int& chosenBlue)
{
    // With channels in 0..255 the step stays in 0..5: 47 gives 50 / 51 = 0, 48 gives 1, and 255
    // gives 258 / 51 = 5. The index therefore never exceeds 215.
    int r = (red + 3) / 51, g = (green + 3) / 51, b = (blue + 3) / 51;
    chosenRed = r * 51;
    chosenGreen = g * 51;
    chosenBlue = b * 51;
    return r * 36 + g * 6 + b;
}

// ---- dither engines ----

int TDitherEngine::DitherPlain(int red, int green, int blue, int& chosenRed, int& chosenGreen, int& chosenBlue)
{
    int index = lookup_.Lookup(red, green, blue, chosenRed, chosenGreen, chosenBlue);
    // Moving the column here lets derived engines advance the scan just by calling this method.
    column_ += direction_;
    return index;
}

int TDitherEngine::Dither(int red, int green, int blue)
{
    int r, g, b;
    return DitherPlain(red, green, blue, r, g, b);
}

void TDitherEngine::NextLine()
{
    direction_ = -direction_;
    // A right-to-left row starts at the last pixel; the caller's loop ends when the column leaves
    // 0..width-1 on either side.
    column_ = direction_ > 0 ? 0 : width_ - 1;
}

TFloydSteinbergEngine::TFloydSteinbergEngine(int width, TColorLookup& lookup) : TDitherEngine(width, lookup)
{
    // One spare cell at each end lets the cursor start outside the row and write behind the first
    // pixel without bounds checks.
    for (auto& row : errors_)
        row.assign(std::size_t(width) + 2, 0);
}

// The error row of a channel holds, ahead of the cursor, the sixteenths the previous row passed down,
// and behind it those this row passes to the next one.
int TFloydSteinbergEngine::Dither(int red, int green, int blue)
{
    int input[3] = {red, green, blue};
    int value[3];
    for (int c = 0; c < 3; ++c) {
        int incoming = errors_[std::size_t(c)][std::size_t(cursor_ + direction_)];
        // The errors are in sixteenths, and the 8 rounds the sum. A previous error of 16 carries
        // 112, which adds (112 + 8) / 16 = 7 here. The clamp keeps the value within the range the
        // lookup's tables can index.
        value[c] = std::clamp(input[c] + (incoming + carried_[std::size_t(c)] + 8) / 16, 0, 255);
    }
    int chosen[3];
    int index = DitherPlain(value[0], value[1], value[2], chosen[0], chosen[1], chosen[2]);
    for (std::size_t c = 0; c < 3; ++c) {
        int e = value[c] - chosen[c];
        // The cell behind the current pixel is now complete: it has received 1, 5 and 3 sixteenths
        // from three successive pixels. Two pending sums hold the unfinished cells, because the
        // cell ahead still contains the previous row's error and must not be overwritten before it
        // is read.
        errors_[c][std::size_t(cursor_)] = belowBehind_[c] + 3 * e;
        belowBehind_[c] = below_[c] + 5 * e;
        below_[c] = e;
        carried_[c] = 7 * e;
    }
    cursor_ += direction_;
    return index;
}

void TFloydSteinbergEngine::NextLine()
{
    for (std::size_t c = 0; c < 3; ++c) {
        // The last pixel's cell has no further pixel to complete it, so it is flushed before the
        // cursor moves. The share that would fall outside the row is dropped.
        errors_[c][std::size_t(cursor_)] = belowBehind_[c];
        carried_[c] = below_[c] = belowBehind_[c] = 0;
    }
    TDitherEngine::NextLine();
    cursor_ = direction_ > 0 ? 0 : width_ + 1;
}

// ---- octree quantizer ----

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits)
    : maxColors_(std::max(maxColors, 1)), colorBits_(std::clamp(colorBits, 1, 8))
{
}

void TColorQuantizer::AddColorAt(std::unique_ptr<TOctreeNode>& node, int level, int red, int green, int blue)
{
    if (!node) {
        node = std::make_unique<TOctreeNode>();
        if (level == colorBits_) {
            node->Leaf = true;
            ++leafCount_;
        } else {
            // Inner nodes are linked into a list per level, newest first, so that Reduce can find
            // them.
            node->Next = reducible_[std::size_t(level)];
            reducible_[std::size_t(level)] = node.get();
        }
    }
    if (node->Leaf) {
        ++node->PixelCount;
        node->RedSum += std::uint64_t(red);
        node->GreenSum += std::uint64_t(green);
        node->BlueSum += std::uint64_t(blue);
        return;
    }
    int shift = 7 - level;
    // One bit of each channel picks the child, highest bit first. For (200, 100, 50), level 0
    // gives child 4 and level 1 gives 4 + 2 = 6.
    int child = ((red >> shift) & 1) * 4 + ((green >> shift) & 1) * 2 + ((blue >> shift) & 1);
    AddColorAt(node->Children[std::size_t(child)], level + 1, red, green, blue);
}

void TColorQuantizer::Reduce()
{
    // Starting from the deepest level that has inner nodes guarantees that the chosen node's
    // children are all leaves.
    int level = colorBits_ - 1;
    while (level > 0 && !reducible_[std::size_t(level)])
        --level;
    TOctreeNode* node = reducible_[std::size_t(level)];
    if (!node)
        return;
    // The node must leave the list because it becomes a leaf. Leaves are never listed, so freeing
    // the children leaves no dangling links.
    reducible_[std::size_t(level)] = node->Next;
    int children = 0;
    for (auto& child : node->Children) {
        if (!child)
            continue;
        node->PixelCount += child->PixelCount;
        node->RedSum += child->RedSum;
        node->GreenSum += child->GreenSum;
        node->BlueSum += child->BlueSum;
        child.reset();
        ++children;
    }
    node->Leaf = true;
    // Three merged children lower the count by 2; a single child leaves it unchanged, which is why
    // AddColor loops.
    leafCount_ -= children - 1;
}

void TColorQuantizer::AddColor(int red, int green, int blue)
{
    AddColorAt(root_, 0, red, green, blue);
    while (leafCount_ > maxColors_)
        Reduce();
}

void TColorQuantizer::AddPixels(const TBitmap& bitmap)
{
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            platform::TColor c = bitmap.Pixel(x, y);
            AddColor(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c));
        }
}

namespace {

void CollectLeaves(const TOctreeNode* node, std::vector<std::array<std::uint8_t, 4>>& quads)
{
    if (!node)
        return;
    if (node->Leaf) {
        auto average = [&](std::uint64_t sum) {
            return std::uint8_t(node->PixelCount ? sum / node->PixelCount : 0);
        };
        quads.push_back({average(node->BlueSum), average(node->GreenSum), average(node->RedSum), 0});
        return;
    }
    for (const auto& child : node->Children)
        CollectLeaves(child.get(), quads);
}

} // namespace

std::vector<std::array<std::uint8_t, 4>> TColorQuantizer::PaletteColors() const
{
    std::vector<std::array<std::uint8_t, 4>> quads;
    CollectLeaves(root_.get(), quads);
    return quads;
}

platform::HPALETTE OptimizedPalette(const TBitmap& bitmap, int colorBits)
{
    platform::TPaletteData entries = *platform::SystemPalette256();
    TColorQuantizer quantizer(236, colorBits);
    quantizer.AddPixels(bitmap);
    auto colors = quantizer.PaletteColors();
    // Quads are in blue, green, red order and are swapped here. With fewer than 236 colours, the
    // remaining slots keep their system palette entries.
    for (std::size_t i = 0; i < colors.size() && i < 236; ++i)
        entries[10 + i] = {colors[i][2], colors[i][1], colors[i][0], colors[i][3]};
    return platform::CreatePalette(std::move(entries));
}

std::unique_ptr<TBitmap> ReduceBitmapColors(const TBitmap& source, int reduction, int dither)
{
    auto result = std::make_unique<TBitmap>();
    result->SetPixelFormat(platform::TPixelFormat::pf8bit);
    result->SetSize(source.GetWidth(), source.GetHeight());
    std::unique_ptr<TColorLookup> lookup;
    platform::HPALETTE palette;
    if (reduction == 1) {
        palette = WebPalette();
        lookup = std::make_unique<TNetscapeColorLookup>(palette);
    } else if (reduction == 2) {
        palette = OptimizedPalette(source, 8);
        lookup = std::make_unique<TFastColorLookup>(palette);
    }
    result->SetPalette(palette);
    // Without a usable lookup, the bitmap is returned with its size and palette set but no pixels
    // written; an unknown dither value does the same.
    if (!lookup || lookup->Colors() == 0)
        return result;
    int width = source.GetWidth();
    std::unique_ptr<TDitherEngine> engine;
    if (dither == 0)
        engine = std::make_unique<TDitherEngine>(width, *lookup);
    else if (dither == 1)
        engine = std::make_unique<TFloydSteinbergEngine>(width, *lookup);
    else
        return result;
    for (int y = 0; y < source.GetHeight(); ++y) {
        std::uint8_t* line = result->ScanLine(y);
        while (engine->Column() >= 0 && engine->Column() < width) {
            int x = engine->Column();
            platform::TColor c = source.Pixel(x, y);
            line[x] = std::uint8_t(
                engine->Dither(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)));
        }
        engine->NextLine();
    }
    return result;
}

} // namespace gif
