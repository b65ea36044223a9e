/*
 * Plays a picture's frames on a rectangle of a canvas, as a state machine that can be driven in
 * two ways. Step moves stage_ through passes and frames, and Advance repeats it until a frame has
 * to wait or the animation is over. Execute drives this in a blocking loop; Resume and
 * RunTimerStep drive it with one timer per wait. Stop sets terminated_, which the stages check on
 * their way to the end. Frames go straight to the canvas, or through buffers made at construction
 * when areas have to be given back.
 */
#include "gif/gif_painter.h"

#include "platform/core/timer_service.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace gif {

using platform::TBitmap;
using platform::TCanvas;
using platform::TRect;

namespace {

// Disposal 4 to 7 have no meaning of their own: such frames stay in the picture like disposal 1.
int KnownDisposal(int disposal)
{
    return disposal > 3 ? 1 : disposal;
}

// The last graphic control extension of the frame decides its disposal.
int FrameDisposal(const TGIFSubImage& frame)
{
    // A frame without a control extension keeps 1 and so stays in the picture.
    int disposal = 1;
    const TGIFExtensionList& extensions = frame.Extensions();
    for (int i = 0; i < extensions.ItemCount(); ++i)
        if (auto control = dynamic_cast<const TGIFGraphicControlExtension*>(extensions.Items(i)))
            disposal = control->Disposal();
    return disposal;
}

// Unlike FrameDisposal, the first match wins here; null means the frame has no loop extension.
const TGIFAppExtNSLoop* LoopExtension(const TGIFSubImage& frame)
{
    const TGIFExtensionList& extensions = frame.Extensions();
    for (int i = 0; i < extensions.ItemCount(); ++i)
        if (auto loop = dynamic_cast<const TGIFAppExtNSLoop*>(extensions.Items(i)))
            return loop;
    return nullptr;
}

} // namespace

TGIFPainter::TGIFPainter(TGifPicture& image, TCanvas& canvas, const TRect& rect, std::uint16_t options)
    : image_(&image), canvas_(&canvas), rect_(rect), options_(options), speed_(image.SpeedPercent)
{
    // The colour comes first, because NewBuffer fills every new buffer with it.
    TakeBackgroundColor();
    MakeBuffers();
}

TGIFPainter::~TGIFPainter()
{
    PainterCleanup();
}

void TGIFPainter::TakeBackgroundColor()
{
    TGIFColorMap& global = image_->Header().ColorMap();
    if (image_->BackColor != platform::clNone)
        backgroundColor_ = image_->BackColor;
    else if (global.Count() == 0)
        backgroundColor_ = platform::clWhite;
    else
        backgroundColor_ = global.ColorAt(image_->Header().BackgroundIndex);
}

std::unique_ptr<TBitmap> TGIFPainter::NewBuffer(bool fromCanvas) const
{
    // The product is taken in 64 bits so that it cannot overflow int; MakeBuffers has already
    // turned away empty or negative sizes.
    if (std::uint64_t(rect_.Width()) * std::uint64_t(rect_.Height()) > MaxFramePixels)
        throw GIFException(TooLargeMessage);
    auto buffer = std::make_unique<TBitmap>();
    buffer->SetPixelFormat(platform::TPixelFormat::pf24bit);
    buffer->SetSize(rect_.Width(), rect_.Height());
    for (int y = 0; y < buffer->GetHeight(); ++y)
        std::fill_n(buffer->ColorLine(y), buffer->GetWidth(), backgroundColor_);
    if (fromCanvas)
        canvas_->CopyToBitmap(rect_, *buffer);
    return buffer;
}

