/*
 * Keeps bitmaps, palettes, pictures and a clipboard in plain memory, without calling the system's
 * graphics functions. A TBitmap stores its pixels either as palette indices or as colors,
 * depending on its pixel format, and StretchBitmap copies between the two kinds. TPicture finds a
 * factory by file extension or clipboard format, lets the new graphic load itself and only then
 * takes it over. The format registries, the clipboard content and the screen depth are shared by
 * the whole process.
 */
#include "platform/core/graphic.h"

#include "platform/core/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

namespace platform {

// The entries are const and shared from here on; changing a palette means creating a new one and
// setting it.
HPALETTE CreatePalette(TPaletteData entries)
{
    return std::make_shared<const TPaletteData>(std::move(entries));
}

// Equal entries under a new handle, which TBitmap::SetPalette therefore takes for a different
// palette. Null stays null.
HPALETTE CopyPalette(const HPALETTE& palette)
{
    return palette ? CreatePalette(*palette) : nullptr;
}

HPALETTE SystemPalette256()
{
    static const std::uint8_t fixed[20][3] = {
        {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
        {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
        {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    // The first ten fixed colors take entries 0 to 9 and the last ten 246 to 255; those between
    // keep their default value.
    TPaletteData entries(256);
    for (int i = 0; i < 10; ++i) {
        entries[i] = {fixed[i][0], fixed[i][1], fixed[i][2], 0};
        entries[246 + i] = {fixed[10 + i][0], fixed[10 + i][1], fixed[10 + i][2], 0};
    }
    return CreatePalette(std::move(entries));
}

// The refusal for types a class cannot take: an Assign override passes on sources it does not
// know, as TBitmap::Assign does. A null source is named "nil".
void TGraphic::Assign(const TGraphic* source)
{
    throw EConvertError(std::string("Cannot assign a ") + (source ? source->ClassName() : "nil") + " to a " +
                        ClassName());
}

void TGraphic::AssignTo(TGraphic& destination) const
{
    throw EConvertError(std::string("Cannot assign a ") + ClassName() + " to a " + destination.ClassName());
}

void TGraphic::LoadFromFile(const std::string& fileName)
{
    // Binary mode keeps the stream from translating line ends inside image data.
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EInvalidGraphicOperation("Cannot open file \"" + fileName + "\"");
    LoadFromStream(in);
}

void TGraphic::SaveToFile(const std::string& fileName)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out)
        throw EInvalidGraphicOperation("Cannot create file \"" + fileName + "\"");
    SaveToStream(out);
    // Writes are buffered, so an error such as a full disk may show only once they are flushed;
    // hence the flush before the last check.
    out.flush();
    if (!out)
        throw EInvalidGraphicOperation("Cannot write file \"" + fileName + "\"");
}

// Modified is set before the handler runs, so the handler already sees it. The handler receives
// this graphic, whatever sender was passed.
void TGraphic::Changed(const void*)
{
    Modified = true;
    if (OnChange)
        OnChange(this);
}

void TGraphic::Progress(const void* sender, TProgressStage stage, int percent, bool redrawNow, const TRect& rect,
                        const std::string& message)
{
    if (OnProgress)
        OnProgress(sender, stage, percent, redrawNow, rect, message);
}

// ---- TBitmap ----

void TBitmap::Draw(TCanvas& canvas, const TRect& rect)
{
    canvas.StretchDraw(rect, *this);
}

// Pixels keep their indices and so show the colors of the new palette; nothing is matched again.
void TBitmap::SetPalette(HPALETTE palette)
{
    // Compares handles, not entries: an equal palette under another handle still counts as a
    // change.
    if (palette == palette_)
        return;
    palette_ = std::move(palette);
    PaletteModified = true;
    Changed(this);
}

void TBitmap::LoadFromStream(std::istream&)
{
    throw EInvalidGraphicOperation("Bitmap streams are not supported");
}

void TBitmap::SaveToStream(std::ostream&)
{
    throw EInvalidGraphicOperation("Bitmap streams are not supported");
}

// The palette argument is not needed, as Assign copies the one the bitmap carries.
void TBitmap::LoadFromClipboardFormat(unsigned format, const TClipboardData& data, HPALETTE)
{
    if (format != CF_BITMAP || !data.Bitmap)
        throw EInvalidGraphic("Unsupported clipboard format");
    Assign(data.Bitmap.get());
}

void TBitmap::SaveToClipboardFormat(unsigned& format, TClipboardData& data, HPALETTE& palette)
{
    format = CF_BITMAP;
    // The clipboard gets a copy of its own, so that later drawing on this bitmap does not alter
    // what was copied.
    auto copy = std::make_shared<TBitmap>();
    copy->Assign(this);
    data.Bitmap = copy;
    palette = CopyPalette(palette_);
}

// Copies size, format, pixels and palette, then notifies once, when all fields agree. Assigning a
// bitmap to itself does nothing and sends no notice.
void TBitmap::Assign(const TGraphic* source)
{
    if (source == this)
        return;
    // A null source empties the bitmap but leaves its pixel format as it was.
    if (!source) {
        Reallocate(0, 0);
        palette_ = nullptr;
        Changed(this);
        return;
    }
    auto bitmap = dynamic_cast<const TBitmap*>(source);
    // The base class throws here, naming both classes.
    if (!bitmap) {
        TGraphic::Assign(source);
        return;
    }
    width_ = bitmap->width_;
    height_ = bitmap->height_;
    format_ = bitmap->format_;
    palette_ = CopyPalette(bitmap->palette_);
    indices_ = bitmap->indices_;
    colors_ = bitmap->colors_;
    Changed(this);
}

// Tells which pixel store is in use: indices_ when true, colors_ when false. Each holds one
// element per pixel, row after row, and the other is empty.
bool TBitmap::IsPaletted() const
{
    return format_ == TPixelFormat::pf1bit || format_ == TPixelFormat::pf4bit || format_ == TPixelFormat::pf8bit;
}

int TBitmap::BitsPerPixel() const
{
    switch (format_) {
    case TPixelFormat::pf1bit: return 1;
    case TPixelFormat::pf4bit: return 4;
    case TPixelFormat::pf8bit: return 8;
    case TPixelFormat::pf15bit: return 15;
    case TPixelFormat::pf16bit: return 16;
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
    case TPixelFormat::pfDevice: break;
    }
    // pfDevice counts as 24 bits; its pixels are stored as colors like those of the other formats
    // without a palette.
    return 24;
}

// Keeps the pixels common to the old and the new size, from the top left corner; added ones get
// index 0 or black. Sends no notice, which is left to the callers.
void TBitmap::Reallocate(int width, int height)
{
    std::vector<std::uint8_t> indices;
    std::vector<TColor> colors;
    std::size_t count = std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0));
    if (IsPaletted())
        indices.assign(count, 0);
    else
        colors.assign(count, clBlack);
    int keepW = std::min(width, width_);
    int keepH = std::min(height, height_);
    // Copied by rows, since the row length changes: going from 4 to 2 pixels wide, row 1 moves
    // from element 4 to element 2.
    for (int y = 0; y < keepH; ++y) {
        if (IsPaletted() && !indices_.empty())
            std::copy_n(&indices_[std::size_t(y) * width_], keepW, &indices[std::size_t(y) * width]);
        else if (!IsPaletted() && !colors_.empty())
            std::copy_n(&colors_[std::size_t(y) * width_], keepW, &colors[std::size_t(y) * width]);
    }
    indices_ = std::move(indices);
    colors_ = std::move(colors);
    // Set last, because the copy above still needs the old width to find the old rows.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void TBitmap::SetSize(int width, int height)
{
    if (width == width_ && height == height_)
        return;
    Reallocate(width, height);
    Changed(this);
}

// Converts the stored pixels to the new format. Between two formats without a palette only the
// label changes and the colors stay as they are.
void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == format_)
        return;
    bool wasPaletted = IsPaletted();
    std::vector<TColor> asColors;
    // The colors must be read before format_ changes, since Pixel picks the store by the current
    // format.
    if (wasPaletted) {
        asColors.resize(indices_.size());
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                asColors[std::size_t(y) * width_ + x] = Pixel(x, y);
    }
    format_ = format;
    if (wasPaletted && !IsPaletted()) {
        colors_ = std::move(asColors);
        indices_.clear();
    } else if (!wasPaletted && IsPaletted()) {
        indices_.resize(colors_.size());
        // NearestIndex already sees the new format, so the indices it gives fit the new depth.
        // Without a palette they are all 0.
        for (std::size_t i = 0; i < colors_.size(); ++i)
            indices_[i] = NearestIndex(colors_[i]);
        colors_.clear();
    } else if (IsPaletted()) {
        // Between palette formats only indices too large for the new depth are matched again. From
        // 8 to 4 bits the limit is 15: index 200 is replaced by the nearest of the first 16
        // entries, and index 7 stays.
        int limit = (1 << BitsPerPixel()) - 1;
        for (std::size_t i = 0; i < indices_.size(); ++i)
            if (indices_[i] > limit)
                indices_[i] = NearestIndex(asColors[i]);
    }
    Changed(this);
}

