// The animation painter on a fake clock: frame times, loops, disposal of each frame, the events,
// and stopping from every side.

#include "gif/gif_painter.h"

#include "platform/core/timer_service.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using platform::RGB;
using platform::TColor;

namespace {

// Time stands still until a test or a wait moves it; timer shots run in time order.
class FakeTimers : public platform::TTimerService {
public:
    // Milliseconds since the test began. It moves only through Sleep, Yield, RunUntil or a direct
    // assignment, so expected event times can be exact numbers rather than ranges.
    std::int64_t Now = 0;
    // Each Sleep call's length in order, so a test can check the size and the number of the steps
    // as well as their sum.
    std::vector<int> Sleeps;
    // Makes ProcessMessages return false, which is how a run inside Draw learns that it must end.
    bool Quitting = false;
    // A message that arrives at the next ProcessMessages.
    std::function<void()> Message;

    std::int64_t Milliseconds() override { return Now; }
    // Keyed by due time and then by id, so the map's first entry is the next shot to run. Ids only
    // grow, so two shots due at the same millisecond run in the order they were started.
    int StartTimer(int milliseconds, std::function<void()> action) override
    {
        int id = ++lastId_;
        shots_[{Now + milliseconds, id}] = std::move(action);
        return id;
    }
    void StopTimer(int id) override
    {
        // The key begins with the due time, so finding an id takes a walk over the map. An id that
        // has already run or was never given out matches nothing and the call does nothing.
        for (auto it = shots_.begin(); it != shots_.end(); ++it)
            if (it->first.second == id) {
                shots_.erase(it);
                return;
            }
    }
    void Sleep(int milliseconds) override
    {
        // Only the clock moves here. A shot that falls due during the sleep stays in the map until
        // ProcessMessages or RunUntil runs it.
        Sleeps.push_back(milliseconds);
        Now += milliseconds;
    }
    // Waiting for a shot: the clock jumps to it.
    void Yield() override
    {
        // The jump goes forward only, and nothing runs yet. With the clock at 0 and the first shot
        // at 120, Now becomes 120, and the next ProcessMessages finds that shot due.
        if (!shots_.empty() && shots_.begin()->first.first > Now)
            Now = shots_.begin()->first.first;
    }
    bool ProcessMessages() override
    {
        // Message is emptied before the call, so it is delivered once, and a message may set the
        // next one without having it wiped out afterwards.
        if (auto message = std::exchange(Message, nullptr))
            message();
        // The first entry is looked up afresh each time round, because an action may start or stop
        // shots. A new shot with no wait runs in this same call; one due later than Now stays.
        while (!shots_.empty() && shots_.begin()->first.first <= Now)
            RunFirst();
        // Read after the message and the shots have run, so a message that sets Quitting takes
        // effect in the very call that delivered it.
        return !Quitting;
    }
    // Runs every shot in time order, the clock following them, up to a time limit.
    void RunUntil(std::int64_t limit)
    {
        // Shots started by the actions are included as long as they are due by the limit, which is
        // how one call plays a whole animation whose frames each start the next wait. The limit is
        // a point in time, not a duration.
        while (!shots_.empty() && shots_.begin()->first.first <= limit) {
            // A handler can move the clock past the next shot's due time, as the rendering test
            // does, so a late shot must not turn the clock back.
            Now = std::max(Now, shots_.begin()->first.first);
            RunFirst();
        }
        // The clock ends at the limit even when the shots ran out earlier. A second run in the
        // same test therefore has to reset Now or add its span to it.
        Now = std::max(Now, limit);
    }
    bool Idle() const { return shots_.empty(); }

private:
    // Needs at least one shot in the map; both callers check that first.
    void RunFirst()
    {
        // Moved out and erased before it is called: the action may start or stop timers, which
        // changes the map, and its own shot must no longer count as pending while it runs.
        auto action = std::move(shots_.begin()->second);
        shots_.erase(shots_.begin());
        action();
    }

    std::map<std::pair<std::int64_t, int>, std::function<void()>> shots_;
    int lastId_ = 0;
};

// Colours of the global table, by index.
const TColor kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0),
             kWhite = RGB(255, 255, 255), kGrey = RGB(9, 9, 9);
// Positions in the global table, in the order Animation adds the colours. kGrey is left out of the
// table on purpose of the checks: a grey pixel on the screen can only be canvas that no frame has
// coloured.
enum : std::uint8_t { iRed, iGreen, iBlue, iYellow, iWhite };

// One frame of a test animation, written with designated initializers so that a test names only
// what matters to it. The defaults give a red frame covering the whole 4 x 1 image that stays in
// place and has no delay of its own, which the painter counts as 10 hundredths, or 120 ms at
// normal speed.
struct FrameShape {
    int Left = 0, Top = 0, Width = 4, Height = 1;
    std::uint8_t Index = iRed;
    int Delay = 0;
    int Disposal = 1;
    bool Control = true; // with a graphic control extension
    int Loops = -1;      // a looping extension when 0 or more
};

