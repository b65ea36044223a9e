// A frame in memory: its caches, conversion from bitmaps, rendering and drawing.

#include "gif/gif_image.h"

#include "gif/gif_reduce.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace gif {

using platform::TBitmap;
using platform::TPixelFormat;
using platform::TProgressStage;
using platform::TRect;

void TGIFSubImage::Clear()
{
    extensions_.Clear();
    colorMap_.Clear();
    Pixels.clear();
    Pixels.shrink_to_fit();
    Width = 0;
    Height = 0;
    Transparent = false;
    ControlExtension = nullptr;
    renderedBitmap_.reset();
    mask_.reset();
    // Stale again, so the next rendering of a transparent frame looks for masked pixels anew.
    maskStale_ = true;
}

// A frame with some pixels, but fewer than Width * Height, does not count as empty; Render fills
// it up through CoverDescriptor.
bool TGIFSubImage::IsEmpty() const
{
    return Pixels.empty() || Width == 0 || Height == 0;
}

void TGIFSubImage::AllocatePixels()
{
    // Emptying the buffer first makes resize zero every pixel, not just the added ones, and
    // releases the old memory before the new is taken.
    Pixels.clear();
    Pixels.shrink_to_fit();
    Pixels.resize(std::size_t(Width) * Height);
}

void TGIFSubImage::CoverDescriptor()
{
    // The render loops read Width bytes in each of Height rows, so a short buffer would be read
    // past its end. Missing pixels become index 0; surplus ones stay.
    std::size_t needed = std::size_t(Width) * Height;
    if (Pixels.size() < needed)
        Pixels.resize(needed);
}

// The frame's own table wins whenever it has entries. The header's table is used only if it has
// some itself; failing both, the empty local table is answered, in which every index shows black.
TGIFColorMap& TGIFSubImage::ActiveColorMap()
{
    if (colorMap_.Count() == 0 && Image() && Image()->Header().ColorMap().Count() > 0)
        return Image()->Header().ColorMap();
    return colorMap_;
}

void TGIFSubImage::ReportProgress(TProgressStage stage, int percent, const std::string& message)
{
    // The palette-modified flag is passed on only with the ending stage; starting and running
    // reports carry false.
    if (Image())
        Image()->Progress(this, stage, percent, stage == TProgressStage::psEnding && Image()->PaletteModified, {},
                          message);
}

// Looks in order at the rendered bitmap, the cached handle, the web palette when dithering
// applies, the image's palette when there is no local table, and last the local table. The image's
// palette is not cached here, so a later change of it is seen on the next call. Without table or
// image the answer is null.
platform::HPALETTE TGIFSubImage::Palette()
{
    if (renderedBitmap_ && renderedBitmap_->Palette())
        return renderedBitmap_->Palette();
    if (paletteHandle_)
        return paletteHandle_;
    if (Image() && Image()->DitherApplies()) {
        paletteHandle_ = WebPalette();
        return paletteHandle_;
    }
    if (colorMap_.Count() == 0)
        return Image() ? Image()->GetPalette() : nullptr;
    paletteHandle_ = colorMap_.CreatePaletteHandle();
    return paletteHandle_;
}

// Replaces the cached handle. A rendered bitmap with a different palette is dropped, and the image
// is marked and notified. The colour table calls this with null after an edit, so that Palette
// builds a new handle from the changed entries.
void TGIFSubImage::SetPalette(platform::HPALETTE palette)
{
    if (palette == paletteHandle_)
        return;
    // Cleared before the notification, so that a Palette call made during Changed cannot get the
    // old handle.
    paletteHandle_ = nullptr;
    if (renderedBitmap_ && renderedBitmap_->Palette() != palette) {
        DropRendered();
        if (Image()) {
            Image()->PaletteModified = true;
            Image()->Changed(this);
        }
    }
    paletteHandle_ = std::move(palette);
}

// Drops just the bitmap; the mask, its stale flag and the cached palette handle stay.
void TGIFSubImage::DropRendered()
{
    renderedBitmap_.reset();
}

