// An animated GIF made by another tool, animated in a window on Qt's timers: the window shows the
// frames in their order. A screenshot of every change goes to the build folder.

#include "gif/gif_painter.h"
#include "platform/ui/qt_timer_service.h"
#include "testdata/support/qt_application.h"
#include "testdata/support/temp_dir.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

const auto* const environment = testsupport::kQtApplication<>;

QImage ToQImage(const platform::TBitmap& bitmap)
{
    QImage image(bitmap.GetWidth(), bitmap.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x) {
            platform::TColor c = bitmap.Pixel(x, y);
            image.setPixel(x, y, qRgb(platform::GetRValue(c), platform::GetGValue(c), platform::GetBValue(c)));
        }
    return image;
}

// A window showing a graphic as a form's image does: the graphic draws on the window's surface (a
// bitmap of the window's size), and every change of the graphic draws it again.
class GraphicWindow : public QWidget {
public:
    GraphicWindow(platform::TGraphic& graphic, int width, int height) : graphic_(graphic)
    {
        resize(width, height);
        surface_.SetPixelFormat(platform::TPixelFormat::pf24bit);
        surface_.SetSize(width, height);
        canvas_.Brush.Color = platform::clWhite;
        canvas_.FillRect({0, 0, width, height});
        graphic_.OnChange = [this](platform::TGraphic*) { Redraw(); };
    }
    ~GraphicWindow() override { graphic_.OnChange = nullptr; }

    // A change that arrives while the graphic draws (the first frame of an animation does) is
    // drawn once that drawing is over.
    void Redraw()
    {
        if (redrawing_) {
            again_ = true;
            return;
        }
        redrawing_ = true;
        do {
            again_ = false;
            graphic_.Draw(canvas_, {0, 0, surface_.GetWidth(), surface_.GetHeight()});
            canvas_.Calls.clear();
        } while (again_);
        redrawing_ = false;
        image_ = ToQImage(surface_);
        update();
        if (OnShown)
            OnShown();
    }

    std::function<void()> OnShown;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    platform::TGraphic& graphic_;
    platform::TBitmap surface_;
    platform::TBitmapCanvas canvas_{surface_};
    QImage image_;
    bool redrawing_ = false;
    bool again_ = false;
};

// Three frames of one colour each, 40 ms apart, written by the imaging library of python3.
std::string WriteAnimation(const testsupport::TempDir& dir)
{
    std::string file = dir.file("ANIM.GIF");
    std::string script = "from PIL import Image\n"
                         "frames = [Image.new('RGB', (16, 12), c) for c in ((255, 0, 0), (0, 255, 0), (0, 0, 255))]\n"
                         "frames[0].save('" +
                         file + "', save_all=True, append_images=frames[1:], duration=40)\n";
    std::string scriptFile = dir.file("anim.py");
    FILE* out = std::fopen(scriptFile.c_str(), "w");
    std::fputs(script.c_str(), out);
    std::fclose(out);
    EXPECT_EQ(std::system(("/usr/bin/python3 " + scriptFile).c_str()), 0);
    return file;
}

TEST(GifWindow, AnimationShowsTheFramesInOrder)
{
    testsupport::TempDir dir;
    gif::TGifPicture picture;
    picture.LoadFromFile(WriteAnimation(dir));
    ASSERT_EQ(picture.Frames().ItemCount(), 3);
    ASSERT_TRUE(picture.PaintOptions & gif::poThreaded);

    platform::InstallQtTimerService();
    std::filesystem::path shots = std::filesystem::path(KTX_BINARY_DIR) / "gif_window_frames";
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);

    bool ended = false;
    picture.OnAnimEnd = [&](gif::TGIFPainter&) { ended = true; };
    GraphicWindow window(picture, 64, 48);
    std::vector<QRgb> centres;
    window.OnShown = [&] {
        QImage shot = window.grab().toImage();
        shot.save(QString::fromStdString((shots / ("frame_" + std::to_string(centres.size()) + ".png")).string()));
        centres.push_back(shot.pixel(32, 24) & 0xFFFFFF);
    };
    window.show();
    window.Redraw();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended; }, 10000));

    // Each frame is shown once its painter has drawn it; a frame may be shown more than once.
    std::vector<QRgb> order;
    for (QRgb c : centres)
        if (order.empty() || order.back() != c)
            order.push_back(c);
    EXPECT_EQ(order, (std::vector<QRgb>{0xFF0000, 0x00FF00, 0x0000FF}));
    EXPECT_TRUE(std::filesystem::exists(shots / "frame_0.png"));
    EXPECT_EQ(picture.PainterCount(), 0);
    platform::UninstallQtTimerService();
}

} // namespace