// Builds the picture in memory, without encoding or loading a file. Frames are made with the
// picture's address, which stays the same when the unique_ptr is returned because only ownership
// moves.
std::unique_ptr<gif::TGifPicture> Animation(const std::vector<FrameShape>& shapes, int width = 4, int height = 1)
{
    auto picture = std::make_unique<gif::TGifPicture>();
    for (TColor c : {kRed, kGreen, kBlue, kYellow, kWhite})
        picture->Header().ColorMap().Add(c);
    picture->Header().ScreenWidth = std::uint16_t(width);
    picture->Header().ScreenHeight = std::uint16_t(height);
    // White is used by no frame in the disposal tests, so a white pixel there must come from the
    // background.
    picture->Header().BackgroundIndex = iWhite;
    for (const FrameShape& shape : shapes) {
        auto frame = std::make_unique<gif::TGIFSubImage>(picture.get());
        frame->Left = std::uint16_t(shape.Left);
        frame->Top = std::uint16_t(shape.Top);
        frame->Width = std::uint16_t(shape.Width);
        frame->Height = std::uint16_t(shape.Height);
        frame->AllocatePixels();
        std::fill(frame->Pixels.begin(), frame->Pixels.end(), shape.Index);
        // 0 is a real count, meaning no end, so -1 has to stand for the absence of the extension.
        if (shape.Loops >= 0) {
            auto loop = std::make_unique<gif::TGIFAppExtNSLoop>(frame.get());
            loop->Loops = std::uint16_t(shape.Loops);
            frame->Extensions().Add(std::move(loop));
        }
        // With Control false the frame gets no control extension, and its Delay and Disposal
        // values go unused.
        if (shape.Control) {
            auto control = std::make_unique<gif::TGIFGraphicControlExtension>(frame.get());
            control->Delay = std::uint16_t(shape.Delay);
            control->SetDisposal(shape.Disposal);
            frame->Extensions().Add(std::move(control));
        }
        picture->AddFrame(std::move(frame));
    }
    // Replaces whatever options the picture started with, so each test works from this known set
    // and adds or removes single bits.
    picture->PaintOptions = gif::poThreaded | gif::poAnimate | gif::poLoop | gif::poDirect;
    return picture;
}

// A canvas over a 24-bit bitmap, filled with one colour.
struct Screen {
    explicit Screen(int width, int height, TColor fill = kGrey)
    {
        Bitmap.SetPixelFormat(platform::TPixelFormat::pf24bit);
        Bitmap.SetSize(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Bitmap.SetPixel(x, y, fill);
    }
    // A copy of the pixels as they are now, so rows collected during an animation are not changed
    // by later painting.
    std::vector<TColor> Row(int y = 0) const
    {
        std::vector<TColor> row;
        for (int x = 0; x < Bitmap.GetWidth(); ++x)
            row.push_back(Bitmap.Pixel(x, y));
        return row;
    }
    // Declared before Canvas, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the bitmap exists for as long as the canvas does.
    platform::TBitmap Bitmap;
    platform::TBitmapCanvas Canvas{Bitmap};
};

class GifPainter : public ::testing::Test {
protected:
    // The fake has to be in place before a picture is drawn. Pictures are locals of the test body,
    // so they are destroyed, and cancel their shots, before TearDown takes the fake away.
    void SetUp() override { platform::setTimerService(&timers); }
    void TearDown() override { platform::setTimerService(nullptr); }

    // Logs every event with the frame and the time.
    void Watch(gif::TGifPicture& picture)
    {
        // Called with an event's name, this returns the handler for it. The handler holds the
        // fixture and the name but not the picture, so it can still log while the picture is being
        // destroyed. An entry reads "frame 1 @120"; outside a frame the number is -1, as in "start
        // -1 @0".
        auto log = [this](const char* name) {
            return [this, name](gif::TGIFPainter& painter) {
                events.push_back(std::string(name) + " " + std::to_string(painter.ActiveFrame()) + " @" +
                                 std::to_string(timers.Now));
            };
        };
        picture.OnAnimStart = log("start");
        picture.OnAnimFrame = log("frame");
        picture.OnAnimLoop = log("loop");
        picture.OnAnimEnd = log("end");
    }

    std::vector<std::int64_t> FrameTimes() const
    {
        std::vector<std::int64_t> times;
        for (const std::string& e : events)
            if (e.rfind("frame", 0) == 0)
                times.push_back(std::stoll(e.substr(e.find('@') + 1)));
        // Only frame entries are used, and the time is what follows the '@': "frame 1 @120" gives
        // 120.
        return times;
    }
    std::vector<int> FramesShown() const
    {
        std::vector<int> frames;
        // The number starts after the six characters of "frame ", and stoi stops at the space
        // before the '@', so "frame 2 @240" gives 2.
        for (const std::string& e : events)
            if (e.rfind("frame", 0) == 0)
                frames.push_back(std::stoi(e.substr(6)));
        return frames;
    }

