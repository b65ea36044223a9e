#include "output/impreso.h"

#include "output/impresora.h"
#include "platform/core/printer.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace frame {

TFImpreso* FImpreso = nullptr;

namespace {

// The sheet's surface: its paint event is the window's.
class PaintBox : public QWidget {
public:
    explicit PaintBox(std::function<void()> onPaint) : onPaint_(std::move(onPaint)) {}

protected:
    void paintEvent(QPaintEvent*) override { onPaint_(); }

private:
    std::function<void()> onPaint_;
};

QPushButton* Boton(const char* texto, QWidget* parent)
{
    auto* boton = new QPushButton(platform::toQString(texto), parent);
    boton->setAutoDefault(false);
    return boton;
}

} // namespace

TFImpreso::TFImpreso(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(platform::toQString("Impresi\xF3n por Pantalla"));
    Panel1 = new QWidget(this);
    SpeedButton1 = Boton("Mayor Detalle", Panel1);
    SpeedButton2 = Boton("Menor Detalle", Panel1);
    ECx = new QLineEdit(Panel1);
    ECx->setReadOnly(true);
    ECx->setMaximumWidth(40);
    SpeedButton4 = Boton("Hoja Anterior [PgUp]", Panel1);
    SpeedButton3 = Boton("Hoja Siguiente [PgDwn]", Panel1);
    CBHojas = new QComboBox(Panel1);
    LHojas = new QLabel(Panel1);
    BtCopia = Boton("Imprimir &Hoja", Panel1);
    BitBtn1 = new QPushButton(platform::toQString("&FIN"), Panel1);
    BitBtn1->setDefault(true);

    auto* herramientas = new QHBoxLayout(Panel1);
    herramientas->addWidget(SpeedButton1);
    herramientas->addWidget(SpeedButton2);
    herramientas->addWidget(new QLabel(platform::toQString("xZoom"), Panel1));
    herramientas->addWidget(ECx);
    herramientas->addWidget(SpeedButton4);
    herramientas->addWidget(SpeedButton3);
    herramientas->addWidget(CBHojas);
    herramientas->addWidget(LHojas);
    herramientas->addWidget(new QLabel(platform::toQString("Hojas"), Panel1));
    herramientas->addStretch();
    herramientas->addWidget(BtCopia);
    herramientas->addWidget(BitBtn1);

    SBPrev = new QScrollArea(this);
    PBPrev = new PaintBox([this] { PBPrevPaint(); });
    SBPrev->setWidget(PBPrev);
    SBPrev->setWidgetResizable(false);

    auto* columna = new QVBoxLayout(this);
    columna->addWidget(Panel1);
    columna->addWidget(SBPrev, 1);

    connect(SpeedButton1, &QPushButton::clicked, this, [this] { platform::Guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { platform::Guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { platform::Guarded([this] { SpeedButton3Click(); }); });
    connect(SpeedButton4, &QPushButton::clicked, this, [this] { platform::Guarded([this] { SpeedButton4Click(); }); });
    connect(CBHojas, &QComboBox::currentIndexChanged, this,
            [this](int index) { platform::Guarded([this, index] { CBHojasChange(index); }); });
    connect(BtCopia, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtCopiaClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

    FImpreso = this;
    SetMostradorPreview([this](const PageMetrics& documento) { Muestra(documento); });
}

TFImpreso::~TFImpreso()
{
    if (FImpreso == this) {
        FImpreso = nullptr;
        SetMostradorPreview(nullptr);
    }
}

void TFImpreso::Muestra(const PageMetrics& documento)
{
    vista.documento = documento;
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TFImpreso::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

void TFImpreso::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFImpreso::FormShow()
{
    SBPrev->horizontalScrollBar()->setValue(0);
    SBPrev->verticalScrollBar()->setValue(0);
    vista.Abre();
    comboLibre_ = false;
    CBHojas->clear();
    for (int hoja = 1; hoja <= vista.hojas; ++hoja)
        CBHojas->addItem(QString("Hoja %1").arg(hoja));
    comboLibre_ = true;
    LHojas->setText(QString::number(vista.hojas));
    platform::TQtCanvas medida(PBPrev);
    CalculaEscala(medida);
    PBPrev->update();
}

void TFImpreso::CalculaEscala(platform::TCanvas& canvas)
{
    vista.CalculaEscala(canvas, SBPrev->viewport()->width(), SBPrev->viewport()->height());
    ECx->setText(QString::number(vista.zoom));
    comboLibre_ = false;
    CBHojas->setCurrentIndex(vista.hoja - 1);
    comboLibre_ = true;
    CBHojas->setFocus();
    const QSize hoja(std::max(1, vista.pantalla.pageWidth), std::max(1, vista.pantalla.pageHeight));
    if (PBPrev->size() != hoja)
        PBPrev->setFixedSize(hoja);
}

void TFImpreso::FormClose()
{
    vista.Cierra();
    SBPrev->horizontalScrollBar()->setValue(0);
    SBPrev->verticalScrollBar()->setValue(0);
}

void TFImpreso::PBPrevPaint()
{
    platform::Guarded([this] {
        platform::HourglassCursor reloj;
        QPainter painter(PBPrev);
        platform::TQtCanvas canvas(PBPrev, &painter);
        CalculaEscala(canvas);
        vista.DibujaHoja(canvas);
        vista.MuestraHoja(canvas);
        if (vista.acompanante)
            hojaImpresa_ = true;
    });
}

void TFImpreso::SpeedButton1Click()
{
    vista.MayorDetalle();
    PBPrev->update();
}

void TFImpreso::SpeedButton2Click()
{
    vista.MenorDetalle();
    PBPrev->update();
}

void TFImpreso::SpeedButton3Click()
{
    if (vista.HojaSiguiente())
        PBPrev->update();
}

void TFImpreso::SpeedButton4Click()
{
    if (vista.HojaAnterior())
        PBPrev->update();
}

void TFImpreso::CBHojasChange(int index)
{
    if (!comboLibre_ || index < 0)
        return;
    vista.hoja = index + 1;
    PBPrev->update();
}

void TFImpreso::BitBtn1Click()
{
    accept();
}

// The shown sheet goes to the printer as the document laid it out: a page layer takes the
// document's metrics block and runs every record the screen replays.
void TFImpreso::BtCopiaClick()
{
    platform::HourglassCursor reloj;
    auto copia = std::make_unique<TImpresora>();
    copia->Medidas = vista.documento;
    copia->Fuente = vista.fuentePreview;
    platform::Printer().Canvas().Font = copia->Fuente;
    DocumentoEnCurso documento(*copia, 0);
    vista.acompanante = copia.get();
    struct Suelta {
        TVistaPrevia& vista;
        ~Suelta() { vista.acompanante = nullptr; }
    } suelta{vista};
    if (comboLibre_ && CBHojas->currentIndex() >= 0)
        vista.hoja = CBHojas->currentIndex() + 1;
    hojaImpresa_ = false;
    PBPrev->repaint();
    // A sheet the paint could not replay is not printed half: the printer's job is thrown away.
    if (hojaImpresa_)
        documento.Termina();
}

} // namespace frame
