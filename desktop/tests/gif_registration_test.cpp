/*
 * Registers the GIF format and checks what that leaves behind: one clipboard format number shared
 * by every lookup, a file description found in either letter case, and a screen depth.
 * Unregistering takes the description away again.
 */
#include "desktop/gif_registration.h"

#include "gif/gif_image.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

TEST(GifRegistration, RegistersTheFormatForFilesAndTheClipboard)
{
    // Starts from an unlikely depth, so a value that registration left untouched would differ from
    // the screen's own below.
    platform::SetScreenBitsPerPixel(1);
    unsigned format = gif::RegisterGifFormat();
    EXPECT_NE(format, 0u);
    EXPECT_EQ(platform::RegisterClipboardFormat("GIF Image"), format);
    EXPECT_EQ(gif::GifClipboardFormat(), format);
    EXPECT_TRUE(platform::TPicture::SupportsClipboardFormat(format));
    EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "GIF Image");
    EXPECT_EQ(platform::TPicture::FileFormatDescription("gif"), "GIF Image");
    // The display is judged by the screen, not by what was set before.
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_EQ(platform::ScreenBitsPerPixel(), QGuiApplication::primaryScreen()->depth());
    EXPECT_EQ(gif::PalettedDisplay(), QGuiApplication::primaryScreen()->depth() < 9);
    gif::UnregisterGifPicture();
    EXPECT_EQ(platform::TPicture::FileFormatDescription("GIF"), "");
    platform::SetScreenBitsPerPixel(32);
}

} // namespace
