/*
 * Joins the parts of a GIF to the picture framework: it reads and writes them as streams or
 * clipboard data, converts other graphics into frames, and shows the result. Still images are
 * drawn straight from the first frame. For an animation, Draw starts a painter that works on a
 * composed bitmap, PainterPainted raises Changed for each shown frame, and the owner's next Draw
 * copies that bitmap. Painters, the composed bitmap and its canvas are shared state, so code that
 * alters the screen or removes frames stops the painters first. RegisterGifPicture has to run
 * before the clipboard format and the display flag mean anything.
 */
#include "gif/gif_image.h"

#include "gif/gif_painter.h"
#include "gif/gif_reduce.h"
#include "platform/core/timer_service.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace gif {

using platform::TProgressStage;

namespace {

// Stays 0 until registration, which LoadFromClipboardFormat takes as having no GIF format to ask
// for.
unsigned& ClipboardFormatNumber()
{
    static unsigned format = 0;
    return format;
}

bool& PalettedDisplayFlag()
{
    static bool flag = false;
    return flag;
}

} // namespace

unsigned RegisterGifPicture()
{
    auto factory = [] { return std::unique_ptr<platform::TGraphic>(std::make_unique<TGifPicture>()); };
    platform::TPicture::RegisterFileFormat("GIF", "GIF Image", "TGifPicture", factory);
    // The number has to be obtained before the next call, which ties the same factory to it.
    ClipboardFormatNumber() = platform::RegisterClipboardFormat("GIF Image");
    platform::TPicture::RegisterClipboardFormat(ClipboardFormatNumber(), "TGifPicture", factory);
    PalettedDisplayFlag() = platform::ScreenBitsPerPixel() < 9;
    return ClipboardFormatNumber();
}

void UnregisterGifPicture()
{
    platform::TPicture::UnregisterGraphicClass("TGifPicture");
}

unsigned GifClipboardFormat()
{
    return ClipboardFormatNumber();
}

bool PalettedDisplay()
{
    return PalettedDisplayFlag();
}

TGifPicture::TGifPicture()
    : header_(std::make_unique<TGIFHeader>(this)), frames_(std::make_unique<TGIFFrameList>(this))
{
    // Clear dereferences both the header and the frame list, so it can run only after the
    // initialisers have created them.
    Clear();
}

TGifPicture::~TGifPicture()
{
    StopAllPainters();
    // Painters are shared objects and another holder may keep one beyond this destructor, so those
    // still listed are told to forget the image before its references go.
    for (auto& painter : painters_)
        painter->ForgetImage();
    painters_.clear();
    activePainter_ = nullptr;
    composedCanvas_.reset();
    composedBitmap_.reset();
    frames_->Clear();
}

void TGifPicture::Notice(const void* sender, int severity, const std::string& message)
{
    if (OnNotice)
        OnNotice(sender, severity, message);
}

// Returns the image to zero size without frames; paint options and event handlers are kept.
// Painters stop before the frames they show are freed.
void TGifPicture::Clear()
{
    StopAllPainters();
    DropComposedBitmap();
    frames_->Clear();
    header_->ColorMap().Clear();
    header_->ScreenWidth = 0;
    header_->ScreenHeight = 0;
    // Prepare derives the packed field from the colour tables, so it follows the clearing of the
    // map.
    header_->Prepare();
    // The composed bitmap is already gone here, so this forgets the cached handle without raising
    // Changed.
    SetPalette(nullptr);
}

void TGifPicture::SetScreenSize(int width, int height)
{
    // The header fields hold 16 bits: 65535 is accepted, while 65536 would wrap to 0 in the casts
    // below.
    if (width < 0 || width > 65535 || height < 0 || height > 65535)
        throw std::out_of_range("Range check error");
    header_->ScreenWidth = std::uint16_t(width);
    header_->ScreenHeight = std::uint16_t(height);
    DropComposedBitmap();
    Changed(this);
}

