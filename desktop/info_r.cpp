/*
 * Small windows shown around a program's work: a progress box, a splash, an about box and its
 * credits. A long operation calls Muestra() first, then MuestraPaso() for its steps and Cierra()
 * at the end; the steps run the message loop themselves, at intervals that Reloj measures, so the
 * box and its animation stay alive while the caller works. The about box counts label clicks
 * through an event filter and opens the credits once they come in order.
 */
#include "desktop/info_r.h"

#include "desktop/aplicacion.h"
#include "platform/core/vector_state.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <memory>

namespace shared {

namespace {

constexpr int kCuadros = 8;
constexpr int kMilisegundosPorCuadro = 100;

QLabel* label(const std::string& text, QWidget* parent)
{
    return new QLabel(platform::toQString(text), parent);
}

QFont fuenteNegrita(int pixels)
{
    QFont f = QApplication::font();
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}

// rect() starts at 0,0, so its centre is the offset from the window's corner to its middle. The
// 366 by 97 splash on a 1920 by 1080 screen at the origin goes to 959-182, 539-48, that is 777,
// 491.
void centraEnPantalla(QWidget* w)
{
    if (QScreen* screen = QApplication::primaryScreen())
        w->move(screen->geometry().center() - w->rect().center());
}

// The picture of the about box: the program's initials on a framed square.
QPixmap logo(const std::string& sigla)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::darkBlue, 3));
    p.drawRect(2, 2, 59, 59);
    p.setFont(fuenteNegrita(18));
    p.drawText(pixmap.rect(), Qt::AlignCenter, platform::toQString(sigla));
    return pixmap;
}

} // namespace

TAnimacion::TAnimacion(QWidget* parent) : QWidget(parent), timer_(new QTimer(this))
{
    setFixedSize(48, 45);
    connect(timer_, &QTimer::timeout, this, [this] {
        cuadro_ = (cuadro_ + 1) % kCuadros;
        update();
    });
}

void TAnimacion::Activa(bool activa)
{
    if (activa)
        timer_->start(kMilisegundosPorCuadro);
    else
        timer_->stop();
}

void TAnimacion::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPointF centro(width() / 2.0, height() / 2.0);
    for (int i = 0; i < kCuadros; ++i) {
        double angulo = 2 * M_PI * i / kCuadros;
        QPointF punto = centro + QPointF(std::cos(angulo), std::sin(angulo)) * 15.0;
        // The dot of the current frame is pure blue and the ones after it grow paler: in frame 3,
        // dot 3 gets 0, dot 4 gets 255/8 = 31 and dot 2 gets 7*255/8 = 223. Adding kCuadros keeps
        // the remainder from going negative when i is below cuadro_.
        int brillo = ((i - cuadro_ + kCuadros) % kCuadros) * 255 / kCuadros;
        p.setBrush(QColor(brillo, brillo, 255));
        p.setPen(Qt::NoPen);
        p.drawEllipse(punto, 4.0, 4.0);
    }
}

