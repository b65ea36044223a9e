/*
 * Plays up to four videos in one window and starts each again when it ends. The players are
 * created hidden, and abiertos_ tells how many are in use: AbreAnimacion loads the next one,
 * places it in a two by two arrangement and lets Dimensiona fit the window. Closing sets detener_,
 * which MP1Notify checks before it restarts a player.
 */
#include "output/ver_animaciones.h"

#include "output/reproductor_avi.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "structure/util/project_context.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace shared {

TFVAni* FVAni = nullptr;

namespace {

// Used both as the fixed height of the button panel and in the window sums, so the two must stay
// equal for the videos to fit above the buttons.
constexpr int AltoPanel1 = 41;

} // namespace

TFVAni::TFVAni(QWidget* parent) : QDialog(parent)
{
    setWindowTitle("Animaciones");
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);
    PAni = new QWidget(this);
    for (auto& mp : MP) {
        mp = new TReproductorAvi(false, PAni);
        mp->hide();
    }
    // k is captured by value, so each player reports its own index.
    for (int k = 0; k < 4; ++k)
        MP[k]->AlTerminar = [this, k] { MP1Notify(k); };
    // PAni has no layout of its own: AbreAnimacion places the players in it by hand, and a layout
    // would move them.
    columna->addWidget(PAni, 1);
    Panel1 = new QWidget(this);
    Panel1->setFixedHeight(AltoPanel1);
    auto* fila = new QHBoxLayout(Panel1);
    BtAgregar = new QPushButton(platform::toQString("&Agregar Animaci\xF3n"), Panel1);
    Button2 = new QPushButton("&FIN", Panel1);
    fila->addWidget(BtAgregar);
    fila->addStretch(1);
    fila->addWidget(Button2);
    columna->addWidget(Panel1);
    connect(BtAgregar, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtAgregarClick(); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Button2Click(); }); });
    FVAni = this;
}

TFVAni::~TFVAni()
{
    // The players are deleted later, by Qt's own destructors, and their callbacks hold this; they
    // are stopped while the dialog's members still exist.
    for (auto* mp : MP)
        mp->Detiene();
    if (FVAni == this)
        FVAni = nullptr;
}

void TFVAni::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormShow();
}

void TFVAni::closeEvent(QCloseEvent* e)
{
    // Set before the players are stopped, so that an end notice arriving meanwhile does not start
    // one again.
    detener_ = true;
    for (auto* mp : MP)
        mp->Detiene();
    QDialog::closeEvent(e);
}

void TFVAni::FormShow()
{
    // The next file goes to MP[0] again.
    abiertos_ = 0;
    BtAgregar->setVisible(true);
    BtAgregar->setText(platform::toQString("&Abrir Animaci\xF3n"));
    for (auto* mp : MP)
        mp->hide();
    resize(std::max(width(), 200), AltoPanel1 + 40);
}

void TFVAni::BtAgregarClick()
{
    platform::FileDialogRequest pedido;
    pedido.filter = "Animcaciones (AVI)|*.AVI";
    pedido.filterIndex = 1;
    pedido.defaultExt = "AVI";
    pedido.initialDir = DirProyecto;
    const std::optional<std::string> elegido = platform::fileDialogService().open(pedido);
    if (elegido)
        AbreAnimacion(*elegido);
}

void TFVAni::AbreAnimacion(const std::string& archivo)
{
    // Closing leaves the flag set; without this a dialog shown again would play each file just
    // once.
    detener_ = false;
    // With four open the last panel takes the new file.
    if (abiertos_ < 4) {
        ++abiertos_;
        BtAgregar->setText(platform::toQString("&Agregar Animaci\xF3n"));
    }
    {
        platform::HourglassCursor espera;
        TReproductorAvi* mp = MP[abiertos_ - 1];
        if (!mp->Abre(archivo)) {
            --abiertos_;
            platform::messageBoxService().show("El archivo ya est\xE1 abierto, o es inv\xE1lido", "",
                                               platform::MbOk);
        } else {
            const QSize video = mp->TamanoVideo();
            const int k = abiertos_;
            // The second video goes to the right of the first, the third below the first, the
            // fourth beside the third. With a first video of 320 x 240 and a third 300 wide, they
            // start at (320, 0), (0, 240) and (300, 240).
            const int x = k == 2 ? MP[0]->width() : k == 4 ? MP[2]->width() : 0;
            const int y = k >= 3 ? MP[0]->height() : 0;
            mp->setGeometry(x, y, video.width(), video.height());
            mp->show();
            mp->Reproduce();
            Dimensiona();
            update();
        }
    }
    if (abiertos_ == 4)
        BtAgregar->hide();
}

// The client area takes the panels two by two, above the button panel.
void TFVAni::Dimensiona()
{
    // The first video sets the size, the second adds its width and the third its height. Three
    // videos of 320 x 240 give 320 x 281, 640 x 281 and 640 x 521.
    const QSize p1 = MP[0]->size();
    switch (abiertos_) {
    case 1: resize(p1.width(), p1.height() + AltoPanel1); break;
    case 2: resize(p1.width() + MP[1]->width(), height()); break;
    case 3: resize(width(), p1.height() + MP[2]->height() + AltoPanel1); break;
    default: break;
    }
}

void TFVAni::MP1Notify(int k)
{
    // Pending events run first, so a click that closes the dialog can set detener_ before it is
    // tested.
    platform::processMessages();
    if (!detener_)
        MP[static_cast<std::size_t>(k)]->Reproduce();
}

void TFVAni::Button2Click()
{
    detener_ = true;
    close();
}

} // namespace shared