// Outside the bitmap gives clNone; an index with no palette entry reads as black.
TColor TBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return clNone;
    std::size_t at = std::size_t(y) * width_ + x;
    if (!IsPaletted())
        return colors_[at];
    std::uint8_t index = indices_[at];
    if (!palette_ || index >= palette_->size())
        return clBlack;
    const TPaletteEntry& e = (*palette_)[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Positions outside are ignored. In a palette format the color is replaced by its nearest entry,
// so Pixel may return another one. No change notice is sent.
void TBitmap::SetPixel(int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    std::size_t at = std::size_t(y) * width_ + x;
    if (IsPaletted())
        indices_[at] = NearestIndex(color);
    else
        colors_[at] = color & 0xFFFFFF;
}

// One byte per pixel at every palette depth, even 1 bit, with no padding between rows. The pointer
// holds until the pixel store is replaced, by a new size for instance, and writes through it send
// no change notice.
std::uint8_t* TBitmap::ScanLine(int y)
{
    if (!IsPaletted() || y < 0 || y >= height_)
        throw EInvalidGraphicOperation("Scan line index out of range");
    return indices_.data() + std::size_t(y) * width_;
}

const std::uint8_t* TBitmap::ScanLine(int y) const
{
    // The cast only reuses the range check; the row is handed back as const.
    return const_cast<TBitmap*>(this)->ScanLine(y);
}

// The counterpart of ScanLine for formats without a palette; each of the two throws on the other's
// formats.
TColor* TBitmap::ColorLine(int y)
{
    if (IsPaletted() || y < 0 || y >= height_)
        throw EInvalidGraphicOperation("Scan line index out of range");
    return colors_.data() + std::size_t(y) * width_;
}

const TColor* TBitmap::ColorLine(int y) const
{
    return const_cast<TBitmap*>(this)->ColorLine(y);
}

// Compares the sum of the three channel differences. Of equally near entries the lowest index
// wins, and without a palette the answer is 0.
std::uint8_t TBitmap::NearestIndex(TColor color) const
{
    if (!palette_ || palette_->empty())
        return 0;
    // In a palette format only the entries its depth can address are searched, 16 at 4 bits, so
    // that the index fits.
    int limit = IsPaletted() ? std::min<int>(int(palette_->size()), 1 << BitsPerPixel()) : int(palette_->size());
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < limit; ++i) {
        const TPaletteEntry& e = (*palette_)[i];
        int d = std::abs(e.peRed - GetRValue(color)) + std::abs(e.peGreen - GetGValue(color)) +
                std::abs(e.peBlue - GetBValue(color));
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return std::uint8_t(best);
}

// Scales by taking one source pixel for each destination pixel, without blending. Sends no change
// notice for the destination.
void StretchBitmap(TBitmap& destination, const TRect& destRect, const TBitmap& source, const TRect& sourceRect,
                   const TBitmap* mask)
{
    int dw = destRect.Width(), dh = destRect.Height();
    int sw = sourceRect.Width(), sh = sourceRect.Height();
    // Empty or reversed rectangles draw nothing, which also keeps zero out of the divisions below.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    // With equal palettes the indices are copied as they are, which skips the color search and
    // keeps apart entries that share a color.
    bool sameIndices = destination.IsPaletted() && source.IsPaletted() && destination.Palette() &&
                       source.Palette() && *destination.Palette() == *source.Palette();
    // Only the loop is clipped; the scale still comes from the full rectangle, so a picture partly
    // outside is cut off and not squeezed.
    int x0 = std::max(destRect.Left, 0), x1 = std::min(destRect.Right, destination.GetWidth());
    int y0 = std::max(destRect.Top, 0), y1 = std::min(destRect.Bottom, destination.GetHeight());
    for (int y = y0; y < y1; ++y) {
        // Going from 3 source rows to 6, row 4 reads 4 * 3 / 6 = 2. The 64-bit product avoids
        // overflow with large rectangles.
        int sy = sourceRect.Top + int(std::int64_t(y - destRect.Top) * sh / dh);
        if (sy < 0 || sy >= source.GetHeight())
            continue;
        for (int x = x0; x < x1; ++x) {
            int sx = sourceRect.Left + int(std::int64_t(x - destRect.Left) * sw / dw);
            if (sx < 0 || sx >= source.GetWidth())
                continue;
            // The mask is read at source positions: a nonzero index or a color other than black
            // leaves the destination as it is. Pixels beyond the mask's edges are drawn.
            if (mask && sx < mask->GetWidth() && sy < mask->GetHeight() &&
                (mask->IsPaletted() ? mask->ScanLine(sy)[sx] != 0 : mask->Pixel(sx, sy) != clBlack))
                continue;
            if (sameIndices)
                destination.ScanLine(y)[x] = source.ScanLine(sy)[sx];
            else
                destination.SetPixel(x, y, source.Pixel(sx, sy));
        }
    }
}

// ---- picture formats ----

namespace {

// Changes only "a" to "z", whatever the locale; accented letters stay as they are.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

struct FileFormat {
    // In capitals, as RegisterFileFormat stores it, and without the dot, because ExtensionOf
    // leaves it out.
    std::string Extension;
    std::string Description;
    std::string ClassName;
    TGraphicFactory Factory;
};

struct ClipboardFormat {
    unsigned Format;
    std::string ClassName;
    TGraphicFactory Factory;
};

// Built on first use, so that formats can be registered from static initializers in any order.
std::vector<FileFormat>& FileFormats()
{
    static std::vector<FileFormat> formats;
    return formats;
}

std::vector<ClipboardFormat>& ClipboardFormats()
{
    static std::vector<ClipboardFormat> formats;
    return formats;
}

// Searches from the newest entry back, so a later registration of the same extension wins, and the
// earlier one returns once that is removed. The pointer holds only until the list changes.
const FileFormat* FindFileFormat(const std::string& extension)
{
    std::string key = Upper(extension);
    for (auto it = FileFormats().rbegin(); it != FileFormats().rend(); ++it)
        if (it->Extension == key)
            return &*it;
    return nullptr;
}

std::string ExtensionOf(const std::string& fileName)
{
    auto dot = fileName.find_last_of('.');
    auto slash = fileName.find_last_of("/\\");
    // A dot in a folder name is no extension: "a.b/file" gives an empty one. Both kinds of slash
    // are recognized.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return fileName.substr(dot + 1);
}

} // namespace

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  const std::string& className, TGraphicFactory factory)
{
    FileFormats().push_back({Upper(extension), description, className, std::move(factory)});
}

