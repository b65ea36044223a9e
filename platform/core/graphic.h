#pragma once

// The picture framework the codecs plug into: colours, palettes, bitmaps held as plain pixel buffers,
// the abstract graphic, the registry of picture formats and a headless clipboard.

#include "platform/core/format_float.h" // EConvertError, shared with the number and date readers

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class TCanvas;

// A colour with red in the low byte, green in the next and blue in the third.
using TColor = std::uint32_t;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr std::uint8_t GetRValue(TColor c) { return std::uint8_t(c); }
constexpr std::uint8_t GetGValue(TColor c) { return std::uint8_t(c >> 8); }
constexpr std::uint8_t GetBValue(TColor c) { return std::uint8_t(c >> 16); }

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

// The errors of the picture framework.
class EInvalidGraphic : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EInvalidGraphicOperation : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EOutOfMemory : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TPaletteEntry {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
    bool operator==(const TPaletteEntry&) const = default;
};

// A palette "handle": shared and immutable, so that a copy is a new handle and identity is the pointer.
using TPaletteData = std::vector<TPaletteEntry>;
using HPALETTE = std::shared_ptr<const TPaletteData>;

HPALETTE CreatePalette(TPaletteData entries);
HPALETTE CopyPalette(const HPALETTE& palette);

// The palette a display offers before any program realises its own: 20 fixed colours, the rest black.
HPALETTE SystemPalette256();

enum class TProgressStage { psStarting, psRunning, psEnding };

using TProgressEvent = std::function<void(const void* sender, TProgressStage stage, int percent,
                                          bool redrawNow, const TRect& rect, const std::string& message)>;

// Thrown by a progress handler to stop a long operation.
class EAbort : public std::runtime_error {
public:
    EAbort() : std::runtime_error("Operation aborted") {}
};

// What a graphic hands to the clipboard: raw bytes of a registered format, or a bitmap.
class TBitmap;
struct TClipboardData {
    std::vector<std::uint8_t> Bytes;
    std::shared_ptr<TBitmap> Bitmap;
};

constexpr unsigned CF_BITMAP = 2;

class TGraphic {
public:
    TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;
    virtual ~TGraphic() = default;

    virtual void Draw(TCanvas& canvas, const TRect& rect) = 0;
    virtual bool GetEmpty() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;
    virtual HPALETTE GetPalette() { return nullptr; }
    virtual void SetPalette(HPALETTE) {}
    virtual void LoadFromStream(std::istream& stream) = 0;
    virtual void SaveToStream(std::ostream& stream) = 0;
    virtual void LoadFromClipboardFormat(unsigned format, const TClipboardData& data, HPALETTE palette) = 0;
    virtual void SaveToClipboardFormat(unsigned& format, TClipboardData& data, HPALETTE& palette) = 0;

    // Copies another graphic into this one; the base knows no conversion.
    virtual void Assign(const TGraphic* source);
    // Copies this graphic into another; the base knows no conversion.
    virtual void AssignTo(TGraphic& destination) const;

    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);

    bool Modified = false;
    bool PaletteModified = false;
    std::function<void(TGraphic* sender)> OnChange;
    TProgressEvent OnProgress;

    virtual void Changed(const void* sender);
    void Progress(const void* sender, TProgressStage stage, int percent, bool redrawNow, const TRect& rect,
                  const std::string& message);

    virtual const char* ClassName() const = 0;
};

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// A bitmap of Width x Height pixels. Paletted formats keep one palette index per pixel (row after row,
// top row first) and their palette; the others keep one colour per pixel. pfDevice stands for a
// device-dependent bitmap: its pixels are only reachable one by one through Pixel.
class TBitmap : public TGraphic {
public:
    TBitmap() = default;

    void Draw(TCanvas& canvas, const TRect& rect) override;
    bool GetEmpty() const override { return width_ == 0 || height_ == 0; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    void SetWidth(int value) override { SetSize(value, height_); }
    void SetHeight(int value) override { SetSize(width_, value); }
    HPALETTE GetPalette() override { return palette_; }
    const HPALETTE& Palette() const { return palette_; }
    void SetPalette(HPALETTE palette) override;
    void LoadFromStream(std::istream& stream) override;
    void SaveToStream(std::ostream& stream) override;
    void LoadFromClipboardFormat(unsigned format, const TClipboardData& data, HPALETTE palette) override;
    void SaveToClipboardFormat(unsigned& format, TClipboardData& data, HPALETTE& palette) override;
    void Assign(const TGraphic* source) override;
    const char* ClassName() const override { return "TBitmap"; }

    // Resizes keeping the pixels that remain inside; new pixels are index 0 or black.
    void SetSize(int width, int height);
    TPixelFormat PixelFormat() const { return format_; }
    // Switching between paletted and colour formats converts the pixels through the palette (to a
    // paletted format: the nearest palette entry).
    void SetPixelFormat(TPixelFormat format);
    bool IsPaletted() const;
    int BitsPerPixel() const;

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);
    // Paletted formats only: one index per pixel.
    std::uint8_t* ScanLine(int y);
    const std::uint8_t* ScanLine(int y) const;
    // Colour formats only: one colour per pixel.
    TColor* ColorLine(int y);
    const TColor* ColorLine(int y) const;

    // The palette entry nearest to a colour (sum of the absolute channel differences, first wins).
    std::uint8_t NearestIndex(TColor color) const;

private:
    void Reallocate(int width, int height);

    int width_ = 0;
    int height_ = 0;
    TPixelFormat format_ = TPixelFormat::pfDevice;
    HPALETTE palette_;
    std::vector<std::uint8_t> indices_;
    std::vector<TColor> colors_;
};

// Copies a source rectangle of a bitmap onto a destination rectangle of another, stretched by nearest
// pixel; with a mask (one entry per source pixel, non-zero = keep the destination) transparent source
// pixels leave the destination alone. Pixels outside either bitmap are skipped.
void StretchBitmap(TBitmap& destination, const TRect& destRect, const TBitmap& source, const TRect& sourceRect,
                   const TBitmap* mask);

// Picture formats by file extension and by clipboard format.
using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

class TPicture {
public:
    static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                   const std::string& className, TGraphicFactory factory);
    static void RegisterClipboardFormat(unsigned format, const std::string& className, TGraphicFactory factory);
    static void UnregisterGraphicClass(const std::string& className);
    static bool SupportsClipboardFormat(unsigned format);
    // The description registered for an extension, empty when none.
    static std::string FileFormatDescription(const std::string& extension);

    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName);
    void LoadFromClipboardFormat(unsigned format, const TClipboardData& data, HPALETTE palette);
    TGraphic* Graphic() const { return graphic_.get(); }

private:
    std::unique_ptr<TGraphic> graphic_;
};

// Clipboard format numbers by name (the same name always gives the same number) and a clipboard
// that holds one block per format, for a process without a desktop.
unsigned RegisterClipboardFormat(const std::string& name);
void EmptyClipboard();
void SetClipboardData(unsigned format, TClipboardData data);
bool HasClipboardData(unsigned format);
TClipboardData GetClipboardData(unsigned format);

// Bits per pixel of the screen, for codecs that adapt to paletted displays.
int ScreenBitsPerPixel();
void SetScreenBitsPerPixel(int bits);

} // namespace platform
