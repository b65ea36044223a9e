// Feeds arbitrary bytes to the GIF reader: it may refuse them with its own error, never crash.

#include "gif/gif_image.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    gif::TGifPicture picture;
    try {
        picture.LoadFromStream(in);
    } catch (const gif::GIFException&) {
        return 0;
    }
    // What was read must also survive a save (kept to small pictures so that the replay stays quick).
    std::size_t pixels = 0;
    for (int i = 0; i < picture.Frames().ItemCount(); ++i)
        pixels += picture.Frames().Items(i)->Pixels.size();
    if (pixels > (std::size_t(1) << 18))
        return 0;
    std::ostringstream out;
    try {
        picture.SaveToStream(out);
    } catch (const gif::GIFException&) {
    }
    // And be shown, plain and dithered, with its transparency, tiled or not.
    platform::TBitmap target;
    target.SetPixelFormat(platform::TPixelFormat::pf24bit);
    target.SetSize(16, 16);
    platform::TBitmapCanvas canvas(target);
    for (std::uint16_t options : {std::uint16_t(gif::poTransparent), std::uint16_t(gif::poDither | gif::poTile)}) {
        picture.PaintOptions = options;
        for (int i = 0; i < picture.Frames().ItemCount(); ++i) {
            try {
                picture.Frames().Items(i)->SetPalette(nullptr);
                picture.Frames().Items(i)->DrawFrame(canvas, {0, 0, 16, 16}, options & gif::poTile,
                                                     options & gif::poTransparent);
            } catch (const gif::GIFException&) {
            }
        }
    }
    return 0;
}