// Buffers are needed only when some frame gives its area back: to the background (disposal 2, and
// every restart with poClearOnRestart) or to the picture before it (disposal 3).
void TGIFPainter::MakeBuffers()
{
    bool restoresBackground = options_ & poClearOnRestart;
    bool restoresPrevious = false;
    for (int i = 0; i < image_->Frames().ItemCount(); ++i)
        if (const TGIFGraphicControlExtension* control = image_->Frames().Items(i)->ControlExtension) {
            restoresBackground = restoresBackground || control->Disposal() == 2;
            restoresPrevious = restoresPrevious || control->Disposal() == 3;
        }
    // Without buffers ShowFrame falls back to PaintPlain.
    if (rect_.Width() <= 0 || rect_.Height() <= 0)
        return;
    // A transparent animation must give back what the canvas showed before the first frame, so
    // that is saved now; an opaque one is restored with the plain background colour.
    if (restoresBackground && (options_ & poTransparent))
        backgroundSnapshot_ = NewBuffer(true);
    if (restoresBackground || restoresPrevious) {
        workBuffer_ = NewBuffer(true);
        // The second buffer needs no canvas content: PaintComposed copies the work buffer over it
        // before each use.
        secondBuffer_ = NewBuffer(false);
        workCanvas_ = std::make_unique<platform::TBitmapCanvas>(*workBuffer_);
        secondCanvas_ = std::make_unique<platform::TBitmapCanvas>(*secondBuffer_);
        workCanvas_->Brush = {backgroundColor_, platform::TBrushStyle::bsSolid};
        secondCanvas_->Brush = {backgroundColor_, platform::TBrushStyle::bsSolid};
    }
}

void TGIFPainter::Execute()
{
    // Holds a reference for the whole run, in case an event handler drops the last other one. The
    // painter must therefore be owned by a shared_ptr.
    auto self = shared_from_this();
    started_ = true;
    stepping_ = true;
    for (std::optional<int> wait = Advance(); wait; wait = Advance()) {
        if (*wait == 0)
            platform::timerService().Yield();
        else
            SleepWithoutTimer(*wait);
    }
    stepping_ = false;
    PainterCleanup();
}

void TGIFPainter::Resume()
{
    if (started_ || !Threaded())
        return;
    started_ = true;
    // The timer holds only a weak reference, so a waiting timer does not keep the painter alive.
    std::weak_ptr<TGIFPainter> weak = weak_from_this();
    timerId_ = platform::timerService().StartTimer(0, [weak] {
        if (auto painter = weak.lock())
            painter->RunTimerStep();
    });
}

void TGIFPainter::Stop()
{
    terminated_ = true;
    // While a step or the Execute loop is running, the flag is enough: the stages see it and end
    // by themselves. Entering Advance again from a handler would run the stages inside each other.
    if (!Threaded() || stepping_ || cleanedUp_)
        return;
    auto self = shared_from_this();
    if (timerId_) {
        platform::timerService().StopTimer(timerId_);
        timerId_ = 0;
    }
    // Keeps a later Resume from starting a timer for a finished painter. The step below finds
    // terminated_ set, passes through PassEnd and Finish, and so delivers OnAnimEnd and cleans up
    // before Stop returns.
    started_ = true;
    RunTimerStep();
}

void TGIFPainter::RunTimerStep()
{
    auto self = shared_from_this();
    // The id is forgotten without StopTimer, which relies on a timer firing once; each further
    // wait starts a new one.
    timerId_ = 0;
    stepping_ = true;
    std::optional<int> wait = Advance();
    stepping_ = false;
    if (!wait || cleanedUp_) {
        PainterCleanup();
        return;
    }
    std::weak_ptr<TGIFPainter> weak = weak_from_this();
    timerId_ = platform::timerService().StartTimer(*wait, [weak] {
        if (auto painter = weak.lock())
            painter->RunTimerStep();
    });
}

// Without timer the painter sleeps in steps of 100 ms and lets the messages through after each; a
// quit of the application ends the animation.
void TGIFPainter::SleepWithoutTimer(int milliseconds)
{
    platform::TTimerService& timers = platform::timerService();
    while (milliseconds > 0 && !terminated_) {
        std::int64_t before = timers.Milliseconds();
        timers.Sleep(100);
        if (!timers.ProcessMessages())
            terminated_ = true;
        // The measured time is subtracted, including that spent on messages. A wait of 250 with
        // steps of exactly 100 goes 150, 50, -50: three sleeps, 300 ms in all.
        milliseconds -= int(std::min<std::int64_t>(timers.Milliseconds() - before, INT_MAX));
    }
}