// Refuses a width that would cut off a frame: with Left 10 and Width 20, 30 is accepted and 29
// throws. The check precedes the change, so a refused value leaves the image as it was.
void TGifPicture::SetWidth(int value)
{
    for (int i = 0; i < frames_->ItemCount(); ++i) {
        const TGIFSubImage* frame = frames_->Items(i);
        if (value < frame->Left + frame->Width)
            throw GIFException("Image width too small for contained frames");
    }
    SetScreenSize(value, header_->ScreenHeight);
}

// Works as SetWidth does, but against the bottom edges, Top + Height.
void TGifPicture::SetHeight(int value)
{
    for (int i = 0; i < frames_->ItemCount(); ++i) {
        const TGIFSubImage* frame = frames_->Items(i);
        if (value < frame->Top + frame->Height)
            throw GIFException("Image height too small for contained frames");
    }
    SetScreenSize(header_->ScreenWidth, value);
}

// Takes ownership of a non-null frame and answers its index. The screen is enlarged to hold the
// frame rather than the frame being refused.
int TGifPicture::AddFrame(std::unique_ptr<TGIFSubImage> frame)
{
    TGIFSubImage* added = frame.get();
    int index = frames_->Add(std::move(frame));
    bool grown = false;
    if (added->Left + added->Width > header_->ScreenWidth) {
        // The sum is an int and can pass the 16-bit limit: Left 65000 with Width 1000 gives 66000,
        // which is stored as 65535.
        header_->ScreenWidth = std::uint16_t(std::min(added->Left + added->Width, 65535));
        Notice(this, 1, "Image width too small for contained frames");
        grown = true;
    }
    if (added->Top + added->Height > header_->ScreenHeight) {
        header_->ScreenHeight = std::uint16_t(std::min(added->Top + added->Height, 65535));
        Notice(this, 1, "Image height too small for contained frames");
        grown = true;
    }
    if (grown) {
        Notice(added, 1, "Image exceeds Logical Screen size");
        // A composed bitmap made for the old screen size no longer fits.
        DropComposedBitmap();
        Changed(this);
    }
    return index;
}

// Accepts bitmaps only; Assign converts other graphics before calling this. The frame is added
// after its conversion succeeds, so an exception leaves the list unchanged.
int TGifPicture::AddFrame(const platform::TGraphic& source)
{
    auto bitmap = dynamic_cast<const platform::TBitmap*>(&source);
    if (!bitmap)
        throw GIFException("Object type not supported for operation");
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(*bitmap);
    return AddFrame(std::move(frame));
}

int TGifPicture::Version() const
{
    int version = 0;
    // The search ends at the first frame that needs 2, the highest version a block reports.
    for (int i = 0; i < frames_->ItemCount() && version < 2; ++i)
        version = std::max(version, frames_->Items(i)->Version());
    return version;
}

void TGifPicture::LoadFromStream(std::istream& stream)
{
    Progress(this, TProgressStage::psStarting, 0, false, {}, "Loading...");
    try {
        // The previous content is given up before reading starts, and a failure does not bring it
        // back. The catch block only reports the end and rethrows, so parts already read may
        // remain.
        Clear();
        header_->LoadFromStream(stream);
        frames_->LoadFromStream(stream, *this);
        TGIFTrailer trailer(this);
        trailer.LoadFromStream(stream);
    } catch (...) {
        Progress(this, TProgressStage::psEnding, 0, true, {}, "Loading...");
        throw;
    }
    Progress(this, TProgressStage::psEnding, 100, true, {}, "Loading...");
}