TFInfoR::TFInfoR(QWidget* parent)
    : QDialog(parent)
    , Reloj([] {
        using namespace std::chrono;
        // A steady clock, so that a change of the system's time can't stretch or shorten the
        // interval between two paints.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    })
{
    setWindowTitle(QStringLiteral("Calculando .."));
    resize(362, 89);
    LInfo1 = new QLabel(this);
    LInfo1->setFont(fuenteNegrita(13));
    LInfo1->installEventFilter(this);
    Anima = new TAnimacion(this);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(Anima);
    layout->addWidget(LInfo1, 1);
    PreparaFuentes(*this, [this] { return std::vector<QFont>{LInfo1->font()}; });
}

void TFInfoR::Muestra(const std::string& caption)
{
    setWindowTitle(platform::toQString(caption));
    show();
    centraEnPantalla(this);
    // Forgets the last paint, so the first step of this operation is painted however soon it
    // follows the previous one.
    pintado_.reset();
}

void TFInfoR::MuestraPaso(const std::string& text)
{
    LInfo1->setText(platform::toQString(text));
    const std::int64_t ahora = Reloj();
    // A step inside the interval only leaves its text in the label: with steps at 0, 20 and 40 ms,
    // the first and third run the loop and the second does not.
    if (pintado_ && ahora - *pintado_ < IntervaloPintado)
        return;
    pintado_ = ahora;
    // Cleared right before the loop, so that eventFilter() can only set it for a paint made from
    // here on.
    textoPintado_ = false;
    platform::processMessages();
    // The loop has just painted whatever was due, the new text among it when the window system
    // let it: only a text it left unpainted is painted now, and never the rest of the box again.
    if (RepintaPaso && !textoPintado_)
        LInfo1->repaint();
    platform::ClearWideVectorState();
}

bool TFInfoR::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only noted and goes on to the label, which still paints itself.
    if (watched == LInfo1 && event->type() == QEvent::Paint)
        textoPintado_ = true;
    return QDialog::eventFilter(watched, event);
}

void TFInfoR::Cierra()
{
    hide();
}

void TFInfoR::showEvent(QShowEvent* event)
{
    Anima->Activa(true);
    QDialog::showEvent(event);
}

void TFInfoR::hideEvent(QHideEvent* event)
{
    Anima->Activa(false);
    QDialog::hideEvent(event);
}

TFSpla::TFSpla(const TextosPrograma& textos, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setWindowTitle(platform::toQString(textos.Sigla));
    setFixedSize(366, 97);
    auto* titulo = label(textos.Titulo, this);
    titulo->setFont(fuenteNegrita(24));
    titulo->setAlignment(Qt::AlignCenter);
    auto* cargando = label("Cargando el programa ...", this);
    cargando->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(cargando);
    centraEnPantalla(this);
}

TFVandrel::TFVandrel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vandrel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label("Programas de C\xE1lculo Estructural KTX - GVX - ZMX", this));
    layout->addWidget(label("Fueron desarrollados por los Ingenieros:", this));
    layout->addWidget(label("Equipo de c\xE1lculo estructural", this));
    layout->addWidget(label("Equipo de dimensionamiento", this));
    layout->addWidget(label("Equipo de interfaz y datos", this));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok);
}

TFAcer::TFAcer(const TextosPrograma& textos, QWidget* parent) : QDialog(parent), version_(textos.Version)
{
    setWindowTitle(platform::toQString(textos.AcercaDe));
    Image1 = new QLabel(this);
    Image1->setPixmap(logo(textos.Sigla));
    Label2 = new QLabel(this);
    Label4 = label("Vandrel", this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image1, 0, Qt::AlignHCenter);
    layout->addWidget(label("Para mayor informaci\xF3n consulte a :", this));
    layout->addWidget(Label4);
    // The literal is split because a hex escape takes every hex digit after it, and the c of the
    // word is one.
    layout->addWidget(label("Soporte t\xE9" "cnico de los programas de c\xE1lculo", this));
    layout->addWidget(Label2, 0, Qt::AlignRight);
    auto* button1 = new QPushButton(QStringLiteral("&OK"), this);
    connect(button1, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(button1);
    for (QLabel* l : {Image1, Label2, Label4})
        l->installEventFilter(this);
    MuestraCreditos = [this] {
        std::unique_ptr<TFVandrel> creditos;
        {
            // The hourglass lives only in this block, so it is gone before exec() waits for the
            // user.
            platform::HourglassCursor cursor;
            creditos = std::make_unique<TFVandrel>(this);
        }
        creditos->exec();
    };
    setFixedSize(sizeHint());
}

void TFAcer::showEvent(QShowEvent* event)
{
    clicks_ = 0;
    Label2->setText(platform::toQString(version_));
    QDialog::showEvent(event);
}

bool TFAcer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        platform::Guarded([&] {
            if (watched == Image1)
                Image1Click();
            else if (watched == Label2)
                Label2Click();
            else if (watched == Label4)
                Label4Click();
        });
    }
    return QDialog::eventFilter(watched, event);
}

void TFAcer::Image1Click()
{
    // A click out of turn is ignored rather than starting again: version, picture, maker leaves
    // the count at 1, and a version click then takes it to 2.
    if (clicks_ == 0)
        clicks_ = 1;
}

void TFAcer::Label2Click()
{
    if (clicks_ == 1)
        clicks_ = 2;
}

void TFAcer::Label4Click()
{
    // The count stays at 2, so a further click here opens the credits again until the next show
    // sets it back to 0.
    if (clicks_ == 2 && MuestraCreditos)
        MuestraCreditos();
}

} // namespace shared