// Returns the milliseconds to wait before the next call, where 0 still hands control back to the
// caller; an empty result means the animation is over.
std::optional<int> TGIFPainter::Advance()
{
    try {
        while (stage_ != TStage::Done)
            if (std::optional<int> wait = Step())
                return wait;
    } catch (...) {
        // A failure ends the animation; it never reaches the caller's message loop.
        terminated_ = true;
        activeFrame_ = -1;
        // Going straight to Done skips Finish, so no further event follows a failure.
        stage_ = TStage::Done;
    }
    return std::nullopt;
}

std::optional<int> TGIFPainter::Step()
{
    switch (stage_) {
    case TStage::Start:
        Deliver(OnAnimStart);
        // Without a loop extension one pass is played, unless poLoopForever is set.
        loopsLeft_ = 1;
        passStart_ = 0;
        loopSeen_ = false;
        // With 0 the first frame is due at once; without timer, 1 sends it through the normal
        // wait.
        delay_ = Threaded() ? 0 : 1;
        previousDisposal_ = 1;
        painted_ = false;
        frameClock_ = platform::timerService().Milliseconds();
        stage_ = TStage::PassStart;
        return std::nullopt;
    case TStage::PassStart:
        // painted_ is still false on the first pass, so OnAnimLoop announces repeats only.
        if (painted_)
            Deliver(OnAnimLoop);
        activeFrame_ = passStart_;
        passShowedFrame_ = false;
        stage_ = TStage::FrameWait;
        return std::nullopt;
    case TStage::FrameWait:
        return WaitBeforeFrame();
    case TStage::FrameShow:
        ShowFrame();
        return std::nullopt;
    case TStage::PassEnd:
        EndPass();
        return std::nullopt;
    case TStage::Finish:
        Finish();
        return std::nullopt;
    case TStage::Done:
        break;
    }
    return std::nullopt;
}

// Null for -1 and for an index past the last frame, which is how a pass finds its end.
TGIFSubImage* TGIFPainter::ActiveFrameObject() const
{
    if (!image_ || activeFrame_ < 0 || activeFrame_ >= image_->Frames().ItemCount())
        return nullptr;
    return image_->Frames().Items(activeFrame_);
}

// The next frame is rendered before its delay is waited out, and the wait counts the time already
// spent since the previous frame was shown, so rendering does not stretch the frame period.
std::optional<int> TGIFPainter::WaitBeforeFrame()
{
    TGIFSubImage* frame = terminated_ ? nullptr : ActiveFrameObject();
    if (!frame || frame->IsEmpty()) {
        stage_ = TStage::PassEnd;
        return std::nullopt;
    }
    // Set before the wait is returned, so the call after the wait goes on to show this frame.
    stage_ = TStage::FrameShow;
    if (delay_ <= 0)
        return 0;
    frame->Render();
    int wait = FrameWaitMilliseconds();
    if (!Threaded())
        return std::max(wait, 1);
    if (wait > 0)
        return wait;
    // Rendering used up the whole delay: Advance goes on to show the frame without returning to
    // the message loop.
    return std::nullopt;
}

int TGIFPainter::FrameWaitMilliseconds() const
{
    double elapsed = double(platform::timerService().Milliseconds() - frameClock_);
    // The speed is a percentage: 60 ms left become 30 at 200 and 120 at 50. The result is negative
    // when the frame is already late.
    double wait = (double(delay_) * DelayUnitMilliseconds - elapsed) * 100.0 / double(speed_);
    // A speed of 0 gives an infinity or NaN, which must not reach the cast to int.
    if (!std::isfinite(wait) || std::fabs(wait) > double(INT_MAX))
        return 1000;
    return int(std::nearbyint(wait));
}