void TGifPicture::SaveToStream(std::ostream& stream)
{
    Progress(this, TProgressStage::psStarting, 0, false, {}, "Saving...");
    try {
        header_->SaveToStream(stream);
        int count = frames_->ItemCount();
        for (int i = 0; i < count; ++i) {
            frames_->Items(i)->SaveToStream(stream);
            // Three frames report 33, 66 and 100. Without frames the loop is not entered, so count
            // is never a zero divisor.
            Progress(this, TProgressStage::psRunning, (i + 1) * 100 / count, false, {}, "Saving...");
        }
        TGIFTrailer trailer(this);
        trailer.SaveToStream(stream);
    } catch (...) {
        Progress(this, TProgressStage::psEnding, 0, true, {}, "Saving...");
        throw;
    }
    Progress(this, TProgressStage::psEnding, 100, true, {}, "Saving...");
}

void TGifPicture::Assign(const platform::TGraphic* source)
{
    // Must come before the Clear calls below, which would otherwise wipe the source itself.
    if (source == this)
        return;
    if (!source) {
        Clear();
        return;
    }
    if (auto gif = dynamic_cast<const TGifPicture*>(source)) {
        Clear();
        // The handlers are taken over before the first Progress call, so the source's listeners
        // also see the copying.
        OnProgress = gif->OnProgress;
        OnNotice = gif->OnNotice;
        Progress(this, TProgressStage::psStarting, 0, false, {}, "Copying...");
        try {
            // The screen size is copied ahead of the frames, so AddFrame does not enlarge the
            // screen for frames that fitted in the source.
            header_->Assign(*gif->header_);
            PainterPriority = gif->PainterPriority;
            BackColor = gif->BackColor;
            PaintOptions = gif->PaintOptions;
            ReductionMode = gif->ReductionMode;
            DitherKind = gif->DitherKind;
            int count = gif->frames_->ItemCount();
            for (int i = 0; i < count; ++i) {
                // Each block keeps a pointer to its image, so new frames are built for this image
                // instead of sharing the source's.
                auto frame = std::make_unique<TGIFSubImage>(this);
                frame->Assign(*gif->frames_->Items(i));
                AddFrame(std::move(frame));
                Progress(this, TProgressStage::psRunning, (i + 1) * 100 / count, false, {}, "Copying...");
            }
        } catch (...) {
            Progress(this, TProgressStage::psEnding, 0, false, {}, "Copying...");
            throw;
        }
        Progress(this, TProgressStage::psEnding, 100, false, {}, "Copying...");
        return;
    }
    if (auto bitmap = dynamic_cast<const platform::TBitmap*>(source)) {
        // Clear leaves a 0 × 0 screen, which AddFrame then grows to the new frame's edges.
        Clear();
        AddFrame(*bitmap);
        return;
    }
    Clear();
    platform::TBitmap bitmap;
    try {
        bitmap.Assign(source);
    } catch (const platform::EConvertError&) {
        // A graphic that cannot convert itself to a bitmap is drawn onto a 24-bit one of its own
        // size instead.
        bitmap.SetPixelFormat(platform::TPixelFormat::pf24bit);
        bitmap.SetSize(source->GetWidth(), source->GetHeight());
        platform::TBitmapCanvas canvas(bitmap);
        canvas.Draw(0, 0, const_cast<platform::TGraphic&>(*source));
    }
    AddFrame(bitmap);
}

void TGifPicture::AssignTo(platform::TGraphic& destination) const
{
    if (auto bitmap = dynamic_cast<platform::TBitmap*>(&destination)) {
        // The cast is needed because ComposedBitmap creates and caches the bitmap on first use,
        // although the image's content stays the same.
        bitmap->Assign(const_cast<TGifPicture*>(this)->ComposedBitmap());
        return;
    }
    TGraphic::AssignTo(destination);
}

// Offers the image twice: the composed picture goes out through the parameters for programs that
// take bitmaps, and the whole GIF stream, with all its frames, is put on the clipboard directly.
// An empty image leaves the parameters untouched.
void TGifPicture::SaveToClipboardFormat(unsigned& format, platform::TClipboardData& data,
                                        platform::HPALETTE& palette)
{
    if (GetEmpty())
        return;
    ComposedBitmap()->SaveToClipboardFormat(format, data, palette);
    std::ostringstream out;
    SaveToStream(out);
    std::string bytes = out.str();
    platform::SetClipboardData(GifClipboardFormat(), {std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}});
}