std::unique_ptr<TBitmap> TGIFSubImage::NewRenderBitmap()
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(TPixelFormat::pf8bit);
    // Called while renderedBitmap_ is empty, so Palette cannot take its answer from an earlier
    // rendering.
    bitmap->SetPalette(platform::CopyPalette(Palette()));
    bitmap->SetSize(Width, Height);
    return bitmap;
}

// Builds the 8-bit bitmap once and answers the cached one afterwards. The mask is made in the same
// pass, but only for a transparent frame whose mask is stale. Null means an empty frame or a
// rendering aborted through EAbort; other exceptions go on to the caller after the ending report.
TBitmap* TGIFSubImage::Render()
{
    if (renderedBitmap_ || IsEmpty())
        return renderedBitmap_.get();
    CoverDescriptor();
    ReportProgress(TProgressStage::psStarting, 0, "Rendering...");
    try {
        auto bitmap = NewRenderBitmap();
        bool maskWanted = maskStale_ && Transparent;
        maskStale_ = false;
        // No pixel byte equals -1, so without a control extension, or with a mask already there,
        // no pixel gets marked.
        int transparentIndex = -1;
        if (!mask_ && ControlExtension)
            transparentIndex = ControlExtension->TransparentColorIndex();
        std::vector<std::uint8_t> maskBytes;
        if (maskWanted)
            maskBytes.assign(Pixels.size(), 0);
        if (Image() && Image()->DitherApplies())
            RenderDithered(*bitmap, maskWanted ? &maskBytes : nullptr, transparentIndex);
        else
            RenderPlain(*bitmap, maskWanted ? &maskBytes : nullptr, transparentIndex);
        // A mask is kept only if some pixel is transparent; otherwise mask_ stays as it was. Byte
        // 1 marks a transparent pixel and picks white in the mask's palette, 0 picks black.
        if (maskWanted && std::find(maskBytes.begin(), maskBytes.end(), 1) != maskBytes.end()) {
            auto mask = std::make_unique<TBitmap>();
            mask->SetPixelFormat(TPixelFormat::pf1bit);
            mask->SetPalette(platform::CreatePalette({{0, 0, 0, 0}, {255, 255, 255, 0}}));
            mask->SetSize(Width, Height);
            for (int y = 0; y < Height; ++y)
                std::memcpy(mask->ScanLine(y), maskBytes.data() + std::size_t(y) * Width, Width);
            mask_ = std::move(mask);
        }
        // Stored only once everything has succeeded, so an exception leaves no half-drawn bitmap
        // in the cache.
        renderedBitmap_ = std::move(bitmap);
    } catch (const platform::EAbort&) {
        renderedBitmap_.reset();
        ReportProgress(TProgressStage::psEnding, 0, "Rendering...");
        return nullptr;
    } catch (...) {
        ReportProgress(TProgressStage::psEnding, 0, "Rendering...");
        throw;
    }
    ReportProgress(TProgressStage::psEnding, 100, "Rendering...");
    return renderedBitmap_.get();
}

void TGIFSubImage::RenderPlain(TBitmap& bitmap, std::vector<std::uint8_t>* mask, int transparentIndex)
{
    for (int y = 0; y < Height; ++y) {
        const std::uint8_t* row = Pixels.data() + std::size_t(y) * Width;
        // Pixel values go over unchanged, since the bitmap carries the palette they index.
        std::memcpy(bitmap.ScanLine(y), row, Width);
        if (mask)
            for (int x = 0; x < Width; ++x)
                if (row[x] == transparentIndex)
                    (*mask)[std::size_t(y) * Width + x] = 1;
        if (y % 32 == 0)
            ReportProgress(TProgressStage::psRunning, y * 100 / Height, "Rendering...");
    }
}

namespace {

// The nearest of the six web levels, by halves that cannot tie (51 is odd).
int WebLevel(int v)
{
    // Levels lie 51 apart: 25 gives 101 / 102 = 0, 26 gives 103 / 102 = 1, 255 gives 5. Diffused
    // error can push v below 0 or above 255, hence both limits.
    return v <= 0 ? 0 : std::min((2 * v + 51) / 102, 5);
}

} // namespace