    FakeTimers timers;
    std::vector<std::string> events;
};

// Delays 2, none (10), 3000 and 5 hundredths; each is counted as 12 ms, raised to at least 4 and
// scaled by 100 / speed; the first frame shows at once.
TEST_F(GifPainter, ThreadedFrameTimesFollowDelaysAndSpeed)
{
    // The times are running sums of the waits. At speed 100 the delay of 2 is raised to 4, so 4 x
    // 12 = 48; then 10 x 12 = 120 makes 168, and 3000 x 12 = 36000 makes 36168. Each wait is
    // rounded by itself: at speed 7 they are 686, 1714 and 514286, which add up to 516686.
    const struct {
        int Speed;
        std::vector<std::int64_t> Times;
    } cases[] = {
        {100, {0, 48, 168, 36168}},
        {200, {0, 24, 84, 18084}},
        {50, {0, 96, 336, 72336}},
        {300, {0, 16, 56, 12056}},
        // 4800 / 7 = 685.7, 12000 / 7 = 1714.3, 3600000 / 7 = 514285.7
        {7, {0, 686, 2400, 516686}},
        // No speed: every wait is the overflow fallback of a second.
        {0, {0, 1000, 2000, 3000}},
    };
    for (const auto& c : cases) {
        events.clear();
        // The run before left the clock at its limit of 1000000, while the expected times count
        // from 0.
        timers.Now = 0;
        auto picture = Animation({{.Delay = 2}, {.Index = iGreen}, {.Index = iBlue, .Delay = 3000},
                                  {.Index = iYellow, .Delay = 5}});
        picture->SpeedPercent = c.Speed;
        Watch(*picture);
        Screen screen(4, 1);
        picture->Draw(screen.Canvas, {0, 0, 4, 1});
        timers.RunUntil(1000000);
        EXPECT_EQ(FrameTimes(), c.Times) << "speed " << c.Speed;
        ASSERT_FALSE(events.empty());
        // The end carries the time of the last frame: that frame's own delay of 5 is not waited
        // for when no further pass follows.
        EXPECT_EQ(events.back(), "end -1 @" + std::to_string(c.Times.back())) << "speed " << c.Speed;
        EXPECT_EQ(picture->PainterCount(), 0);
    }
}

// Time spent rendering the next frame is part of its wait, not added to it.
TEST_F(GifPainter, RenderingTimeCountsAgainstTheDelay)
{
    // A delay of 5 is 5 x 12 = 60 ms. If the 7 ms of rendering were added to each wait, the frames
    // would drift to 67 and beyond instead of staying on multiples of 60.
    auto picture = Animation({{.Delay = 5}, {.Index = iGreen, .Delay = 5}, {.Index = iBlue}});
    picture->OnProgress = [this](const void*, platform::TProgressStage stage, int, bool, const platform::TRect&,
                                 const std::string& message) {
        if (message == "Rendering..." && stage == platform::TProgressStage::psStarting)
            timers.Now += 7;
    };
    Watch(*picture);
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    // Counted from the present clock, since Draw has already moved it by rendering the first
    // frame.
    timers.RunUntil(timers.Now + 100000);
        // Frame 0 renders while it is painted (7 ms after its clock started), frame 1 before its wait
    // (at 7 ms, done at 14): it still shows at 60.
    EXPECT_EQ(FrameTimes(), (std::vector<std::int64_t>{0, 60, 120}));
}

// Without timer the painter runs inside Draw: it sleeps in steps of 100 ms, the first frame waits
// one hundredth, and delays are cut to 1000 hundredths.
TEST_F(GifPainter, WithoutTimerTheWaitsAreSleptInSteps)
{
    auto picture = Animation({{.Delay = 2}, {.Index = iGreen, .Delay = 3000}, {.Index = iBlue}, {.Index = iYellow}});
    picture->PaintOptions &= std::uint16_t(~gif::poThreaded);
    Watch(*picture);
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    // Each wait is rounded up to whole steps. The first frame's takes one step, to 100; the delay
    // of 2 is 48 ms and also takes one, to 200; 3000 is cut to 1000, which is 12000 ms, to 12200;
    // the missing delay counts as 120 ms and takes two, to 12400.
    EXPECT_EQ(FrameTimes(), (std::vector<std::int64_t>{100, 200, 12200, 12400}));
    // 1 + 1 + 120 + 2 steps, each a full 100 ms even where less of the wait is left.
    EXPECT_EQ(timers.Sleeps, std::vector<int>(124, 100));
    EXPECT_EQ(events.back(), "end -1 @12400");
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, kYellow));
    EXPECT_EQ(picture->PainterCount(), 0);
    // The whole animation ran inside Draw, so by the time it returns the painter has already ended
    // and the image holds none.
    EXPECT_EQ(picture->ActivePainter(), nullptr);
}

