/*
 * Shows the engine's messages in a small window whose layout comes from the caller. MeasureText
 * and DialogFrame report sizes to build a layout with, Place applies the layout and shows the
 * window, and ShowText changes the text and paints it at once.
 */
#include "platform/ui/qt_message_window.h"

#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStyle>

namespace platform {

namespace {

constexpr int kBevelWidth = 2;

Qt::WindowFlags flagsFor(bool captioned)
{
    // Either way no buttons: the window closes when the engine is done with it.
    return Qt::WindowStaysOnTopHint |
           (captioned ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                      : Qt::Tool | Qt::FramelessWindowHint);
}

class TQtMessageWindows : public MessageWindowService {
public:
    std::unique_ptr<MessageWindow> Create() override { return std::make_unique<TQtMessageWindow>(); }
};

} // namespace

TQtMessageWindow::TQtMessageWindow()
    : form_(QApplication::activeWindow()), window_(std::make_unique<QWidget>(nullptr, flagsFor(false)))
{
    // The window the user works in keeps the activation and the keyboard when the message appears.
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, Qt::yellow);
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);
    window_->resize(0, 0);

    // Both panels belong to window_ and are deleted with it. The label is created second, so it
    // lies above the frame.
    outer_ = new QFrame(window_.get());
    outer_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer_->setLineWidth(kBevelWidth);
    inner_ = new QLabel(window_.get());
    inner_->setFrameStyle(QFrame::Box | QFrame::Plain);
    inner_->setLineWidth(1);
    inner_->setAlignment(Qt::AlignCenter);
}

TQtMessageWindow::~TQtMessageWindow() = default;

MessageWindowExtent TQtMessageWindow::MeasureText(const std::string& text)
{
    // Line breaks in the text count, but nothing is wrapped, and the label's border is not
    // included.
    const QSize size = QFontMetrics(inner_->font()).boundingRect(QRect(), 0, toQString(text)).size();
    return {size.width(), size.height()};
}

MessageWindowFrame TQtMessageWindow::DialogFrame(const std::string& caption)
{
    const QStyle* style = window_->style();
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window_.get());
    const QFontMetrics captionFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return {style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window_.get()), frame, frame,
            captionFont.horizontalAdvance(toQString(caption))};
}

void TQtMessageWindow::Place(const MessageWindowLayout& layout)
{
    const bool captioned = !layout.caption.empty();
    const Qt::WindowFlags flags = flagsFor(captioned);
    // Setting the flags hides a visible window and may recreate it, so it is done only on a
    // change; show() below brings it back.
    if (window_->windowFlags() != flags)
        window_->setWindowFlags(flags);
    window_->setWindowTitle(toQString(layout.caption));
    // With a title bar the window system draws the frame: the window's own area is the panel.
    window_->resize(captioned ? QSize(layout.panelWidth, layout.panelHeight) : QSize(layout.width, layout.height));
    outer_->setGeometry(0, 0, layout.width, layout.height);
    outer_->setVisible(layout.outerPanelVisible);
    inner_->setGeometry(layout.panelLeft, layout.panelTop, layout.panelWidth, layout.panelHeight);

    QRect area;
    if (form_)
        area = form_->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    // Centred by the layout's full size: 200 by 100 over a form of 1000 by 600 at the origin lands
    // at (400, 250). Without a form the primary screen is used.
    QRect placed(0, 0, layout.width, layout.height);
    placed.moveCenter(area.center());
    window_->move(placed.topLeft());
    window_->show();
}

void TQtMessageWindow::ShowText(const std::string& text)
{
    inner_->setText(toQString(text));
    // Painted now, not at the next turn of the event loop, which a busy caller may not reach for a
    // while.
    inner_->repaint();
}

MessageWindowService& qtMessageWindows()
{
    // Made on the first call and kept until the program ends; callers do not own it.
    static TQtMessageWindows service;
    return service;
}

} // namespace platform