void TPicture::RegisterClipboardFormat(unsigned format, const std::string& className, TGraphicFactory factory)
{
    ClipboardFormats().push_back({format, className, std::move(factory)});
}

// Removes every file and clipboard entry registered under the class name; graphics already created
// are not touched.
void TPicture::UnregisterGraphicClass(const std::string& className)
{
    std::erase_if(FileFormats(), [&](const FileFormat& f) { return f.ClassName == className; });
    std::erase_if(ClipboardFormats(), [&](const ClipboardFormat& f) { return f.ClassName == className; });
}

bool TPicture::SupportsClipboardFormat(unsigned format)
{
    // Supported without registration, because LoadFromClipboardFormat falls back to a TBitmap.
    if (format == CF_BITMAP)
        return true;
    return std::any_of(ClipboardFormats().begin(), ClipboardFormats().end(),
                       [&](const ClipboardFormat& f) { return f.Format == format; });
}

std::string TPicture::FileFormatDescription(const std::string& extension)
{
    const FileFormat* format = FindFileFormat(extension);
    return format ? format->Description : std::string();
}

void TPicture::LoadFromFile(const std::string& fileName)
{
    std::string extension = ExtensionOf(fileName);
    const FileFormat* format = FindFileFormat(extension);
    if (!format)
        throw EInvalidGraphic("Unknown picture file extension (." + extension + ")");
    // Loads into a new graphic first: if that throws, the picture keeps the one it had.
    auto graphic = format->Factory();
    graphic->LoadFromFile(fileName);
    graphic_ = std::move(graphic);
}