TEST_F(GifPainter, WithoutTimerAQuitEndsTheAnimation)
{
    auto picture = Animation({{.Delay = 50}, {.Index = iGreen}, {.Index = iBlue}});
    picture->PaintOptions &= std::uint16_t(~gif::poThreaded);
    Watch(*picture);
    // Set before Draw, because Draw does not return until the animation is over; the message is
    // the only way for the test to act in the middle of it.
    timers.Message = [this] { timers.Quitting = true; };
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    // The quit is seen after the first step of 100 ms, so the animation ends before frame 0 is
    // announced, and the end event is still sent.
    EXPECT_EQ(events, (std::vector<std::string>{"start -1 @0", "end -1 @100"}));
    EXPECT_EQ(picture->PainterCount(), 0);
}

TEST_F(GifPainter, LoopsFollowTheLoopingExtension)
{
    // The extension sits on frame 1, so a pass after the first starts there and leaves frame 0
    // out. A count of 3 means three passes altogether: 0 1 2, then 1 2 twice.
    const struct {
        const char* Name;
        int Loops;            // on frame 1; -1 none
        std::uint16_t Remove; // options taken away
        std::uint16_t Add;    // options added
        std::vector<int> Frames;
    } cases[] = {
        {"no looping extension plays once", -1, 0, 0, {0, 1, 2}},
        {"three passes, the later ones from the extension's frame", 3, 0, 0, {0, 1, 2, 1, 2, 1, 2}},
        {"one loop", 1, 0, 0, {0, 1, 2}},
        {"without poLoop the count is ignored", 3, gif::poLoop, 0, {0, 1, 2}},
        {"without poAnimate only the first frame", 3, gif::poAnimate, 0, {0}},
        {"without timer a count of 0 plays once", 0, gif::poThreaded, 0, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        events.clear();
        auto picture = Animation({{}, {.Index = iGreen, .Loops = c.Loops}, {.Index = iBlue}});
        // Remove is cleared before Add is set, so a bit named in both would end up on.
        picture->PaintOptions = std::uint16_t((picture->PaintOptions & ~c.Remove) | c.Add);
        Watch(*picture);
        Screen screen(4, 1);
        // Without poAnimate Draw shows the first frame itself; the painter is asked for directly.
        if (gif::TGIFPainter* painter = picture->StartPainter(screen.Canvas, picture->PaintOptions, {0, 0, 4, 1}))
            gif::ResumePainter(painter);
        // Plays what is left for the timer. In the case without poThreaded the frames have already
        // been shown during StartPainter.
        timers.RunUntil(timers.Now + 1000000);
        EXPECT_EQ(FramesShown(), c.Frames) << c.Name;
        // A loop event marks each return to the looping frame, not each pass. The three-pass case
        // is the one with 3 + 2 + 2 = 7 frames, and it returns twice; the others play once and
        // send none.
        int loopsDelivered = int(std::count_if(events.begin(), events.end(),
                                               [](const std::string& e) { return e.rfind("loop", 0) == 0; }));
        EXPECT_EQ(loopsDelivered, c.Frames.size() == 7 ? 2 : 0) << c.Name;
        EXPECT_EQ(events.front().substr(0, 5), "start") << c.Name;
        EXPECT_EQ(events.back().substr(0, 3), "end") << c.Name;
    }
}

TEST_F(GifPainter, CountZeroLoopsUntilStopped)
{
    for (bool forever : {false, true}) {
        events.clear();
        // With poLoopForever set, the file's count of 2 must be overruled; without it, the count
        // of 0 has to give the same endless run.
        auto picture = Animation({{.Loops = forever ? 2 : 0}, {.Index = iGreen}});
        if (forever)
            picture->PaintOptions |= gif::poLoopForever;
        Watch(*picture);
        Screen screen(4, 1);
        picture->Draw(screen.Canvas, {0, 0, 4, 1});
        timers.RunUntil(timers.Now + 120 * 20);
        // At 120 ms a frame, 2400 ms hold the frames at 0, 120 and so on up to 2400: 20 waits and
        // 21 frames, since the one at the limit still runs.
        EXPECT_EQ(FramesShown().size(), 21u);
        ASSERT_NE(picture->ActivePainter(), nullptr);
        picture->StopActivePainter();
        EXPECT_EQ(events.back().substr(0, 3), "end");
        EXPECT_EQ(picture->PainterCount(), 0);
        // Stopping must also cancel the shot for the next frame, which would otherwise fire for a
        // painter that is gone.
        EXPECT_TRUE(timers.Idle());
    }
}

// A pass that can show nothing (its first frame is empty) would repeat for ever without a frame.
TEST_F(GifPainter, AnEmptyPassEndsTheAnimation)
{
    auto picture = Animation({{.Width = 0, .Height = 0}, {.Index = iGreen}});
    picture->PaintOptions |= gif::poLoopForever;
    Watch(*picture);
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    timers.RunUntil(10000);
    // Frame 1 has pixels, yet neither it nor a loop is announced: the empty first frame ends the
    // run at once, at the time it started.
    EXPECT_EQ(events, (std::vector<std::string>{"start -1 @0", "end -1 @0"}));
}

// What the screen shows after each frame: disposal 1 keeps a frame, 2 gives its area back to the
// background, 3 to the picture before it (through the second buffer after a disposal 2 or 3, on the
// canvas itself after a disposal 1).
TEST_F(GifPainter, DisposalRestoresTheRightPixels)
{
    for (bool transparent : {true, false}) {
        // With poTransparent the background is what the canvas showed; otherwise the table's
        // background colour.
        TColor bg = transparent ? kGrey : kWhite;
        auto picture = Animation({{.Disposal = 1},
                                  {.Left = 1, .Width = 1, .Index = iGreen, .Disposal = 2},
                                  {.Left = 2, .Width = 1, .Index = iBlue, .Disposal = 3},
                                  {.Left = 3, .Width = 1, .Index = iYellow, .Disposal = 1},
                                  {.Left = 0, .Width = 1, .Index = iBlue, .Disposal = 3},
                                  {.Left = 1, .Width = 1, .Index = iYellow, .Disposal = 1}});
        if (transparent)
            picture->PaintOptions |= gif::poTransparent;
        Screen screen(4, 1);
        std::vector<std::vector<TColor>> shown;
        // The event comes before its frame is painted and before the previous frame is disposed
        // of, so the row seen at frame n is what frame n - 1 left on the screen. Frame 0 is
        // skipped because it would only show the untouched canvas.
        picture->OnAnimFrame = [&](gif::TGIFPainter& painter) {
            if (painter.ActiveFrame() > 0)
                shown.push_back(screen.Row());
        };
        // The last frame has no successor whose event could record it, so the end event does. With
        // the five rows from frames 1 to 5 this makes six.
        picture->OnAnimEnd = [&](gif::TGIFPainter&) { shown.push_back(screen.Row()); };
        picture->Draw(screen.Canvas, {0, 0, 4, 1});
        timers.RunUntil(timers.Now + 100000);
        const TColor R = kRed, G = kGreen, B = kBlue, Y = kYellow;
        // Traced by pixel: the green at 1 turns into background when frame 2 comes, the blue at 2
        // goes back to red when frame 3 comes, and the blue at 0 goes back to red when frame 5
        // comes. The yellow at 3 stays, as its disposal is 1.
        std::vector<std::vector<TColor>> expected{{R, R, R, R}, {R, G, R, R}, {R, bg, B, R},
                                                  {R, bg, R, Y}, {B, bg, R, Y}, {R, Y, R, Y}};
        EXPECT_EQ(shown, expected) << (transparent ? "transparent" : "opaque");
    }
}

// A transparent frame with disposal 2 over a transparent image leaves the first background.
TEST_F(GifPainter, TransparentFramesShowTheBackgroundBehindThem)
{
    auto picture = Animation({{.Disposal = 2}, {.Left = 1, .Width = 2, .Index = iGreen}});
    gif::TGIFSubImage* first = picture->Frames().Items(0);
    // One index for each pixel of the 4 x 1 frame. Yellow serves as the transparent mark here, so
    // yellow on the screen would mean that transparency was ignored.
    first->Pixels = {iRed, iYellow, iYellow, iRed};
    first->ControlExtension->SetTransparent(true);
    first->ControlExtension->SetTransparentColorIndex(iYellow);
    picture->PaintOptions |= gif::poTransparent;
    Screen screen(4, 1);
    std::vector<std::vector<TColor>> shown;
    picture->OnAnimFrame = [&](gif::TGIFPainter& painter) {
        if (painter.ActiveFrame() > 0)
            shown.push_back(screen.Row());
    };
    picture->OnAnimEnd = [&](gif::TGIFPainter&) { shown.push_back(screen.Row()); };
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    timers.RunUntil(timers.Now + 100000);
    // In the first row the grey canvas shows through the two middle pixels. In the second the red
    // at both ends is gone too, because disposal 2 gives back the whole frame area before the
    // green is painted.
    EXPECT_EQ(shown, (std::vector<std::vector<TColor>>{{kRed, kGrey, kGrey, kRed}, {kGrey, kGreen, kGreen, kGrey}}));
}

// poClearOnRestart gives the first frame's area back to the background before each pass: what a
// later frame left behind the first frame's transparent pixel is gone.
TEST_F(GifPainter, ClearOnRestartClearsTheFirstFrameArea)
{
    for (bool clear : {true, false}) {
        // The looping extension is on frame 0 with a count of 2, so both frames play twice and the
        // handler below records one row per pass.
        auto picture = Animation({{.Width = 2, .Loops = 2}, {.Left = 1, .Width = 1, .Index = iGreen}});
        gif::TGIFSubImage* first = picture->Frames().Items(0);
        first->Pixels = {iRed, iYellow};
        first->ControlExtension->SetTransparent(true);
        first->ControlExtension->SetTransparentColorIndex(iYellow);
        picture->PaintOptions |= gif::poTransparent;
        if (clear)
            picture->PaintOptions |= gif::poClearOnRestart;
        Screen screen(4, 1);
        std::vector<std::vector<TColor>> shown;
        picture->OnAnimFrame = [&](gif::TGIFPainter& painter) {
            // At frame 1's event the screen holds frame 0 of the current pass, without this pass's
            // green pixel.
            if (painter.ActiveFrame() == 1)
                shown.push_back(screen.Row());
        };
        picture->Draw(screen.Canvas, {0, 0, 4, 1});
        timers.RunUntil(timers.Now + 100000);
        // Pixel 1 is where frame 0 is transparent and where the first pass left green. Cleared, it
        // shows the grey canvas again; kept, the green is still visible through the frame.
        std::vector<TColor> secondPass = {kRed, clear ? kGrey : kGreen, kGrey, kGrey};
        EXPECT_EQ(shown, (std::vector<std::vector<TColor>>{{kRed, kGrey, kGrey, kGrey}, secondPass}))
            << (clear ? "clear" : "keep");
    }
}

// Buffers are made only for images whose frames give their area back; the background snapshot
// only when that area goes back to a transparent image's background.
TEST_F(GifPainter, BuffersOnlyWhereADisposalNeedsThem)
{
    const struct {
        int Disposal;
        std::uint16_t Options;
        bool Work;
        bool Snapshot;
    } cases[] = {
        {0, 0, false, false},
        {1, gif::poTransparent, false, false},
        {2, 0, true, false},
        {2, gif::poTransparent, true, true},
        {3, gif::poTransparent, true, false},
        {1, gif::poClearOnRestart | gif::poTransparent, true, true},
        // Disposal 4 to 7 have no meaning: no buffer for them.
        {5, gif::poTransparent, false, false},
    };
    for (const auto& c : cases) {
        // Frame 0 keeps disposal 1, so the need for a buffer depends on the second frame's
        // disposal and on the options.
        auto picture = Animation({{}, {.Index = iGreen, .Disposal = c.Disposal}});
        Screen screen(4, 1);
        // The painter is started but not resumed, so it can be examined before a frame is shown.
        // The test must stop it itself, or it would still be counted by the image.
        gif::TGIFPainter* painter = picture->StartPainter(
            screen.Canvas, std::uint16_t(picture->PaintOptions | c.Options), {0, 0, 4, 1});
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ(painter->WorkBuffer() != nullptr, c.Work) << c.Disposal << " " << c.Options;
        EXPECT_EQ(painter->BackgroundSnapshot() != nullptr, c.Snapshot) << c.Disposal << " " << c.Options;
        gif::StopPainter(painter);
        EXPECT_EQ(picture->PainterCount(), 0);
    }
}

TEST_F(GifPainter, BackgroundColourFromTheImageOrItsTable)
{
    const struct {
        TColor BackColor;
        bool EmptyTable;
        TColor Expected;
    } cases[] = {
        {RGB(1, 2, 3), false, RGB(1, 2, 3)},
        {platform::clNone, false, kWhite}, // the table's entry at the background index
        {platform::clNone, true, platform::clWhite}, // the window colour
    };
    for (const auto& c : cases) {
        auto picture = Animation({{}, {.Index = iGreen}});
        picture->Header().BackgroundIndex = iWhite;
        picture->BackColor = c.BackColor;
        if (c.EmptyTable) {
            // Each frame gets its own copy of the colours before the global table is cleared. In
            // the other order the copies would be empty and the frames' indices would refer to
            // nothing.
            for (int i = 0; i < 2; ++i)
                picture->Frames().Items(i)->ColorMap().Assign(picture->Header().ColorMap());
            picture->Header().ColorMap().Clear();
        }
        Screen screen(4, 1);
        gif::TGIFPainter* painter = picture->StartPainter(screen.Canvas, picture->PaintOptions, {0, 0, 4, 1});
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ(painter->BackgroundColor(), c.Expected);
        gif::StopPainter(painter);
    }
}

// With poTile the composed bitmap is drawn in image-sized tiles from the rectangle's corner.
TEST_F(GifPainter, TiledDrawOfTheComposedBitmap)
{
    auto picture = Animation({{}, {.Index = iGreen}});
    picture->PaintOptions = std::uint16_t((picture->PaintOptions & ~gif::poDirect) | gif::poTile);
    Screen screen(10, 3);
    // This first draw starts the painter and waits until the bitmap is composed. The log is then
    // cleared, so the calls counted below belong to the second draw alone.
    picture->Draw(screen.Canvas, {1, 0, 10, 3});
    screen.Canvas.Calls.clear();
    picture->Draw(screen.Canvas, {1, 0, 10, 3});
    std::vector<std::vector<int>> tiles;
    for (const auto& call : screen.Canvas.Calls)
        if (call.Op == platform::TCanvasOp::Draw)
            tiles.push_back(call.Args);
    // Each entry is left, top, width and height. From x = 1 the tiles start at 1, 5 and 9 in each
    // of the three rows, nine in all. The last one in a row would reach 13, past the right edge at
    // 10, and is still drawn at its full width.
    EXPECT_EQ(tiles, (std::vector<std::vector<int>>{{1, 0, 4, 1}, {5, 0, 4, 1}, {9, 0, 4, 1}, {1, 1, 4, 1},
                                                   {5, 1, 4, 1}, {9, 1, 4, 1}, {1, 2, 4, 1}, {5, 2, 4, 1},
                                                   {9, 2, 4, 1}}));
}

TEST_F(GifPainter, DrawingAgainOnTheSameRectangleKeepsThePainter)
{
    auto picture = Animation({{}, {.Index = iGreen}, {.Index = iBlue}});
    picture->PaintOptions |= gif::poLoopForever;
    Watch(*picture);
    Screen screen(8, 2);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    // Between frame 1 at 120 and frame 2 at 240, so the animation is in the middle of a wait and
    // an end caused by the next Draw carries the time 150.
    timers.RunUntil(150);
    gif::TGIFPainter* first = picture->ActivePainter();
    ASSERT_NE(first, nullptr);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    EXPECT_EQ(picture->ActivePainter(), first);
    EXPECT_EQ(picture->PainterCount(), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "end -1 @150"), 0);

    // Another rectangle on the same canvas: the old painter ends and a new one takes its place, so
    // the count stays at one. The pointer in first is not used from here on.
    picture->Draw(screen.Canvas, {4, 1, 8, 2});
    EXPECT_EQ(std::count(events.begin(), events.end(), "end -1 @150"), 1);
    EXPECT_EQ(picture->PainterCount(), 1);
    ASSERT_NE(picture->ActivePainter(), nullptr);
    EXPECT_EQ(picture->ActivePainter()->Rect(), (platform::TRect{4, 1, 8, 2}));
    // Destroyed while the new painter waits for its next frame; its shot has to be cancelled with
    // it.
    picture.reset();
    EXPECT_TRUE(timers.Idle());
}