void TGifPicture::LoadFromClipboardFormat(unsigned format, const platform::TClipboardData& data,
                                          platform::HPALETTE palette)
{
    // A GIF on the clipboard is preferred over the data passed in, whatever format was asked for,
    // since a bitmap would give just one frame.
    if (GifClipboardFormat() != 0 && platform::HasClipboardData(GifClipboardFormat())) {
        platform::TClipboardData gifData = platform::GetClipboardData(GifClipboardFormat());
        std::istringstream in(std::string(gifData.Bytes.begin(), gifData.Bytes.end()));
        LoadFromStream(in);
        return;
    }
    platform::TBitmap bitmap;
    bitmap.LoadFromClipboardFormat(format, data, std::move(palette));
    Assign(&bitmap);
}

// With both options set, as by default, dithering applies on a display of 8 bits per pixel but not
// on one of 24. With poDither alone it applies on either.
bool TGifPicture::DitherApplies() const
{
    return (PaintOptions & poDither) && (!(PaintOptions & poDitherOnPalettedDisplay) || PalettedDisplay());
}

platform::HPALETTE TGifPicture::GetPalette()
{
    // A nested query made while an outer one is running throws instead of recursing without end.
    // It throws before the guard exists, so the outer call's flag stays set.
    if (paletteQueryInProgress_)
        throw GIFException("No global or local color table defined");
    paletteQueryInProgress_ = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{paletteQueryInProgress_};
    if (composedBitmap_ && composedBitmap_->Palette())
        return composedBitmap_->Palette();
    // Once made, the handle is reused until SetPalette replaces it; Clear resets it that way.
    if (paletteHandle_)
        return paletteHandle_;
    if (DitherApplies()) {
        paletteHandle_ = WebPalette();
        return paletteHandle_;
    }
    if (header_->ColorMap().Count() > 0) {
        paletteHandle_ = header_->ColorMap().CreatePaletteHandle();
        return paletteHandle_;
    }
    if (frames_->ItemCount() > 0)
        return frames_->First()->Palette();
    return nullptr;
}

void TGifPicture::SetPalette(platform::HPALETTE palette)
{
    if (palette == paletteHandle_)
        return;
    paletteHandle_ = nullptr;
    // Only a composed bitmap with a different palette has to be rebuilt; without one, the new
    // handle is stored and no change is raised.
    if (composedBitmap_ && composedBitmap_->Palette() != palette) {
        DropComposedBitmap();
        PaletteModified = true;
        Changed(this);
    }
    paletteHandle_ = std::move(palette);
}

void TGifPicture::DropComposedBitmap()
{
    // The active painter may be drawing through the composed canvas, so it is stopped first; the
    // canvas then goes before the bitmap it was built on.
    StopPainter(activePainter_);
    composedCanvas_.reset();
    composedBitmap_.reset();
}

platform::TBitmap* TGifPicture::EnsureComposedBitmap()
{
    if (!composedBitmap_) {
        // Multiplied in 64 bits, since 65535 × 65535 overflows a 32-bit int. Exactly 8192 × 8192
        // is still allowed; one more row is refused.
        if (std::uint64_t(header_->ScreenWidth) * header_->ScreenHeight > MaxFramePixels)
            throw GIFException(TooLargeMessage);
        // In the display's own colours: an animation's frames bring local tables of their own, which
        // the image's palette alone cannot show.
        auto bitmap = std::make_unique<platform::TBitmap>();
        bitmap->SetPixelFormat(platform::TPixelFormat::pf24bit);
        bitmap->SetPalette(platform::CopyPalette(GetPalette()));
        bitmap->SetSize(header_->ScreenWidth, header_->ScreenHeight);
        // Stored only when complete, so GetPalette above does not find a half-made bitmap and an
        // exception leaves none behind.
        composedBitmap_ = std::move(bitmap);
    }
    return composedBitmap_.get();
}