void TPicture::SaveToFile(const std::string& fileName)
{
    // An empty picture writes no file. The graphic saves in its own format; the extension of the
    // name is not looked at.
    if (graphic_)
        graphic_->SaveToFile(fileName);
}

void TPicture::LoadFromClipboardFormat(unsigned format, const TClipboardData& data, HPALETTE palette)
{
    std::unique_ptr<TGraphic> graphic;
    // The newest registration wins, and one for CF_BITMAP goes before the built-in TBitmap below.
    for (auto it = ClipboardFormats().rbegin(); it != ClipboardFormats().rend() && !graphic; ++it)
        if (it->Format == format)
            graphic = it->Factory();
    if (!graphic && format == CF_BITMAP)
        graphic = std::make_unique<TBitmap>();
    if (!graphic)
        throw EInvalidGraphic("Unsupported clipboard format");
    graphic->LoadFromClipboardFormat(format, data, std::move(palette));
    graphic_ = std::move(graphic);
}

// ---- clipboard ----

namespace {

std::map<std::string, unsigned>& FormatNames()
{
    static std::map<std::string, unsigned> names;
    return names;
}

// The clipboard of this process alone, one item per format; it is not exchanged with the system's.
std::map<unsigned, TClipboardData>& ClipboardContent()
{
    static std::map<unsigned, TClipboardData> content;
    return content;
}

int& ScreenBits()
{
    static int bits = 32;
    return bits;
}

} // namespace