TEST_F(GifPainter, ReleasedCanvasEndsTheAnimationAtTheNextFrame)
{
    auto picture = Animation({{}, {.Index = iGreen}, {.Index = iBlue}});
    picture->PaintOptions |= gif::poCheckCanvas;
    Watch(*picture);
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    // Half way through the first wait of 120 ms, with frame 0 on the screen.
    timers.RunUntil(60);
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, kRed));
    screen.Canvas.ReleaseHandle();
    // Counted after the release, so an unchanged number later shows that nothing more was drawn on
    // the canvas.
    std::size_t calls = screen.Canvas.Calls.size();
    timers.RunUntil(timers.Now + 100000);
    EXPECT_EQ(screen.Canvas.Calls.size(), calls);
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, kRed));
    // The canvas is checked when the next frame comes up, not at the release: frame 1 is still
    // announced at 120, and then the painter ends at the same time instead of painting it.
    EXPECT_EQ(events, (std::vector<std::string>{"start -1 @0", "frame 0 @0", "frame 1 @120", "end -1 @120"}));
}

// Without poDirect Draw waits for the first frame of the composed bitmap and shows it; every later
// frame changes the image, whose owner draws again.
TEST_F(GifPainter, ComposedBitmapFollowsTheFrames)
{
    auto picture = Animation({{.Delay = 5}, {.Index = iGreen, .Delay = 5}, {.Index = iBlue}});
    picture->PaintOptions &= std::uint16_t(~gif::poDirect);
    Screen screen(8, 2);
    std::vector<std::vector<TColor>> shown;
    // Plays the part of the image's owner, who answers a change by drawing again. The row is
    // recorded after that draw and so shows what the change put on the screen.
    picture->OnChange = [&](platform::TGraphic* graphic) {
        graphic->Draw(screen.Canvas, {0, 0, 8, 2});
        shown.push_back(screen.Row(1));
    };
    picture->Draw(screen.Canvas, {0, 0, 8, 2});
    // The 4 x 1 image is stretched to 8 x 2, so the lower row is filled as well. The outer Draw
    // paints red only after the nested one has recorded the grey row.
    EXPECT_EQ(screen.Row(1), std::vector<TColor>(8, kRed));
    timers.RunUntil(timers.Now + 100000);
    // The first change comes while the first Draw is still running: it draws nothing.
    EXPECT_EQ(shown, (std::vector<std::vector<TColor>>{std::vector<TColor>(8, kGrey), std::vector<TColor>(8, kGreen),
                                                       std::vector<TColor>(8, kBlue)}));
}