// Floyd-Steinberg error diffusion onto the 6 x 6 x 6 web colours, with rows running alternately
// left to right and back so that the error does not drift to one side. current holds the error for
// this row, next that for the row below, per colour component and scaled by 1024.
void TGIFSubImage::RenderDithered(TBitmap& bitmap, std::vector<std::uint8_t>* mask, int transparentIndex)
{
    // One spare cell at each end: pixel x uses cell x + 1, so shares pushed past either edge land
    // in the padding and need no test.
    std::size_t cells = std::size_t(Width) + 2;
    std::vector<int> current[3], next[3];
    for (int c = 0; c < 3; ++c) {
        current[c].assign(cells, 0);
        next[c].assign(cells, 0);
    }
    const TGIFColorMap& table = ActiveColorMap();
    bool leftToRight = true;
    for (int y = 0; y < Height; ++y) {
        for (int c = 0; c < 3; ++c)
            std::fill(next[c].begin(), next[c].end(), 0);
        const std::uint8_t* row = Pixels.data() + std::size_t(y) * Width;
        std::uint8_t* out = bitmap.ScanLine(y);
        for (int step = 0; step < Width; ++step) {
            int x = leftToRight ? step : Width - 1 - step;
            // An index beyond the table shows black.
            TGIFColor color = table.EntryOr(row[x]);
            int component[3] = {color.Red, color.Green, color.Blue};
            // A transparent pixel gets its nearest web colour but neither takes nor passes on
            // error, so hidden pixels do not tint visible ones.
            if (mask && row[x] == transparentIndex) {
                (*mask)[std::size_t(y) * Width + x] = 1;
                out[x] = std::uint8_t(WebLevel(component[0]) * 36 + WebLevel(component[1]) * 6 +
                                      WebLevel(component[2]));
                continue;
            }
            int q[3];
            for (int c = 0; c < 3; ++c) {
                // For v = 20 the level is 0 and e is 20 * 1024 = 20480. The next pixel gets 7 *
                // 20480 / 16 = 8960, which adds 8 to its value after the division by 1024.
                int v = component[c] + current[c][std::size_t(x) + 1] / 1024;
                q[c] = WebLevel(v);
                int e = (v - q[c] * 51) * 1024;
                if (leftToRight) {
                    current[c][std::size_t(x) + 2] += 7 * e / 16;
                    next[c][std::size_t(x)] += 3 * e / 16;
                    next[c][std::size_t(x) + 1] += 5 * e / 16;
                    next[c][std::size_t(x) + 2] += e / 16;
                } else {
                    // The same shares mirrored: 7/16 to the pixel visited next, now on the left,
                    // and 3/16, 5/16 and 1/16 to the row below.
                    current[c][std::size_t(x)] += 7 * e / 16;
                    next[c][std::size_t(x) + 2] += 3 * e / 16;
                    next[c][std::size_t(x) + 1] += 5 * e / 16;
                    next[c][std::size_t(x)] += e / 16;
                }
            }
            out[x] = std::uint8_t(q[0] * 36 + q[1] * 6 + q[2]);
        }
        // The errors gathered for the row below become current; the used row is zeroed at the top
        // of the next pass.
        for (int c = 0; c < 3; ++c)
            std::swap(current[c], next[c]);
        leftToRight = !leftToRight;
        if (y % 32 == 0)
            ReportProgress(TProgressStage::psRunning, y * 100 / Height, "Rendering...");
    }
}

bool TGIFSubImage::HasMask()
{
    // Render returns at once when a bitmap is cached, so that bitmap must go first or the mask
    // would not be built. Render clears the stale flag, which keeps later calls from rendering
    // again.
    if (maskStale_ && Transparent) {
        DropRendered();
        Render();
    }
    return mask_ != nullptr;
}

namespace {

// Computes a * b / c rounded to nearest, halves away from zero: 5 * 3 / 2 gives 8, and -5 * 3 / 2
// gives -8. The 64-bit product avoids overflow; c must be positive.
int MulDivRound(int a, int b, int c)
{
    std::int64_t p = std::int64_t(a) * b;
    std::int64_t half = c / 2;
    return int(p >= 0 ? (p + half) / c : (p - half) / c);
}

} // namespace