void TGIFPainter::ShowFrame()
{
    TGIFSubImage* frame = terminated_ ? nullptr : ActiveFrameObject();
    if (!frame) {
        stage_ = TStage::PassEnd;
        return;
    }
    // Taken before painting, so the time spent painting counts towards the next wait.
    frameClock_ = platform::timerService().Milliseconds();
    disposal_ = FrameDisposal(*frame);
    if (!loopSeen_)
        if (const TGIFAppExtNSLoop* loop = LoopExtension(*frame)) {
            loopSeen_ = true;
            // Loops counts the current pass too: with 3, EndPass goes to 2, 1 and 0, and three
            // passes are played. loopSeen_ keeps later passes from setting the count again.
            loopsLeft_ = loop->Loops;
            // EndPass lowers only positive counts, so -1 stays and repeats without end.
            if ((loop->Loops == 0 || (options_ & poLoopForever)) && Threaded())
                loopsLeft_ = -1;
            // Later passes start at the frame that carries the extension, leaving out those before
            // it.
            passStart_ = activeFrame_;
        }
    Deliver(OnAnimFrame);
    // The handler may have stopped the painter or changed the frames, so the pointer is fetched
    // again; the same holds after PainterPainted below.
    frame = terminated_ ? nullptr : ActiveFrameObject();
    if (!frame) {
        stage_ = TStage::PassEnd;
        return;
    }
    if (workBuffer_)
        PaintComposed(*frame);
    else
        PaintPlain(*frame);
    passShowedFrame_ = true;
    previousDisposal_ = disposal_;
    if (image_ && !terminated_)
        image_->PainterPainted(*this);
    frame = terminated_ ? nullptr : ActiveFrameObject();
    if (!(options_ & poAnimate) || !frame) {
        stage_ = TStage::PassEnd;
        return;
    }
    // This is the delay of the frame just shown, waited out before the next one. A missing or zero
    // delay becomes 10, a delay of 2 becomes 4, and without timer 5000 becomes 1000.
    delay_ = 10;
    if (frame->ControlExtension && frame->ControlExtension->Delay > 0) {
        delay_ = std::max<int>(frame->ControlExtension->Delay, 4);
        if (!Threaded())
            delay_ = std::min(delay_, 1000);
    }
    ++activeFrame_;
    stage_ = TStage::FrameWait;
}

// A pass that showed no frame will show none the next time either: the animation ends instead of
// repeating empty passes for ever.
void TGIFPainter::EndPass()
{
    if (loopsLeft_ > 0)
        --loopsLeft_;
    bool again = (options_ & poAnimate) && (options_ & poLoop) && (loopsLeft_ != 0 || (options_ & poLoopForever)) &&
                 !terminated_ && image_ && passShowedFrame_;
    stage_ = again ? TStage::PassStart : TStage::Finish;
}

void TGIFPainter::Finish()
{
    activeFrame_ = -1;
    // The stage is Done before the event goes out, so nothing is left to run whatever the handler
    // does.
    stage_ = TStage::Done;
    Deliver(OnAnimEnd);
}

void TGIFPainter::Deliver(const TGIFPainterEvent& event)
{
    if (event)
        event(*this);
}

void TGIFPainter::PainterCleanup()
{
    if (cleanedUp_)
        return;
    // Set before RemovePainter, so that a call coming back here returns at once.
    cleanedUp_ = true;
    terminated_ = true;
    if (timerId_) {
        platform::timerService().StopTimer(timerId_);
        timerId_ = 0;
    }
    if (image_)
        image_->RemovePainter(*this);
    image_ = nullptr;
    // The canvases go before the bitmaps they were made on.
    workCanvas_.reset();
    secondCanvas_.reset();
    workBuffer_.reset();
    secondBuffer_.reset();
    backgroundSnapshot_.reset();
}