// Frames with local tables of colours the global table lacks keep their colours in the composed
// bitmap.
TEST_F(GifPainter, ComposedBitmapKeepsTheColoursOfLocalTables)
{
    // Index 0 would be red in the global table. With the local table added below it means that
    // table's only entry, so a red row at the end would show that the wrong table was used.
    auto picture = Animation({{}, {.Index = 0}});
    picture->PaintOptions &= std::uint16_t(~gif::poDirect);
    gif::TGIFSubImage* second = picture->Frames().Items(1);
    second->ColorMap().Add(RGB(10, 200, 30));
    Screen screen(4, 1);
    picture->OnChange = [&](platform::TGraphic* graphic) { graphic->Draw(screen.Canvas, {0, 0, 4, 1}); };
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    timers.RunUntil(timers.Now + 100000);
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, RGB(10, 200, 30)));
}

TEST_F(GifPainter, StoppedFromItsOwnFrameEventTheFrameIsNotPainted)
{
    auto picture = Animation({{}, {.Index = iGreen}, {.Index = iBlue}});
    Watch(*picture);
    // Copied before OnAnimFrame is replaced, so the new handler can still log through the old one.
    auto log = picture->OnAnimFrame;
    gif::TGifPicture* image = picture.get();
    picture->OnAnimFrame = [&, image](gif::TGIFPainter& painter) {
        log(painter);
        // Stops the painter while it is calling this handler. It has to notice that on return and
        // leave out the painting, which is why the row below is still red.
        if (painter.ActiveFrame() == 1)
            image->StopActivePainter();
    };
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    timers.RunUntil(timers.Now + 100000);
    EXPECT_EQ(events, (std::vector<std::string>{"start -1 @0", "frame 0 @0", "frame 1 @120", "end -1 @120"}));
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, kRed));
    EXPECT_EQ(picture->PainterCount(), 0);
}

