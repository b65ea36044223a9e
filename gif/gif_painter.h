#pragma once

// The painter that animates a GIF image on a canvas: frames one after another with their delays,
// the disposal of each frame before the next, the loops of the looping extension, and four events.
//
// Nothing here runs on a thread of its own. A "threaded" painter (poThreaded) waits between frames
// on shots of the timer service of the window thread, so the program keeps running while it
// animates; any other painter runs its whole animation inside the call that starts it, sleeping
// in steps and letting the messages through meanwhile.

#include "gif/gif_image.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace gif {

// Hundredths of a second of a frame delay are counted as this many milliseconds.
constexpr int DelayUnitMilliseconds = 12;

class TGIFPainter : public std::enable_shared_from_this<TGIFPainter> {
public:
    TGIFPainter(TGifPicture& image, platform::TCanvas& canvas, const platform::TRect& rect, std::uint16_t options);
    ~TGIFPainter();
    TGIFPainter(const TGIFPainter&) = delete;
    TGIFPainter& operator=(const TGIFPainter&) = delete;

    // The whole animation, for a painter without timer.
    void Execute();
    // Starts a timer-driven painter: its first step runs at the next turn of the message loop.
    void Resume();
    // Ends the animation: a timer-driven painter ends at once (OnAnimEnd included) unless it is
    // inside one of its own steps, which then ends it; one without timer ends at its next check.
    void Stop();
    // Detaches the painter from an image that goes away.
    void ForgetImage() { image_ = nullptr; }
    void PainterCleanup();

    platform::TCanvas* Canvas() const { return canvas_; }
    const platform::TRect& Rect() const { return rect_; }
    bool Threaded() const { return options_ & poThreaded; }
    bool Terminated() const { return terminated_; }
    bool Painted() const { return painted_; }
    // The frame being shown, -1 when not painting.
    int ActiveFrame() const { return activeFrame_; }
    platform::TColor BackgroundColor() const { return backgroundColor_; }
    // The buffers exist only when some frame restores its area (disposal 2 or 3, or poClearOnRestart).
    const platform::TBitmap* WorkBuffer() const { return workBuffer_.get(); }
    const platform::TBitmap* BackgroundSnapshot() const { return backgroundSnapshot_.get(); }

    TGIFPainterEvent OnAnimStart;
    TGIFPainterEvent OnAnimFrame;
    TGIFPainterEvent OnAnimLoop;
    TGIFPainterEvent OnAnimEnd;

private:
    enum class TStage { Start, PassStart, FrameWait, FrameShow, PassEnd, Finish, Done };

    std::unique_ptr<platform::TBitmap> NewBuffer(bool fromCanvas) const;
    void TakeBackgroundColor();
    void MakeBuffers();

    // Runs steps until the painter has to wait: the milliseconds to wait (0: one turn of the
    // message loop), or nothing when the animation has ended.
    std::optional<int> Advance();
    // One step; a value when the painter has to wait before the next one.
    std::optional<int> Step();
    std::optional<int> WaitBeforeFrame();
    void ShowFrame();
    void EndPass();
    void Finish();
    int FrameWaitMilliseconds() const;
    void SleepWithoutTimer(int milliseconds);
    void RunTimerStep();
    void Deliver(const TGIFPainterEvent& event);

    TGIFSubImage* ActiveFrameObject() const;
    bool CanvasAlive();
    void PaintPlain(TGIFSubImage& frame);
    void PaintComposed(TGIFSubImage& frame);
    void RestoreBackground(TGIFSubImage& frame);

    TGifPicture* image_;
    platform::TCanvas* canvas_;
    platform::TRect rect_;
    std::uint16_t options_;
    std::int32_t speed_;
    platform::TColor backgroundColor_ = platform::clWhite;

    int activeFrame_ = -1;
    int disposal_ = 0;
    int previousDisposal_ = 1;
    bool painted_ = false;
    bool terminated_ = false;

    std::unique_ptr<platform::TBitmap> workBuffer_;
    std::unique_ptr<platform::TBitmap> secondBuffer_;
    std::unique_ptr<platform::TBitmap> backgroundSnapshot_;
    std::unique_ptr<platform::TBitmapCanvas> workCanvas_;
    std::unique_ptr<platform::TBitmapCanvas> secondCanvas_;

    TStage stage_ = TStage::Start;
    int loopsLeft_ = 1;
    int passStart_ = 0;
    bool loopSeen_ = false;
    bool passShowedFrame_ = false;
    int delay_ = 0;
    std::int64_t frameClock_ = 0;

    bool started_ = false;
    bool stepping_ = false;
    bool cleanedUp_ = false;
    int timerId_ = 0;
};

// Terminates a painter and wakes it when it waits (see TGIFPainter::Stop).
void StopPainter(TGIFPainter* painter);
// Starts a timer-driven painter returned by StartPainter.
void ResumePainter(TGIFPainter* painter);

} // namespace gif
