#pragma once

// The GIF image: header, frames with their extensions, trailer, and the image class that plugs into
// the picture framework.

#include "gif/gif_colormap.h"
#include "platform/core/canvas.h"
#include "platform/core/graphic.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace gif {

class GIFException : public platform::EInvalidGraphic {
public:
    using platform::EInvalidGraphic::EInvalidGraphic;
};

class TGifPicture;
class TGIFSubImage;
class TGIFPainter;

// The largest frame or screen this codec allocates (pixels, 8192 × 8192); larger ones are refused with
// TooLargeMessage rather than allocated.
constexpr std::uint64_t MaxFramePixels = std::uint64_t(1) << 26;
constexpr const char* TooLargeMessage = "Image too large";

// A block of the file; knows its image.
class TGIFItem {
public:
    explicit TGIFItem(TGifPicture* image) : image_(image) {}
    TGIFItem(const TGIFItem&) = delete;
    TGIFItem& operator=(const TGIFItem&) = delete;
    virtual ~TGIFItem() = default;

    // 1: the block needs GIF 87a; 2: it needs 89a.
    virtual int Version() const { return 1; }
    virtual void Notice(int severity, const std::string& message);
    virtual void SaveToStream(std::ostream& stream) = 0;
    virtual void LoadFromStream(std::istream& stream) = 0;

    TGifPicture* Image() const { return image_; }

private:
    TGifPicture* image_;
};

// An owned list of items; knows its image.
template <class T>
class TGIFList {
public:
    explicit TGIFList(TGifPicture* image) : image_(image) {}
    TGIFList(const TGIFList&) = delete;
    TGIFList& operator=(const TGIFList&) = delete;
    virtual ~TGIFList() = default;

    T* Items(int index) const { return items_.at(std::size_t(index)).get(); }
    int ItemCount() const { return int(items_.size()); }
    int Add(std::unique_ptr<T> item)
    {
        items_.push_back(std::move(item));
        return int(items_.size()) - 1;
    }
    void Delete(int index) { items_.erase(items_.begin() + index); }
    void Clear()
    {
        while (!items_.empty())
            items_.erase(items_.begin());
    }
    T* First() const { return items_.empty() ? nullptr : items_.front().get(); }

    virtual void Notice(int severity, const std::string& message);
    virtual void SaveToStream(std::ostream& stream)
    {
        for (auto& item : items_)
            item->SaveToStream(stream);
    }

    TGifPicture* Image() const { return image_; }

private:
    TGifPicture* image_;
    std::vector<std::unique_ptr<T>> items_;
};

class TGIFHeader : public TGIFItem {
public:
    explicit TGIFHeader(TGifPicture* image);

    std::uint16_t ScreenWidth = 0;
    std::uint16_t ScreenHeight = 0;
    std::uint8_t PackedFields = 0;
    std::uint8_t BackgroundIndex = 0;
    std::uint8_t AspectRatio = 0;

    TGIFGlobalColorMap& ColorMap() { return colorMap_; }
    const TGIFColorMap& ColorMap() const { return colorMap_; }

    void SaveToStream(std::ostream& stream) override;
    void LoadFromStream(std::istream& stream) override;
    // Rebuilds the packed field from the tables of the image.
    void Prepare();
    void Assign(const TGIFHeader& source);

private:
    TGIFGlobalColorMap colorMap_;
};

class TGIFExtension;

// A kind of extension block: its label, how to make one, and how to pick a more specific kind from
// the bytes that follow the label.
struct TGIFExtensionClass {
    std::uint8_t Label;
    std::unique_ptr<TGIFExtension> (*Create)(TGIFSubImage* frame);
    const TGIFExtensionClass* (*ResolveClass)(const TGIFExtensionClass* self, std::istream& stream);
};

class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage* frame);

    int Version() const override { return 2; }
    virtual const TGIFExtensionClass& Class() const = 0;
    std::uint8_t ExtensionLabel() const { return Class().Label; }
    TGIFSubImage* Frame() const { return frame_; }

    void SaveToStream(std::ostream& stream) override;
    void LoadFromStream(std::istream& stream) override;

protected:
    virtual void SaveBody(std::ostream& stream) = 0;
    virtual void LoadBody(std::istream& stream) = 0;

private:
    TGIFSubImage* frame_;
};

class TGIFGraphicControlExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass ClassInfo;
    explicit TGIFGraphicControlExtension(TGIFSubImage* frame);
    ~TGIFGraphicControlExtension() override;
    const TGIFExtensionClass& Class() const override { return ClassInfo; }

    std::uint8_t BlockSize = 4;
    std::uint8_t PackedFields = 0;
    std::uint16_t Delay = 0;
    std::uint8_t Terminator = 0;

    int Disposal() const { return (PackedFields >> 2) & 7; }
    void SetDisposal(int value) { PackedFields = std::uint8_t((PackedFields & ~0x1C) | ((value & 7) << 2)); }
    bool UserInput() const { return PackedFields & 2; }
    void SetUserInput(bool value) { PackedFields = std::uint8_t((PackedFields & ~2) | (value ? 2 : 0)); }
    bool Transparent() const { return PackedFields & 1; }
    void SetTransparent(bool value);
    std::uint8_t TransparentColorIndex() const { return transparentIndex_; }
    // Checked against the frame's colour table: an index beyond a non-empty table becomes 0.
    void SetTransparentColorIndex(int index);

protected:
    void SaveBody(std::ostream& stream) override;
    void LoadBody(std::istream& stream) override;

private:
    std::uint8_t transparentIndex_ = 0;
};

class TGIFTextExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass ClassInfo;
    explicit TGIFTextExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}
    const TGIFExtensionClass& Class() const override { return ClassInfo; }

    std::uint8_t BlockSize = 12;
    std::uint16_t Left = 0;
    std::uint16_t Top = 0;
    std::uint16_t GridWidth = 0;
    std::uint16_t GridHeight = 0;
    std::uint8_t CellWidth = 0;
    std::uint8_t CellHeight = 0;
    std::uint8_t ForegroundIndex = 0;
    std::uint8_t BackgroundIndex = 0;
    std::vector<std::string> Text;

protected:
    void SaveBody(std::ostream& stream) override;
    void LoadBody(std::istream& stream) override;
};

class TGIFCommentExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass ClassInfo;
    explicit TGIFCommentExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}
    const TGIFExtensionClass& Class() const override { return ClassInfo; }

    std::vector<std::string> Text;

protected:
    void SaveBody(std::ostream& stream) override;
    void LoadBody(std::istream& stream) override;
};

using TGIFApplicationIdentifier = std::array<char, 11>;

class TGIFApplicationExtension : public TGIFExtension {
public:
    static const TGIFExtensionClass ClassInfo;
    explicit TGIFApplicationExtension(TGIFSubImage* frame) : TGIFExtension(frame) {}
    const TGIFExtensionClass& Class() const override { return ClassInfo; }

    TGIFApplicationIdentifier Identifier{};

protected:
    void SaveBody(std::ostream& stream) override;
    void LoadBody(std::istream& stream) override;
    virtual void SaveData(std::ostream& stream);
    virtual void LoadData(std::istream& stream);
};

class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
    static const TGIFExtensionClass ClassInfo;
    explicit TGIFAppExtNSLoop(TGIFSubImage* frame);
    const TGIFExtensionClass& Class() const override { return ClassInfo; }

    std::uint16_t Loops = 0;

protected:
    void SaveData(std::ostream& stream) override;
    void LoadData(std::istream& stream) override;
};

class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
    static const TGIFExtensionClass ClassInfo;
    explicit TGIFUnknownAppExtension(TGIFSubImage* frame) : TGIFApplicationExtension(frame) {}
    const TGIFExtensionClass& Class() const override { return ClassInfo; }

    // The data sub-blocks, each of 1 to 255 bytes.
    std::vector<std::vector<std::uint8_t>> Blocks;

protected:
    void SaveData(std::ostream& stream) override;
    void LoadData(std::istream& stream) override;
};

// The class to create for the extension whose label follows; the stream is left where it was.
const TGIFExtensionClass* FindExtensionClass(std::istream& stream);

class TGIFExtensionList : public TGIFList<TGIFExtension> {
public:
    explicit TGIFExtensionList(TGIFSubImage& frame);
    void LoadFromStream(std::istream& stream, TGIFSubImage& parent);
};

class TGIFTrailer : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void SaveToStream(std::ostream& stream) override;
    void LoadFromStream(std::istream& stream) override;
};

class TGIFSubImage : public TGIFItem {
public:
    explicit TGIFSubImage(TGifPicture* image);
    ~TGIFSubImage() override;

    // The image descriptor as in the file.
    std::uint8_t Separator = 0x2C;
    std::uint16_t Left = 0;
    std::uint16_t Top = 0;
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t PackedFields = 0;