TEST_F(GifPainter, DestroyingTheImageEndsItsPainters)
{
    auto picture = Animation({{}, {.Index = iGreen}, {.Index = iBlue}});
    Watch(*picture);
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    timers.RunUntil(10);
    picture.reset();
    // The end event is sent during the image's destruction, at the time the clock stood at,
    // without waiting for frame 1 at 120.
    EXPECT_EQ(events.back(), "end -1 @10");
    EXPECT_TRUE(timers.Idle());
}

TEST_F(GifPainter, DestroyedFromItsOwnEndEvent)
{
    auto picture = Animation({{}, {.Index = iGreen}});
    // The image disappears while its painter is still inside the end event, so nothing that runs
    // after this handler may touch either of them. reset() empties the pointer before it deletes
    // the image, so a second call would find nothing to delete.
    picture->OnAnimEnd = [&](gif::TGIFPainter&) { picture.reset(); };
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    timers.RunUntil(timers.Now + 100000);
    EXPECT_EQ(picture, nullptr);
    // The last frame is painted before the end event, so it is on the screen although the image no
    // longer exists.
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, kGreen));
}

TEST_F(GifPainter, FailureInsideTheRunEndsThePainterQuietly)
{
    auto picture = Animation({{}, {.Index = iGreen}, {.Index = iBlue}});
    // The throw comes before frame 1 is painted, so the screen keeps frame 0's red.
    picture->OnAnimFrame = [](gif::TGIFPainter& painter) {
        if (painter.ActiveFrame() == 1)
            throw std::runtime_error("handler failed");
    };
    Screen screen(4, 1);
    picture->Draw(screen.Canvas, {0, 0, 4, 1});
    // The handler runs inside a timer shot. If the exception got out of the painter, it would pass
    // through RunFirst and reach this line.
    EXPECT_NO_THROW(timers.RunUntil(timers.Now + 100000));
    EXPECT_EQ(picture->PainterCount(), 0);
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, kRed));
}