// Answers the current composed picture or, if there is none, one made from the first frame. The
// image owns the result, which is gone after DropComposedBitmap; an empty image gives null.
platform::TBitmap* TGifPicture::ComposedBitmap()
{
    if (GetEmpty())
        return nullptr;
    if (composedBitmap_)
        return composedBitmap_.get();
    TGIFSubImage* first = frames_->First();
    // A frame covering the whole screen can supply its rendering directly; a smaller or offset one
    // has to be placed on a screen-sized bitmap.
    if (first->Left == 0 && first->Top == 0 && first->Width == header_->ScreenWidth &&
        first->Height == header_->ScreenHeight) {
        platform::TBitmap* rendered = first->Render();
        auto bitmap = std::make_unique<platform::TBitmap>();
        bitmap->Assign(rendered);
        composedBitmap_ = std::move(bitmap);
        return composedBitmap_.get();
    }
    platform::TBitmap* bitmap = EnsureComposedBitmap();
    platform::TBitmapCanvas canvas(*bitmap);
    first->DrawFrame(canvas, {0, 0, header_->ScreenWidth, header_->ScreenHeight}, false, false);
    return bitmap;
}

void TGifPicture::Draw(platform::TCanvas& canvas, const platform::TRect& rect)
{
    // DrawAnimated processes messages while it waits, and a handler may ask for another draw; that
    // inner request is ignored.
    if (drawing_ || GetEmpty())
        return;
    drawing_ = true;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{drawing_};
    if (frames_->ItemCount() == 1 || !(PaintOptions & poAnimate))
        frames_->First()->DrawFrame(canvas, rect, PaintOptions & poTile, PaintOptions & poTransparent);
    else if (!composedBitmap_ || (PaintOptions & poDirect))
        DrawAnimated(canvas, rect);
    else
        DrawComposed(canvas, rect);
}

// Starts a painter for the canvas (kept when one already animates the same canvas and rectangle).
// Without poDirect the painter animates the composed bitmap, which starts as a copy of what the
// canvas shows; the first frame is waited for and the bitmap then drawn on the canvas.
void TGifPicture::DrawAnimated(platform::TCanvas& canvas, const platform::TRect& rect)
{
    if (activePainter_ && activePainter_->Canvas() == &canvas && activePainter_->Rect() == rect)
        return;
    // This also drops the old composed bitmap, so the one made below has the current screen size.
    StopActivePainter();
    platform::TCanvas* target = &canvas;
    platform::TRect targetRect = rect;
    bool direct = PaintOptions & poDirect;
    if (!direct) {
        platform::TBitmap* composed = EnsureComposedBitmap();
        canvas.CopyToBitmap(rect, *composed);
        composedCanvas_ = std::make_unique<platform::TBitmapCanvas>(*composed);
        target = composedCanvas_.get();
        targetRect = {0, 0, composed->GetWidth(), composed->GetHeight()};
    }
    TGIFPainter* started = StartPainter(*target, PaintOptions, targetRect);
    // Null means that nothing was started or that the painter has already run to its end inside
    // StartPainter.
    if (!started)
        return;
    // A weak reference lets the painter end and be freed during the wait, which the loop then
    // notices.
    std::weak_ptr<TGIFPainter> painter = started->weak_from_this();
    ResumePainter(started);
    if (direct)
        return;
    platform::TTimerService& timers = platform::timerService();
    for (;;) {
        auto alive = painter.lock();
        if (!alive || alive->Painted() || alive->Terminated())
            break;
        // Released before messages are handled, so that the wait itself does not keep a finished
        // painter alive.
        alive.reset();
        if (!timers.ProcessMessages())
            return;
        timers.Yield();
    }
    // Handlers run during the wait may have dropped the bitmap, so it is tested again.
    if (composedBitmap_)
        canvas.StretchDraw(rect, *composedBitmap_);
}

