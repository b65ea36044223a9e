/*
 * Runs the dialog that records and plays the animation of a deformed shape. Generating draws each
 * step through cuadros_ into imagen_, copies it as a bitmap into LBIg, writes the list to the file
 * named in EArch and then loops the player over it. The stack shows either the drawn picture or
 * the player, and videoVisible_, generando_ and cierrePendiente_ decide what a resize or a close
 * may do meanwhile. Those flags matter because processing messages during a generation lets such
 * events in between two frames.
 */
#include "output/anima_dialogo.h"

#include "output/reproductor_avi.h"
#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/whole_text_edit.h"
#include "structure/util/project_context.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QVBoxLayout>

#include <functional>

namespace shared {

namespace {

using platform::toQString;

// The picture of the frames: painted as it is, and a size change reported to the dialog.
class ImagenCuadro : public QWidget {
public:
    // Keeps a reference, so a picture redrawn or replaced in the dialog shows on the next update;
    // the image must outlive this widget's painting.
    ImagenCuadro(const QImage& imagen, QWidget* parent) : QWidget(parent), imagen_(imagen) {}
    std::function<void()> AlCambiarTamano;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.drawImage(0, 0, imagen_);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (AlCambiarTamano)
            AlCambiarTamano();
    }

private:
    const QImage& imagen_;
};

// Makes an independent copy, since the dialog draws the next frame over the same image. Converting
// to RGB32 first guarantees rows that can be read as QRgb.
std::unique_ptr<platform::TBitmap> BitmapDeImagen(const QImage& imagen)
{
    const QImage rgb = imagen.convertToFormat(QImage::Format_RGB32);
    auto b = std::make_unique<platform::TBitmap>();
    b->SetPixelFormat(platform::TPixelFormat::pf24bit);
    b->SetSize(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* origen = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        platform::TColor* destino = b->ColorLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            destino[x] = platform::RGB(std::uint8_t(qRed(origen[x])), std::uint8_t(qGreen(origen[x])),
                                       std::uint8_t(qBlue(origen[x])));
    }
    return b;
}

void Avisa(const std::string& texto) { platform::messageBoxService().show(texto, "", platform::MbOk); }

// Restores the dialog after a generation, however it ends.
class FinGeneracion {
public:
    explicit FinGeneracion(std::function<void()> fin) : fin_(std::move(fin)) {}
    ~FinGeneracion() { fin_(); }
    FinGeneracion(const FinGeneracion&) = delete;
    FinGeneracion& operator=(const FinGeneracion&) = delete;

private:
    std::function<void()> fin_;
};

} // namespace

TFAnimaBase::TFAnimaBase(CuadrosAnimacion& cuadros, QWidget* parent) : QDialog(parent), cuadros_(cuadros)
{
    setWindowTitle(toQString("Animaci\xF3n"));
    resize(255, 370);
    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(0);

    NIg = new QStackedWidget(this);
    auto* imagen = new ImagenCuadro(imagen_, NIg);
    imagen->AlCambiarTamano = [this] { platform::Guarded([this] { FormResize(); }); };
    IgOr = imagen;
    MPAvi = new TReproductorAvi(true, NIg);
    MPAvi->Pantalla->setToolTip(toQString("Video .."));
    MPAvi->AlTerminar = [this] { MPAviNotify(); };
    MPAvi->AlPulsar = [this](TReproductorAvi::Boton b) {
        MPAviClick(b == TReproductorAvi::Boton::Reproducir);
    };
    // Page 0 is the picture and page 1 the player; DetieneAvi and ReproduceAvi switch by these
    // indexes, so the order of insertion counts.
    NIg->addWidget(IgOr);
    NIg->addWidget(MPAvi);
    columna->addWidget(NIg, 1);

    auto* panel1 = new QWidget(this);
    panel1->setFixedHeight(166);
    auto* rejilla = new QGridLayout(panel1);
    EArch = new platform::WholeTextEdit(panel1);
    EArch->setFocusPolicy(Qt::ClickFocus);
    BtArch = new QPushButton("...", panel1);
    BtArch->setFixedWidth(28);
    SeNroC = new QSpinBox(panel1);
    // From 5 up, PasosAnimacion always yields frames: 5 gives 4 and the default 20 gives 20.
    SeNroC->setRange(5, 40);
    SeNroC->setValue(20);
    SeF = new QSpinBox(panel1);
    SeF->setRange(1, 15);
    SeF->setValue(5);
    BtGenera = new QPushButton(toQString("&Generar Animaci\xF3n"), panel1);
    Button1 = new QPushButton(toQString("&FIN"), panel1);
    auto etiqueta = [&](const char* texto, QWidget* destino) {
        auto* l = new QLabel(toQString(texto), panel1);
        l->setBuddy(destino);
        return l;
    };
    rejilla->addWidget(etiqueta("&Archivo a Generar :", EArch), 0, 0, 1, 2);
    rejilla->addWidget(EArch, 1, 0);
    rejilla->addWidget(BtArch, 1, 1);
    rejilla->addWidget(etiqueta("&Nro de Cuadros :", SeNroC), 2, 0);
    rejilla->addWidget(SeNroC, 2, 1);
    rejilla->addWidget(etiqueta("&Velocidad Animaci\xF3n :", SeF), 3, 0);
    rejilla->addWidget(SeF, 3, 1);
    rejilla->addWidget(BtGenera, 4, 0);
    rejilla->addWidget(Button1, 4, 1);
    columna->addWidget(panel1);
    StB = new QStatusBar(this);
    StB->setSizeGripEnabled(false);
    columna->addWidget(StB);

    connect(BtGenera, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtGeneraClick(); }); });
    connect(BtArch, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtArchClick(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { Button1Click(); }); });
}