    bool Interlaced() const { return PackedFields & 0x40; }
    void SetInterlaced(bool value) { PackedFields = std::uint8_t((PackedFields & ~0x40) | (value ? 0x40 : 0)); }

    std::vector<std::uint8_t> Pixels;
    int PixelCount() const { return int(Pixels.size()); }
    bool Transparent = false;
    TGIFGraphicControlExtension* ControlExtension = nullptr;

    TGIFLocalColorMap& ColorMap() { return colorMap_; }
    const TGIFColorMap& ColorMap() const { return colorMap_; }
    TGIFExtensionList& Extensions() { return extensions_; }
    const TGIFExtensionList& Extensions() const { return extensions_; }

    int Version() const override;
    void SaveToStream(std::ostream& stream) override;
    void LoadFromStream(std::istream& stream) override;
    void LoadFromFile(const std::string& fileName);

    void Clear();
    bool IsEmpty() const;
    void AllocatePixels();
    // Pads the pixels with zeros up to Width × Height when the descriptor was enlarged after they were set.
    void CoverDescriptor();
    TGIFColorMap& ActiveColorMap();
    int BitCount() const { return colorMap_.BitCount(); }
    // Rebuilds the descriptor's packed field from the local table.
    void Prepare();

    // Caches for display.
    platform::HPALETTE Palette();
    void SetPalette(platform::HPALETTE palette);
    platform::TBitmap* Render();
    platform::TBitmap* RenderedBitmap() const { return renderedBitmap_.get(); }
    platform::TBitmap* TransparencyMask() const { return mask_.get(); }
    bool HasMask();
    void DrawFrame(platform::TCanvas& canvas, const platform::TRect& rect, bool tile, bool transparent);
    platform::TRect ScaledRect(const platform::TRect& rect) const;

    void Assign(const TGIFSubImage& source);
    void Assign(const platform::TBitmap& source);
    void AssignTo(platform::TBitmap& destination);

private:
    void DropRendered();
    std::unique_ptr<platform::TBitmap> NewRenderBitmap();
    void RenderPlain(platform::TBitmap& bitmap, std::vector<std::uint8_t>* mask, int transparentIndex);
    void RenderDithered(platform::TBitmap& bitmap, std::vector<std::uint8_t>* mask, int transparentIndex);
    void AssignPalettedBitmap(const platform::TBitmap& bitmap);
    void AssignDeviceBitmap(const platform::TBitmap& bitmap);
    void ReportProgress(platform::TProgressStage stage, int percent, const std::string& message);

    TGIFLocalColorMap colorMap_;
    TGIFExtensionList extensions_;
    std::unique_ptr<platform::TBitmap> renderedBitmap_;
    std::unique_ptr<platform::TBitmap> mask_;
    bool maskStale_ = true;
    platform::HPALETTE paletteHandle_;
};

class TGIFFrameList : public TGIFList<TGIFSubImage> {
public:
    using TGIFList<TGIFSubImage>::TGIFList;
    void LoadFromStream(std::istream& stream, TGifPicture& parent);
};

// Paint options.
enum TGIFPaintOption : std::uint16_t {
    poThreaded = 0x001,
    poTransparent = 0x002,
    poAnimate = 0x004,
    poLoop = 0x008,
    poLoopForever = 0x010,
    poCheckCanvas = 0x020,
    poDirect = 0x040,
    poClearOnRestart = 0x080,
    poTile = 0x100,
    poDither = 0x200,
    poDitherOnPalettedDisplay = 0x400,
};

enum : std::uint8_t { rmWebPalette = 1, rmOptimizedPalette = 2 };
enum : std::uint8_t { dmNearest = 0, dmFloydSteinberg = 1 };
enum : std::uint8_t { geLZW = 0, geRLE = 1 };

using TGIFNoticeEvent = std::function<void(const void* sender, int severity, const std::string& message)>;
using TGIFPainterEvent = std::function<void(TGIFPainter& sender)>;

class TGifPicture : public platform::TGraphic {
public:
    TGifPicture();
    ~TGifPicture() override;

    TGIFHeader& Header() { return *header_; }
    const TGIFHeader& Header() const { return *header_; }
    TGIFFrameList& Frames() { return *frames_; }
    const TGIFFrameList& Frames() const { return *frames_; }

