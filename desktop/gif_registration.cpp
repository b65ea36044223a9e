/*
 * Hands the primary screen's depth, if there is one, to the platform before registering GIF
 * pictures.
 */
#include "desktop/gif_registration.h"

#include "gif/gif_image.h"

#include <QGuiApplication>
#include <QScreen>

namespace gif {

unsigned RegisterGifFormat()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        platform::SetScreenBitsPerPixel(screen->depth());
    return RegisterGifPicture();
}

} // namespace gif
