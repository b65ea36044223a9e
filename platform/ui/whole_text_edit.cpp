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

} // namespace

WholeTextEdit::WholeTextEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &WholeTextEdit::takeText);
}

int WholeTextEdit::WidthFor(const QString& text) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    const int inner = fontMetrics().horizontalAdvance(text) + 2 * kInnerMargin + margins.left() + margins.right()
        + contentsMargins().left() + contentsMargins().right() + 1;
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, fontMetrics().height()), this).width();
}

void WholeTextEdit::takeText(const QString& text)
{
    const int needed = WidthFor(text);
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
    const QSize hint = QLineEdit::minimumSizeHint();
    return QSize(std::max(hint.width(), widest_), hint.height());
}

} // namespace platform
