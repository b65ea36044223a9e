/*
 * Keeps a line edit as wide as the widest text it has held. Each text change is measured through
 * the style; a new maximum raises both size hints, tells the layout, and later lets the window
 * grow. A change of font or style starts the measure again from the current text.
 */
#include "platform/ui/whole_text_edit.h"

#include "platform/ui/window_place.h"

#include <QEvent>
#include <QMetaObject>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace platform {

namespace {

// What the edit keeps on either side of its text, besides its text margins and its frame.
constexpr int kInnerMargin = 2;

// Adds the text's advance, the margins and one spare pixel, then lets the style add its frame
// according to the option.
int WidthWith(const QLineEdit& edit, const QStyleOptionFrame& option, const QString& text)
{
    const QMargins margins = edit.textMargins();
    const int inner = edit.fontMetrics().horizontalAdvance(text) + 2 * kInnerMargin + margins.left() + margins.right()
        + edit.contentsMargins().left() + edit.contentsMargins().right() + 1;
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit.fontMetrics().height()), &edit)
        .width();
}

} // namespace

WholeTextEdit::WholeTextEdit(QWidget* parent) : QLineEdit(parent)
{
    // textChanged also fires for setText, so values set by the program are measured like typed
    // ones.
    connect(this, &QLineEdit::textChanged, this, &WholeTextEdit::takeText);
}

int WholeTextEdit::WidthFor(const QString& text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    return WidthWith(*this, option, text);
}

int WidthForText(const QLineEdit& edit, const QString& text)
{
    // As the edit fills its own option for drawing.
    QStyleOptionFrame option;
    // initStyleOption is protected in QLineEdit, so for an arbitrary edit the option is filled by
    // hand.
    option.initFrom(&edit);
    option.rect = edit.rect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return WidthWith(edit, option, text);
}

void WholeTextEdit::takeText(const QString& text)
{
    const int needed = WidthFor(text);
    // The width only grows here: after a text needing 80, one needing 60 changes nothing and one
    // needing 95 raises it.
    if (needed > widest_) {
        widest_ = needed;
        updateGeometry();
        // Once the layouts have taken the new width, the window grows to it where it can.
        QMetaObject::invokeMethod(
            this, [this] { GrowToContents(*this); }, Qt::QueuedConnection);
    }
}

void WholeTextEdit::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // The old maximum was measured with the former font or style. From zero, the current text
        // sets the width again, even a smaller one.
        widest_ = 0;
        takeText(text());
    }
}

QSize WholeTextEdit::sizeHint() const
{
    const QSize hint = QLineEdit::sizeHint();
    return QSize(std::max(hint.width(), widest_), hint.height());
}

QSize WholeTextEdit::minimumSizeHint() const
{
    // The minimum carries the same floor, so a layout short of room does not squeeze the field
    // below its widest text.
    const QSize hint = QLineEdit::minimumSizeHint();
    return QSize(std::max(hint.width(), widest_), hint.height());
}

} // namespace platform
