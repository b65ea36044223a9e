/*
 * Hands a widget's painting to its owner's OnPaint callback.
 */
#include "design/ui/caja_pintura.h"

#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"

#include <QPainter>

namespace shared {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent)
{
    // Qt no longer erases the background, so OnPaint must cover the whole box.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint)
        return;
    QPainter painter(this);
    platform::TQtCanvas lienzo(this, &painter);
    platform::Guarded([&] { OnPaint(lienzo, width(), height()); });
}

} // namespace shared