TRect TGIFSubImage::ScaledRect(const TRect& rect) const
{
    int imageWidth = Image() ? Image()->GetWidth() : Width;
    int imageHeight = Image() ? Image()->GetHeight() : Height;
    if (imageWidth <= 0 || imageHeight <= 0)
        return rect;
    // Each edge is scaled from the image's origin, not the width by itself, so frames that touch
    // in the image still touch after rounding. In an image 100 wide drawn 50 wide, a frame at Left
    // 10 with Width 25 runs from 5 to 18.
    return {rect.Left + MulDivRound(Left, rect.Width(), imageWidth),
            rect.Top + MulDivRound(Top, rect.Height(), imageHeight),
            rect.Left + MulDivRound(Left + Width, rect.Width(), imageWidth),
            rect.Top + MulDivRound(Top + Height, rect.Height(), imageHeight)};
}

void TGIFSubImage::DrawFrame(platform::TCanvas& canvas, const TRect& rect, bool tile, bool transparent)
{
    TRect target = tile ? rect : ScaledRect(rect);
    // HasMask must come before Render, because it may drop the cached bitmap and render again; a
    // pointer taken earlier would dangle.
    bool masked = transparent && Transparent && HasMask();
    TBitmap* bitmap = Render();
    if (!bitmap)
        return;
    TRect source{0, 0, bitmap->GetWidth(), bitmap->GetHeight()};
    auto draw = [&](const TRect& where) {
        if (masked)
            canvas.StretchDrawMasked(where, *bitmap, source, *mask_);
        else
            canvas.StretchDraw(where, *bitmap);
    };
    if (tile) {
        // Tiles repeat by the size of the whole image, so a smaller frame keeps its offset in each
        // tile. The fallback to the frame's size keeps the steps above zero, without which the
        // loops would not end.
        int stepX = Image() && Image()->GetWidth() > 0 ? Image()->GetWidth() : Width;
        int stepY = Image() && Image()->GetHeight() > 0 ? Image()->GetHeight() : Height;
        for (int y = target.Top + Top; y < target.Bottom; y += stepY)
            for (int x = target.Left + Left; x < target.Right; x += stepX)
                draw({x, y, x + Width, y + Height});
    } else {
        draw(target);
    }
    if (masked)
        canvas.Changed();
}

void TGIFSubImage::Assign(const TGIFSubImage& source)
{
    if (&source == this)
        return;
    Clear();
    // Extensions are copied also from a frame without image: the comments after the last image.
    std::stringstream extensions;
    // Writing the extensions out and loading them with *this as the frame makes new ones for this
    // frame instead of sharing the source's.
    const_cast<TGIFExtensionList&>(source.extensions_).SaveToStream(extensions);
    if (!source.IsEmpty()) {
        Separator = source.Separator;
        Left = source.Left;
        Top = source.Top;
        Width = source.Width;
        Height = source.Height;
        PackedFields = source.PackedFields;
        Transparent = source.Transparent;
        Pixels = source.Pixels;
        colorMap_.Assign(source.colorMap_);
    }
    extensions.seekg(0);
    extensions_.LoadFromStream(extensions, *this);
    // The bitmap is copied last, since assigning the colour table calls SetPalette, which can drop
    // a rendered bitmap. The mask is not copied: Clear left it stale, so HasMask rebuilds it when
    // wanted.
    if (!source.IsEmpty() && source.renderedBitmap_) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(source.renderedBitmap_.get());
        renderedBitmap_ = std::move(copy);
    }
}