TEST_F(GifPainter, NothingStartsForAnEmptyRectangleOrImage)
{
    auto picture = Animation({{}, {.Index = iGreen}});
    Screen screen(4, 1);
    // Left and right are both 2, which makes the rectangle zero pixels wide.
    EXPECT_EQ(picture->StartPainter(screen.Canvas, picture->PaintOptions, {2, 0, 2, 1}), nullptr);
    EXPECT_EQ(picture->PainterCount(), 0);
    // A picture without frames, drawn into a rectangle that would otherwise be large enough.
    gif::TGifPicture empty;
    EXPECT_EQ(empty.StartPainter(screen.Canvas, empty.PaintOptions, {0, 0, 4, 1}), nullptr);
}

// One frame never gets a timer: it is drawn inside StartPainter.
TEST_F(GifPainter, OneFrameIsPaintedAtOnce)
{
    auto picture = Animation({{.Index = iBlue, .Delay = 100}});
    Watch(*picture);
    Screen screen(4, 1);
    // Null here means finished, not failed: the frame is on the screen and the end event has been
    // sent, although the clock was never run and the delay of 100 was not waited for.
    EXPECT_EQ(picture->StartPainter(screen.Canvas, picture->PaintOptions, {0, 0, 4, 1}), nullptr);
    EXPECT_EQ(screen.Row(), std::vector<TColor>(4, kBlue));
    EXPECT_EQ(events.back().substr(0, 3), "end");
    EXPECT_EQ(picture->PainterCount(), 0);
}

} // namespace