unsigned RegisterClipboardFormat(const std::string& name)
{
    // New names are numbered from 0xC000 by the count before the insertion: the first gets 0xC000,
    // the second 0xC001. A known name, in any case, returns its old number. Names are not removed,
    // so no number is given twice.
    auto [it, inserted] = FormatNames().try_emplace(Upper(name), 0xC000u + unsigned(FormatNames().size()));
    return it->second;
}

void EmptyClipboard()
{
    ClipboardContent().clear();
}

// Replaces only the data of this format. The others stay, so one copy can be offered in several
// formats; call EmptyClipboard first to start afresh.
void SetClipboardData(unsigned format, TClipboardData data)
{
    ClipboardContent()[format] = std::move(data);
}

bool HasClipboardData(unsigned format)
{
    return ClipboardContent().count(format) != 0;
}

TClipboardData GetClipboardData(unsigned format)
{
    auto it = ClipboardContent().find(format);
    // A format that is absent gives empty data, not an error. The returned copy shares its bitmap
    // with the clipboard.
    return it == ClipboardContent().end() ? TClipboardData{} : it->second;
}

// Reports the stored setting, 32 until SetScreenBitsPerPixel changes it; no real screen is asked.
int ScreenBitsPerPixel()
{
    return ScreenBits();
}

void SetScreenBitsPerPixel(int bits)
{
    ScreenBits() = bits;
}

} // namespace platform