// Stops the player while the members its callbacks reach still exist.
TFAnimaBase::~TFAnimaBase() { MPAvi->Detiene(); }

void TFAnimaBase::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only the first showing sets the default name and draws the resting picture; a later one
    // keeps the chosen file.
    if (!mostrado_) {
        mostrado_ = true;
        platform::Guarded([this] { FormShow(); });
    }
}

void TFAnimaBase::closeEvent(QCloseEvent* e)
{
    if (generando_) {
        // The frames are in use: the generation stops at its next step and closes the dialog then.
        cierrePendiente_ = true;
        e->ignore();
        return;
    }
    platform::Guarded([this] { FormClose(); });
    QDialog::closeEvent(e);
}

void TFAnimaBase::FormShow()
{
    const std::string nombre
        = NombreAviPorDefecto(DirProyecto, NombreProyecto, cuadros_.Datos().Hipotesis);
    carpeta_ = CarpetaDe(nombre);
    nombre_ = NombreDe(nombre);
    EArch->setText(platform::toQPath(nombre));
    // The whole path may widen the dialog: it takes that width now, so that the picture is
    // prepared at the size it keeps rather than laid out anew under the first frames.
    layout()->activate();
    DetieneAvi();
    PreparaVista();
    DibujaCuadro(0);
}

void TFAnimaBase::FormResize()
{
    // Before the first showing there is nothing prepared to redo, and during playback or
    // generation the recorded frames must stay, and stay equal in size.
    if (!mostrado_ || videoVisible_ || generando_)
        return;
    // A null image makes DibujaCuadro allocate one at the new size.
    imagen_ = QImage();
    PreparaVista();
    DibujaCuadro(0);
}

void TFAnimaBase::FormClose()
{
    DetieneAvi();
    LiberaCuadros();
}

void TFAnimaBase::Button1Click()
{
    DetieneAvi();
    close();
}

void TFAnimaBase::PreparaVista()
{
    // Frames recorded for an earlier view are dropped, as the writer refuses pictures of mixed
    // sizes.
    LiberaCuadros();
    DetieneAvi();
    cuadros_.PreparaVista(IgOr->width(), IgOr->height());
}

void TFAnimaBase::DibujaCuadro(int a)
{
    // The picture keeps its size until a resize drops it, so every frame of a run is equal.
    if (imagen_.isNull())
        imagen_ = QImage(std::max(1, IgOr->width()), std::max(1, IgOr->height()), QImage::Format_RGB32);
    cuadros_.FijaLienzo(imagen_.width(), imagen_.height());
    {
        QPainter p(&imagen_);
        platform::TQtCanvas lienzo(&imagen_, &p);
        cuadros_.DibujaCuadro(a, lienzo);
    }
    IgOr->update();
}

void TFAnimaBase::LiberaCuadros() { LBIg.clear(); }

void TFAnimaBase::DetieneAvi()
{
    videoVisible_ = false;
    // Set before stopping, so that an end notice arriving meanwhile does not start the video
    // again.
    bucleDetenido_ = true;
    MPAvi->Detiene();
    NIg->setCurrentIndex(0);
    MPAvi->hide();
}

