/*
 * Places windows and strips inside the room they have. Every stored rectangle that meets a known
 * room goes through FitInto, which settles the size first and the position after it. Child windows
 * of a multiple-document area reach it through FitChild, which first raises the size to what the
 * contents need; other windows go there straight from PlaceWindow. The growing functions send
 * pending layout requests before they measure, since size hints read earlier could be out of date.
 */
#include "platform/ui/window_place.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>

#include <algorithm>

namespace platform {

namespace {

// Keeps its height that of the toolbar it holds, plus the scroll bar's while that is shown.
class ToolBarStrip : public QScrollArea {
public:
    ToolBarStrip(QWidget* bar, QWidget* parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setWidget(bar);
        // Needs the widget set above, since the height is computed from its size hints.
        FitHeight();
    }

    QSize sizeHint() const override { return widget()->sizeHint(); }
    // Zero width lets a layout squeeze the strip below its buttons' width, while the height stays
    // the one FitHeight fixed.
    QSize minimumSizeHint() const override { return QSize(0, height()); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QScrollArea::resizeEvent(event);
        FitHeight();
    }

private:
    void FitHeight()
    {
        const bool scrolls = width() < widget()->minimumSizeHint().width();
        const int height = widget()->sizeHint().height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0);
        // Fixing the height can bring another resize event and so another call; the result depends
        // on the width and not on the height, so that second pass finds it equal and stops here.
        if (height != this->height())
            setFixedHeight(height);
    }
};

} // namespace

void OpenMaximized(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

QRect FitInto(const QRect& stored, const QRect& room)
{
    const QSize size = stored.size().expandedTo(QSize(1, 1)).boundedTo(room.size());
    // The size is already bounded to the room, so the upper limit is never below the lower one, as
    // clamp requires. In a room at 0 of width 1920, a window stored at x 1800 with width 400 moves
    // to 1520.
    const int x = std::clamp(stored.x(), room.left(), room.left() + room.width() - size.width());
    const int y = std::clamp(stored.y(), room.top(), room.top() + room.height() - size.height());
    return QRect(QPoint(x, y), size);
}

namespace {

QRect AreaOf(const QMdiSubWindow& child)
{
    return QRect(QPoint(0, 0), child.mdiArea()->viewport()->size());
}

void MakeNormal(QMdiSubWindow& child)
{
    if (child.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        child.showNormal();
}

// Inside the area, and never smaller than what its contents need as far as the area has room
// for it: a stored size too small for the captions and values is grown.
void FitChild(QMdiSubWindow& child, const QRect& stored)
{
    const QSize least = child.minimumSizeHint().boundedTo(AreaOf(child).size());
    // Bounded to the area beforehand, because a minimum larger than the area would overrule the
    // geometry set below.
    child.setMinimumSize(least);
    QRect stretched = stored;
    stretched.setSize(stored.size().expandedTo(least));
    child.setGeometry(FitInto(stretched, AreaOf(child)));
}

} // namespace

void PlaceWindow(QWidget& window, const QRect& stored)
{
    auto* child = qobject_cast<QMdiSubWindow*>(&window);
    if (child && child->mdiArea()) {
        // Comes before the geometry, as returning to normal brings back the child's earlier place
        // and size.
        MakeNormal(*child);
        FitChild(*child, stored);
        return;
    }
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    window.setGeometry(screen ? FitInto(stored, screen->availableGeometry()) : stored);
}

void ShowNormallyInArea(QMdiSubWindow& child)
{
    if (!child.mdiArea())
        return;
    MakeNormal(child);
    FitChild(child, child.geometry());
}

namespace {

// The normally sized child window of a multiple-document area that holds `content`, if any.
QMdiSubWindow* NormalChildHolding(QWidget& content)
{
    for (QWidget* w = &content; w; w = w->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(w))
            return child->mdiArea() && !(child->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
                       ? child
                       : nullptr;
    return nullptr;
}

} // namespace

void GrowToContents(QWidget& content)
{
    // The layouts take what their widgets now need first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QMdiSubWindow* child = NormalChildHolding(content))
        FitChild(*child, child->geometry());
}

void WidenToShowWhole(QScrollArea& panel)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QMdiSubWindow* child = NormalChildHolding(panel);
    if (!child || !panel.widget())
        return;
    // The shortfall is added to the whole child, so its frame and margins stay accounted for:
    // contents needing 500 in a viewport of 420 turn a child 600 wide into one of 680.
    const int missing = panel.widget()->minimumSizeHint().width() - panel.viewport()->width();
    if (missing <= 0)
        return;
    QRect wider = child->geometry();
    wider.setWidth(wider.width() + missing);
    FitChild(*child, wider);
}

QWidget* ScrollingToolBar(QToolBar* bar, QWidget* parent)
{
    return new ToolBarStrip(bar, parent);
}

QWidget* ScrollingStrip(QWidget* row, QWidget* parent)
{
    return new ToolBarStrip(row, parent);
}

} // namespace platform