    std::uint16_t PaintOptions = poThreaded | poTransparent | poAnimate | poLoop | poDither |
                                 poDitherOnPalettedDisplay;
    std::uint8_t ReductionMode = rmWebPalette;
    std::uint8_t DitherKind = dmNearest;
    std::uint8_t Encoding = geLZW;
    int PainterPriority = 0;
    std::int32_t SpeedPercent = 100;
    platform::TColor BackColor = platform::clNone;
    TGIFNoticeEvent OnNotice;
    TGIFPainterEvent OnAnimStart;
    TGIFPainterEvent OnAnimFrame;
    TGIFPainterEvent OnAnimLoop;
    TGIFPainterEvent OnAnimEnd;

    // One frame, or any image without animation, is drawn at once; an animated image is handed to a
    // painter that draws on the image's composed bitmap (on the canvas itself with poDirect).
    void Draw(platform::TCanvas& canvas, const platform::TRect& rect) override;
    bool GetEmpty() const override { return frames_->ItemCount() == 0; }
    int GetWidth() const override { return header_->ScreenWidth; }
    int GetHeight() const override { return header_->ScreenHeight; }
    void SetWidth(int value) override;
    void SetHeight(int value) override;
    platform::HPALETTE GetPalette() override;
    void SetPalette(platform::HPALETTE palette) override;
    void LoadFromStream(std::istream& stream) override;
    void SaveToStream(std::ostream& stream) override;
    void Assign(const platform::TGraphic* source) override;
    void AssignTo(platform::TGraphic& destination) const override;
    void LoadFromClipboardFormat(unsigned format, const platform::TClipboardData& data,
                                 platform::HPALETTE palette) override;
    void SaveToClipboardFormat(unsigned& format, platform::TClipboardData& data,
                               platform::HPALETTE& palette) override;
    const char* ClassName() const override { return "TGifPicture"; }

    bool Equals(const platform::TGraphic* graphic) const { return graphic == this; }
    virtual void Notice(const void* sender, int severity, const std::string& message);
    void Clear();
    int AddFrame(std::unique_ptr<TGIFSubImage> frame);
    int AddFrame(const platform::TGraphic& source);
    platform::TBitmap* ComposedBitmap();
    platform::TBitmap* EnsureComposedBitmap();
    void DropComposedBitmap();
    bool DitherApplies() const;

    // Creates a painter for the canvas and adds it to the living ones. A timer-driven painter
    // (poThreaded, kept only for images of several frames) is returned unstarted, for ResumePainter;
    // any other runs its whole animation here and none is returned. Nothing starts for an empty
    // image or an empty rectangle.
    TGIFPainter* StartPainter(platform::TCanvas& canvas, std::uint16_t options, const platform::TRect& rect);
    // Stops the active painter and waits for its end (not for one stopped from inside its own events,
    // which ends as soon as they return), then drops the composed bitmap.
    void StopActivePainter();
    void StopAllPainters();
    TGIFPainter* ActivePainter() const { return activePainter_; }
    int PainterCount() const { return int(painters_.size()); }
    // 0 without frames, else 1 (87a) or 2 (89a).
    int Version() const;

private:
    friend class TGIFPainter;
    void SetScreenSize(int width, int height);
    void DrawAnimated(platform::TCanvas& canvas, const platform::TRect& rect);
    void DrawComposed(platform::TCanvas& canvas, const platform::TRect& rect);
    // A painter has shown a frame: a change of the composed bitmap is a change of the image.
    void PainterPainted(const TGIFPainter& painter);
    void RemovePainter(const TGIFPainter& painter);

    std::unique_ptr<TGIFHeader> header_;
    std::unique_ptr<TGIFFrameList> frames_;
    std::unique_ptr<platform::TBitmap> composedBitmap_;
    // The canvas painters draw the composed bitmap through; it lives and dies with the bitmap.
    std::unique_ptr<platform::TBitmapCanvas> composedCanvas_;
    std::vector<std::shared_ptr<TGIFPainter>> painters_;
    TGIFPainter* activePainter_ = nullptr;
    bool drawing_ = false;
    platform::HPALETTE paletteHandle_;
    bool paletteQueryInProgress_ = false;
};

// Registers the GIF picture with the picture framework ("GIF" files, the "GIF Image" clipboard
// format); the programs call it once at start-up. Answers the clipboard format.
unsigned RegisterGifPicture();
void UnregisterGifPicture();
unsigned GifClipboardFormat();
// Whether the display has at most 8 bits per pixel (read at registration).
bool PalettedDisplay();

template <class T>
void TGIFList<T>::Notice(int severity, const std::string& message)
{
    if (image_)
        image_->Notice(this, severity, message);
}

} // namespace gif