void TFAnimaBase::AgregaCuadro(int etiqueta)
{
    LBIg.push_back({std::to_string(etiqueta), BitmapDeImagen(imagen_)});
}

void TFAnimaBase::GeneraCuadros()
{
    platform::HourglassCursor espera;
    // Starts from an empty list, so that a second generation does not append to the first one's
    // frames.
    PreparaVista();
    for (const PasoAnimacion& paso : PasosAnimacion(SeNroC->value(), cuadros_.Datos().Amplitud)) {
        StB->showMessage(toQString("Cuadro " + std::to_string(paso.Etiqueta)));
        // Shows the counter and lets a click or a close in; closeEvent then only sets
        // cierrePendiente_, which is tested before the next frame is drawn.
        platform::processMessages();
        if (cierrePendiente_)
            return;
        DibujaCuadro(paso.Factor);
        AgregaCuadro(paso.Etiqueta);
    }
}

void TFAnimaBase::BtGeneraClick()
{
    // Messages are processed inside this method, so a second request could enter it again.
    if (generando_)
        return;
    generando_ = true;
    BtGenera->setEnabled(false);
    bool reproducir = false;
    {
        FinGeneracion fin([this] {
            generando_ = false;
            BtGenera->setEnabled(true);
        });
        GeneraCuadros();
        if (cierrePendiente_) {
            LiberaCuadros();
        } else {
            StB->showMessage(toQString("Guardando AVI .."));
            // A close asked for here no longer stops the writing: the file is still written, then
            // the dialog closes without playing it.
            platform::processMessages();
            reproducir = GrabaAvi();
            StB->clearMessage();
        }
    }
    // Placed after the block above, because its end clears generando_; with the flag still set,
    // closeEvent would refuse this close as well.
    if (cierrePendiente_) {
        cierrePendiente_ = false;
        close();
        return;
    }
    if (reproducir)
        ReproduceAvi();
}

bool TFAnimaBase::GrabaAvi()
{
    // The name as the edit holds it is the file written and then played.
    archivo_ = platform::fromQString(EArch->text());
    // The player lets go of the previous file before it is written again.
    MPAvi->Cierra();
    // Qualified because this member hides the free function of the same name. A false result is
    // reported here, while EAviFrame passes on to the Guarded call around the click, and neither
    // leads to playback.
    if (!shared::GrabaAvi(LBIg, archivo_, SeF->value())) {
        Avisa(MensajeAviNoGrabado(archivo_));
        return false;
    }
    return true;
}

bool TFAnimaBase::ReproduceAvi()
{
    // Showing the player may lay the dialog out: a resize meanwhile is not the user's, and must
    // not drop the frames just recorded.
    videoVisible_ = true;
    MPAvi->show();
    NIg->setCurrentIndex(1);
    MPAvi->Detiene();
    if (!MPAvi->Abre(archivo_)) {
        DetieneAvi();
        Avisa("No se pudo abrir el archivo de animaci\xF3n " + platform::displayPath(archivo_));
        return false;
    }
    platform::processMessages();
    MPAvi->Paso(1);
    // Looping is allowed only now, so an end notice during opening or stepping does not start
    // playback early.
    bucleDetenido_ = false;
    MPAvi->Reproduce();
    return true;
}

void TFAnimaBase::MPAviNotify()
{
    // Restarting at each end makes the video loop until DetieneAvi or a player button other than
    // play sets the flag.
    if (!bucleDetenido_)
        MPAvi->Reproduce();
}

void TFAnimaBase::MPAviClick(bool reproducir) { bucleDetenido_ = !reproducir; }

void TFAnimaBase::BtArchClick()
{
    platform::FileDialogRequest pedido;
    pedido.filter = "Animacions (AVI)|*.AVI";
    pedido.defaultExt = "AVI";
    // Starts from the last choice or the default, not from text typed into EArch, and cancelling
    // leaves all three as they were.
    pedido.initialDir = carpeta_;
    pedido.fileName = nombre_;
    const std::optional<std::string> elegido = platform::fileDialogService().save(pedido);
    if (!elegido)
        return;
    carpeta_ = CarpetaDe(*elegido);
    // A chosen demo.x becomes demo.AVI; EArch shows the result, and its text is what GrabaAvi
    // writes.
    nombre_ = NombreConExtensionAvi(NombreDe(*elegido));
    EArch->setText(platform::toQPath(carpeta_ + nombre_));
}

} // namespace shared