void TGIFSubImage::AssignPalettedBitmap(const TBitmap& bitmap)
{
    const platform::HPALETTE& palette = bitmap.Palette();
    int used = palette ? int(palette->size()) : 0;
    // Without palette entries the pixel depth sets the count, for example 256 at 8 bits, and those
    // entries stay black.
    if (used == 0)
        used = 1 << bitmap.BitsPerPixel();
    used = std::min(used, TGIFColorMap::MaxColors);
    std::vector<std::uint8_t> quads(std::size_t(used) * 4, 0);
    for (int i = 0; palette && i < used && i < int(palette->size()); ++i) {
        const platform::TPaletteEntry& e = (*palette)[std::size_t(i)];
        // Written in blue, green, red order, as ImportQuads reads it.
        quads[std::size_t(i) * 4] = e.peBlue;
        quads[std::size_t(i) * 4 + 1] = e.peGreen;
        quads[std::size_t(i) * 4 + 2] = e.peRed;
    }
    colorMap_.ImportQuads(quads.data(), used);
    for (int y = 0; y < Height; ++y) {
        std::memcpy(Pixels.data() + std::size_t(y) * Width, bitmap.ScanLine(y), Width);
        if (y % 32 == 0)
            ReportProgress(TProgressStage::psRunning, y * 100 / Height, "Converting...");
    }
}

// Collects the colours pixel by pixel through Add. An eight-slot cache of recent colours, searched
// backwards from the last hit, spares most runs of equal pixels a table search. More than 256
// different colours make Add throw.
void TGIFSubImage::AssignDeviceBitmap(const TBitmap& bitmap)
{
    struct Slot {
        platform::TColor Color;
        int Index;
        bool Used;
    };
    Slot cache[8] = {};
    int last = 0;
    for (int y = 0; y < Height; ++y) {
        std::uint8_t* row = Pixels.data() + std::size_t(y) * Width;
        for (int x = 0; x < Width; ++x) {
            platform::TColor color = bitmap.Pixel(x, y);
            int found = -1;
            int slot = last;
            do {
                // An unused slot ends the search early. A colour missed this way costs only a call
                // of Add, which answers its existing index, so the cache affects speed and not the
                // result.
                if (!cache[slot].Used)
                    break;
                if (cache[slot].Color == color) {
                    found = slot;
                    break;
                }
                slot = slot == 0 ? 7 : slot - 1;
            } while (slot != last);
            if (found >= 0) {
                last = found;
            } else {
                last = (last + 1) % 8;
                cache[last] = {color, colorMap_.Add(color), true};
            }
            row[x] = std::uint8_t(cache[last].Index);
        }
        if (y % 32 == 0)
            ReportProgress(TProgressStage::psRunning, y * 100 / Height, "Converting...");
    }
}

void TGIFSubImage::Assign(const TBitmap& source)
{
    Clear();
    if (source.GetEmpty())
        return;
    // Width and Height are 16-bit fields, so larger sizes are cut to 65535. The product is taken
    // in 64 bits because 65535 * 65535 does not fit an int.
    int width = std::min(source.GetWidth(), 65535);
    int height = std::min(source.GetHeight(), 65535);
    if (std::uint64_t(width) * std::uint64_t(height) > MaxFramePixels)
        throw GIFException(TooLargeMessage);
    std::unique_ptr<TBitmap> held;
    // Paletted and device bitmaps are copied as they are; others are first reduced in colours, by
    // the image's settings or, without an image, to the web palette with nearest matching.
    if (source.IsPaletted() || source.PixelFormat() == TPixelFormat::pfDevice) {
        held = std::make_unique<TBitmap>();
        held->Assign(&source);
    } else {
        held = ReduceBitmapColors(source, Image() ? int(Image()->ReductionMode) : int(rmWebPalette),
                                  Image() ? int(Image()->DitherKind) : int(dmNearest));
    }
    Width = std::uint16_t(width);
    Height = std::uint16_t(height);
    AllocatePixels();
    ReportProgress(TProgressStage::psStarting, 0, "Converting...");
    try {
        if (held->IsPaletted())
            AssignPalettedBitmap(*held);
        else
            AssignDeviceBitmap(*held);
    } catch (...) {
        ReportProgress(TProgressStage::psEnding, 0, "Converting...");
        throw;
    }
    // Kept as the finished rendering, so Render need not draw it again. It is set after the
    // conversion because filling the colour table calls SetPalette.
    renderedBitmap_ = std::move(held);
    ReportProgress(TProgressStage::psEnding, 100, "Converting...");
}

void TGIFSubImage::AssignTo(TBitmap& destination)
{
    // Render answers null for an empty frame or an aborted rendering, and that null is passed on
    // to the destination.
    destination.Assign(Render());
}

} // namespace gif
