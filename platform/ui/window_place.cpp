#include "platform/ui/window_place.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRect>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

#include <algorithm>
#include <vector>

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
        FitHeight();
    }

    QSize sizeHint() const override { return widget()->sizeHint(); }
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
    const int missing = panel.widget()->minimumSizeHint().width() - panel.viewport()->width();
    if (missing <= 0)
        return;
    QRect wider = child->geometry();
    wider.setWidth(wider.width() + missing);
    FitChild(*child, wider);
}

namespace {

// How one table's columns meet the width of the window that holds it: the window's width less the
// table's viewport (frame, row header, scroll bar), and the right edges of its columns, in the
// order they show, the last one the width of them all.
struct ColumnEdges {
    int outside = 0;
    std::vector<int> edges;

    int All() const { return edges.empty() ? 0 : edges.back(); }
    // At that window width the table shows no column in part.
    bool Whole(int windowWidth) const
    {
        const int viewport = windowWidth - outside;
        return viewport >= All() || std::find(edges.begin(), edges.end(), viewport) != edges.end();
    }
};

ColumnEdges EdgesOf(const QTableView& table, int windowWidth)
{
    ColumnEdges c;
    c.outside = windowWidth - table.viewport()->width();
    const QHeaderView& header = *table.horizontalHeader();
    int edge = 0;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical) || header.sectionSize(logical) <= 0)
            continue;
        edge += header.sectionSize(logical);
        c.edges.push_back(edge);
    }
    return c;
}

// The width, at most `most`, at which every table shows its columns whole: the least that shows
// them all, else the widest at which each table's edge falls between two columns, else the widest
// at which the table that lacks most does; 0 when there is none.
int WidthForWholeColumns(const std::vector<ColumnEdges>& tables, int most)
{
    int all = 0;
    for (const ColumnEdges& t : tables)
        all = std::max(all, t.All() + t.outside);
    if (all <= most)
        return all;
    std::vector<int> candidates;
    for (const ColumnEdges& t : tables)
        for (int edge : t.edges)
            if (edge + t.outside <= most)
                candidates.push_back(edge + t.outside);
    std::sort(candidates.rbegin(), candidates.rend());
    for (int width : candidates)
        if (std::all_of(tables.begin(), tables.end(), [width](const ColumnEdges& t) { return t.Whole(width); }))
            return width;
    const auto lacking = std::max_element(tables.begin(), tables.end(), [](const ColumnEdges& a, const ColumnEdges& b) {
        return a.All() + a.outside < b.All() + b.outside;
    });
    for (int width : candidates)
        if (lacking->Whole(width))
            return width;
    return 0;
}

// The window whose width `content` follows: its normally sized child window of a multiple-document
// area, else its own normally sized top-level window; nullptr when it is maximized or minimized.
QWidget* WindowToFit(QWidget& content)
{
    for (QWidget* w = &content; w; w = w->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(w))
            return NormalChildHolding(*child);
    QWidget* top = content.window();
    return top->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen) ? nullptr : top;
}

// A table whose viewport's edge still crosses a column (the window could not be made as wide as
// all of its tables need, or no narrower than its other contents): the column before the one cut
// is widened up to the edge, so that the cut one lies wholly beyond the scroll bar.
void PushCutColumnOut(QTableView& table)
{
    QHeaderView& header = *table.horizontalHeader();
    const int viewport = table.viewport()->width();
    if (header.offset() != 0)
        return;
    int edge = 0;
    int previous = -1;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical) || header.sectionSize(logical) <= 0)
            continue;
        const int right = edge + header.sectionSize(logical);
        if (right > viewport) {
            if (previous >= 0 && edge < viewport)
                header.resizeSection(previous, header.sectionSize(previous) + viewport - edge);
            return;
        }
        edge = right;
        previous = logical;
    }
}

} // namespace

void FitToWholeColumns(QWidget& content)
{
    QWidget* window = WindowToFit(content);
    // Twice: a change of width may bring in or take away a scroll bar.
    for (int pass = 0; pass < 2 && window; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window = WindowToFit(content);
        if (!window)
            return;
        const int width = window->width();
        std::vector<ColumnEdges> tables;
        for (const QTableView* table : window->findChildren<QTableView*>())
            if (table->isVisibleTo(window))
                tables.push_back(EdgesOf(*table, width));
        if (std::all_of(tables.begin(), tables.end(), [width](const ColumnEdges& t) { return t.Whole(width); }))
            return;
        auto* child = qobject_cast<QMdiSubWindow*>(window);
        const QScreen* screen = window->screen();
        const QRect room = child ? AreaOf(*child) : screen ? screen->availableGeometry() : QRect();
        const int fitted = WidthForWholeColumns(tables, room.width());
        if (fitted <= 0 || fitted == width)
            break;
        QRect place = window->geometry();
        place.setWidth(fitted);
        if (child)
            FitChild(*child, place);
        else
            window->setGeometry(FitInto(place, room));
    }
    if (!window)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QTableView* table : window->findChildren<QTableView*>())
        if (table->isVisibleTo(window))
            PushCutColumnOut(*table);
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
