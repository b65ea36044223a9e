#pragma once

// Windows placed where they fit: a stored place and size is kept as far as the room allows, and a
// toolbar narrower than its buttons scrolls instead of widening its window.

class QMdiSubWindow;
class QRect;
class QScrollArea;
class QToolBar;
class QWidget;

namespace platform {

// The place `stored` moved and shrunk into `room`: no wider or taller than the room, and inside it.
QRect FitInto(const QRect& stored, const QRect& room);

// Places a window at its stored place and size as far as the room allows. A child of a multiple-
// document area goes inside the area and is shown normally sized, also when another child is
// maximized, and never smaller than its contents need while the area has room for them; any other
// window goes inside its screen's available space.
void PlaceWindow(QWidget& window, const QRect& stored);

// Marks a top-level window, before it shows, to open maximized on its screen. Its own size is then
// the screen's room already: where no window manager maximizes it, it does not open at the size
// of its contents.
void OpenMaximized(QWidget& window);

// A child window of a multiple-document area, just shown, made normally sized (the area maximizes
// a new child while another is maximized) and moved and shrunk into the area.
void ShowNormallyInArea(QMdiSubWindow& child);

// The child window of a multiple-document area that holds `content` grown, where it stands, to
// what its contents now need (as far as the area has room); nothing for any other widget.
void GrowToContents(QWidget& content);

// The child window of a multiple-document area that holds `panel` widened, where it stands and as
// far as the area has room, so that the scrolling panel shows the whole width of its contents;
// nothing for any other widget or a maximized or minimized child.
void WidenToShowWhole(QScrollArea& panel);

// The toolbar in a strip as high as the toolbar that scrolls sideways when the window is narrower
// than the buttons; the window can then be as narrow as the user likes.
QWidget* ScrollingToolBar(QToolBar* bar, QWidget* parent);
// The same strip for a row of controls of any kind (a panel of buttons).
QWidget* ScrollingStrip(QWidget* row, QWidget* parent);

} // namespace platform