// The painter keeps the composed bitmap current; every change of it calls the image's owner, which
// draws again.
void TGifPicture::DrawComposed(platform::TCanvas& canvas, const platform::TRect& rect)
{
    if (!(PaintOptions & poTile)) {
        canvas.StretchDraw(rect, *composedBitmap_);
        return;
    }
    // A step of 0 would never advance the loops. A 100-pixel image over x from 0 to 250 is drawn
    // at 0, 100 and 200.
    int stepX = std::max(GetWidth(), 1);
    int stepY = std::max(GetHeight(), 1);
    for (int y = rect.Top; y < rect.Bottom; y += stepY)
        for (int x = rect.Left; x < rect.Right; x += stepX)
            canvas.Draw(x, y, *composedBitmap_);
}

TGIFPainter* TGifPicture::StartPainter(platform::TCanvas& canvas, std::uint16_t options, const platform::TRect& rect)
{
    activePainter_ = nullptr;
    if (GetEmpty() || rect.Left >= rect.Right || rect.Top >= rect.Bottom)
        return nullptr;
    // A single frame needs no timer, so its painter runs to completion below.
    if (frames_->ItemCount() == 1)
        options &= std::uint16_t(~poThreaded);
    auto painter = std::make_shared<TGIFPainter>(*this, canvas, rect, options);
    // The handlers are copied now; assigning new ones to the image later does not reach this
    // painter.
    painter->OnAnimStart = OnAnimStart;
    painter->OnAnimFrame = OnAnimFrame;
    painter->OnAnimLoop = OnAnimLoop;
    painter->OnAnimEnd = OnAnimEnd;
    painters_.push_back(painter);
    activePainter_ = painter.get();
    if (options & poThreaded)
        return painter.get();
    // The local shared pointer keeps the painter alive here even if RemovePainter takes it off the
    // list meanwhile.
    painter->Execute();
    // An event during Execute may have made another painter active, and that one must stay.
    if (activePainter_ == painter.get())
        activePainter_ = nullptr;
    return nullptr;
}

void TGifPicture::StopActivePainter()
{
    if (TGIFPainter* painter = activePainter_) {
        StopPainter(painter);
        // A painter stopped from inside its own step ends when that step returns; it is no longer
        // the active one meanwhile.
        if (activePainter_ == painter)
            activePainter_ = nullptr;
    }
    DropComposedBitmap();
}

void TGifPicture::StopAllPainters()
{
    // Works on a copy, because a painter that ends may be erased from painters_ during the loop;
    // the copy also keeps each one alive until all are stopped.
    std::vector<std::shared_ptr<TGIFPainter>> painters = painters_;
    for (auto it = painters.rbegin(); it != painters.rend(); ++it)
        StopPainter(it->get());
    // Cleared first so that DropComposedBitmap does not stop the same painter again.
    activePainter_ = nullptr;
    DropComposedBitmap();
}

void TGifPicture::PainterPainted(const TGIFPainter& painter)
{
    // A painter drawing directly on another canvas has not altered the composed bitmap, so the
    // owner need not redraw.
    if (!composedCanvas_ || painter.Canvas() != composedCanvas_.get())
        return;
    // Emptied at each shown frame, so that entries do not pile up over a long animation.
    composedCanvas_->Calls.clear();
    Changed(this);
}

// Matches by address and does nothing for a painter not listed. The erase may release the last
// reference, so the active pointer is compared first and a caller still using the painter must
// hold its own reference.
void TGifPicture::RemovePainter(const TGIFPainter& painter)
{
    if (activePainter_ == &painter)
        activePainter_ = nullptr;
    auto it = std::find_if(painters_.begin(), painters_.end(),
                           [&](const std::shared_ptr<TGIFPainter>& p) { return p.get() == &painter; });
    if (it != painters_.end())
        painters_.erase(it);
}

} // namespace gif
