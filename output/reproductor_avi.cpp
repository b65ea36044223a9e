/*
 * Converts all the frames of a file to images when it is opened, then plays them by moving an
 * index. Reproduce asks for one timer shot through Programa, and each shot runs Avanza, which
 * shows the next frame and asks for another. The painting area keeps no frame of its own: it asks
 * the player for the current one at each paint, so a change of index or of frames must be followed
 * by Pantalla->update(). A nonzero timer_ is what counts as playing.
 */
#include "output/reproductor_avi.h"

#include "output/dibitmap.h"
#include "platform/core/avi_file.h"
#include "platform/core/timer_service.h"
#include "platform/ui/qt_canvas.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace shared {

namespace {

// The area the frames are painted in, at their own size from the top left corner.
class PantallaAvi : public QWidget {
public:
    PantallaAvi(const TReproductorAvi& reproductor, QWidget* parent) : QWidget(parent), r_(reproductor) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        // An empty player also answers 0 as its current frame, so without this check Imagen would
        // index an empty vector.
        if (r_.Abierto())
            p.drawImage(0, 0, r_.Imagen(r_.Cuadro()));
    }

private:
    const TReproductorAvi& r_;
};

} // namespace

TReproductorAvi::TReproductorAvi(bool conBotones, QWidget* parent) : QWidget(parent)
{
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    Pantalla = new PantallaAvi(*this, this);
    columna->addWidget(Pantalla, 1);
    // Without buttons the four Bt pointers stay null; the painting area exists either way.
    if (!conBotones)
        return;
    auto* fila = new QHBoxLayout;
    auto boton = [&](QStyle::StandardPixmap icono, Boton b) {
        auto* bt = new QToolButton(this);
        bt->setIcon(style()->standardIcon(icono));
        // The button code is captured by value, as the parameter is gone by the time of the click.
        connect(bt, &QToolButton::clicked, this, [this, b] { Pulsa(b); });
        fila->addWidget(bt);
        return bt;
    };
    BtReproducir = boton(QStyle::SP_MediaPlay, Boton::Reproducir);
    BtDetener = boton(QStyle::SP_MediaStop, Boton::Detener);
    BtAdelante = boton(QStyle::SP_MediaSkipForward, Boton::Adelante);
    BtAtras = boton(QStyle::SP_MediaSkipBackward, Boton::Atras);
    fila->addStretch(1);
    columna->addLayout(fila);
}

// The pending shot holds a pointer to this object, so it has to be stopped before the object goes.
TReproductorAvi::~TReproductorAvi() { Detiene(); }

bool TReproductorAvi::Abre(const std::string& archivo)
{
    Cierra();
    platform::AviReader lector;
    if (!lector.Open(archivo) || lector.FrameCount() == 0)
        return false;
    // Gathered apart and moved in only once all are converted: one frame that cannot be converted
    // refuses the file and leaves the player closed.
    std::vector<QImage> cuadros;
    for (std::uint32_t i = 0; i < lector.FrameCount(); ++i) {
        const std::unique_ptr<platform::TBitmap> b = BitmapDeDIB(lector.Format(), lector.Frame(i));
        if (!b)
            return false;
        cuadros.push_back(platform::toQImage(*b));
    }
    const platform::AviStreamInfo& info = lector.Info();
    // A frame lasts scale / rate seconds: 1 / 10 gives 100 ms. The 64-bit product cannot overflow,
    // and the clamp keeps the result between 1 ms and 10 s. Without a rate, the microseconds per
    // frame are used.
    if (info.rate > 0)
        milisegundos_ = static_cast<int>(std::clamp<std::uint64_t>(1000ull * info.scale / info.rate, 1, 10000));
    else if (lector.MicroSecPerFrame() > 0)
        milisegundos_ = static_cast<int>(std::clamp<std::uint32_t>(lector.MicroSecPerFrame() / 1000, 1, 10000));
    cuadros_ = std::move(cuadros);
    actual_ = 0;
    Pantalla->update();
    return true;
}

void TReproductorAvi::Cierra()
{
    Detiene();
    cuadros_.clear();
    actual_ = 0;
    Pantalla->update();
}

// With no file open the size is the invalid QSize, not 0 x 0.
QSize TReproductorAvi::TamanoVideo() const { return cuadros_.empty() ? QSize() : cuadros_.front().size(); }

void TReproductorAvi::Reproduce()
{
    // A second start while playing would overwrite timer_, and the first shot could no longer be
    // stopped.
    if (cuadros_.empty() || Reproduciendo())
        return;
    if (actual_ >= NumCuadros() - 1)
        actual_ = 0;
    Pantalla->update();
    Programa();
}

void TReproductorAvi::Detiene()
{
    if (timer_ != 0)
        platform::timerService().StopTimer(timer_);
    timer_ = 0;
}

void TReproductorAvi::Paso(int cuadros)
{
    Detiene();
    if (cuadros_.empty())
        return;
    // Steps past either end stay on it: -1 on frame 0 leaves frame 0.
    actual_ = std::clamp(actual_ + cuadros, 0, NumCuadros() - 1);
    Pantalla->update();
}

void TReproductorAvi::Programa()
{
    timer_ = platform::timerService().StartTimer(milisegundos_, [this] { Avanza(); });
}

void TReproductorAvi::Avanza()
{
    // This shot is spent. Clearing it first makes Reproduciendo() false when AlTerminar runs, so
    // the owner can call Reproduce from there to play again.
    timer_ = 0;
    // The shot that finds the last frame on show moves nothing, so that frame also gets its full
    // time before the end is told.
    if (actual_ + 1 < NumCuadros()) {
        ++actual_;
        Pantalla->update();
        Programa();
        return;
    }
    if (AlTerminar)
        AlTerminar();
}

void TReproductorAvi::Pulsa(Boton boton)
{
    // Runs before the switch, so the action works on whatever state the owner leaves, such as a
    // file it has just opened.
    if (AlPulsar)
        AlPulsar(boton);
    switch (boton) {
    case Boton::Reproducir: Reproduce(); break;
    case Boton::Detener: Detiene(); break;
    case Boton::Adelante: Paso(1); break;
    case Boton::Atras: Paso(-1); break;
    }
}

} // namespace shared