bool TGIFPainter::CanvasAlive()
{
    if ((options_ & poCheckCanvas) && !canvas_->HandleAllocated()) {
        terminated_ = true;
        return false;
    }
    return true;
}

void TGIFPainter::PaintPlain(TGIFSubImage& frame)
{
    if (!CanvasAlive())
        return;
    frame.DrawFrame(*canvas_, rect_, options_ & poTile, options_ & poTransparent);
    painted_ = true;
}

// The work buffer always holds the picture the next frame is drawn over: frames with disposal 0
// or 1 stay in it, frames with disposal 2 leave the background in their area, and frames with
// disposal 3 never enter it.
void TGIFPainter::PaintComposed(TGIFSubImage& frame)
{
    if (!CanvasAlive())
        return;
    int disposal = KnownDisposal(disposal_);
    int previous = KnownDisposal(previousDisposal_);
    const TRect bufferRect{0, 0, workBuffer_->GetWidth(), workBuffer_->GetHeight()};
    TCanvas* target = workCanvas_.get();
    TBitmap* targetBuffer = workBuffer_.get();
    TRect targetRect = bufferRect;
    // After a frame that stayed, the canvas already matches the work buffer, so this frame is
    // drawn straight on it. The next composed frame copies a whole buffer over the canvas and so
    // removes it.
    if (disposal == 3 && previous <= 1) {
        target = canvas_;
        targetBuffer = nullptr;
        targetRect = rect_;
    } else if (disposal == 3) {
        // After disposal 2 or 3 the canvas still shows the previous frame, so the picture is
        // composed in a copy and shown whole; the work buffer stays without this frame.
        platform::StretchBitmap(*secondBuffer_, bufferRect, *workBuffer_, bufferRect, nullptr);
        target = secondCanvas_.get();
        targetBuffer = secondBuffer_.get();
    }
    if ((options_ & poClearOnRestart) && activeFrame_ == 0)
        RestoreBackground(frame);
    frame.DrawFrame(*target, targetRect, options_ & poTile, options_ & poTransparent);
    if (targetBuffer)
        canvas_->Draw(rect_.Left, rect_.Top, *targetBuffer);
    // Must follow the copy to the canvas: the frame remains visible there, and its area is cleared
    // only in the buffer, to disappear when the next frame is shown.
    if (disposal == 2)
        RestoreBackground(frame);
    // The buffers' canvases record what was drawn; nobody reads that back.
    workCanvas_->Calls.clear();
    secondCanvas_->Calls.clear();
    painted_ = true;
}

// In the work buffer's own coordinates (the target rectangle moved to the origin).
void TGIFPainter::RestoreBackground(TGIFSubImage& frame)
{
    const TRect bufferRect{0, 0, workBuffer_->GetWidth(), workBuffer_->GetHeight()};
    std::vector<TRect> areas;
    if (options_ & poTile) {
        // Tiles repeat at the picture's size: a width of 100 and Left 10 in a buffer 250 wide give
        // areas at 10, 110 and 210. The minimum of 1 keeps the loops moving when a size is 0.
        int stepX = std::max(image_->GetWidth(), 1);
        int stepY = std::max(image_->GetHeight(), 1);
        for (int y = frame.Top; y < bufferRect.Bottom; y += stepY)
            for (int x = frame.Left; x < bufferRect.Right; x += stepX)
                areas.push_back({x, y, x + frame.Width, y + frame.Height});
    } else {
        areas.push_back(frame.ScaledRect(bufferRect));
    }
    for (const TRect& area : areas) {
        // The snapshot has the work buffer's size and origin, so the same area serves for both.
        if ((options_ & poTransparent) && backgroundSnapshot_)
            platform::StretchBitmap(*workBuffer_, area, *backgroundSnapshot_, area, nullptr);
        else
            workCanvas_->FillRect(area);
    }
}

void StopPainter(TGIFPainter* painter)
{
    if (painter)
        painter->Stop();
}

void ResumePainter(TGIFPainter* painter)
{
    if (painter)
        painter->Resume();
}

} // namespace gif
