/*
 * Shows a recorded document modally, one sheet at a time, and can send the shown sheet to the
 * printer. The buttons and the sheet combo change the preview state and ask for a repaint; the
 * paint event lays the sheet out, draws it and puts it on the screen. Printing takes the same
 * path: it attaches a page layer to the preview state, forces a paint and ends the printer's
 * document only if that paint ran through. The window registers itself as the preview presenter
 * when it is made and withdraws when it is destroyed.
 */
#include "output/impreso.h"

#include "output/impresora.h"
#include "platform/core/printer.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_place.h"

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

namespace shared {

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

QPushButton* Button(const char* texto, QWidget* parent)
{
    auto* boton = new QPushButton(platform::toQString(texto), parent);
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus;
    // switching that off leaves Enter to the FIN button.
    boton->setAutoDefault(false);
    return boton;
}

} // namespace

TFImpreso::TFImpreso(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(platform::toQString("Impresi\xF3n por Pantalla"));
    Panel1 = new QWidget(this);
    SpeedButton1 = Button("Mayor Detalle", Panel1);
    SpeedButton2 = Button("Menor Detalle", Panel1);
    ECx = new QLineEdit(Panel1);
    ECx->setReadOnly(true);
    ECx->setMaximumWidth(40);
    SpeedButton4 = Button("Hoja Anterior [PgUp]", Panel1);
    SpeedButton3 = Button("Hoja Siguiente [PgDwn]", Panel1);
    CBHojas = new QComboBox(Panel1);
    LHojas = new QLabel(Panel1);
    BtCopia = Button("Imprimir &Hoja", Panel1);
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
    // The scroll area takes ownership of the sheet, which is why it is created without a parent.
    SBPrev->setWidget(PBPrev);
    // The sheet keeps the fixed size set in CalculaEscala, so a sheet larger than the viewport
    // gets scroll bars instead of being squeezed.
    SBPrev->setWidgetResizable(false);

    // A window narrower than the tool panel scrolls it sideways; its buttons keep their captions.
    auto* columna = new QVBoxLayout(this);
    columna->addWidget(platform::ScrollingStrip(Panel1, this));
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
    // The presenter captures this window, so it must not outlive it; the destructor takes it back.
    SetPreviewPresenter([this](const PageMetrics& document) { ShowDocument(document); });
}

TFImpreso::~TFImpreso()
{
    // If a later window has taken over FImpreso, its registration is left alone.
    if (FImpreso == this) {
        FImpreso = nullptr;
        SetPreviewPresenter(nullptr);
    }
}

void TFImpreso::ShowDocument(const PageMetrics& document)
{
    // The metrics must be in place before the window is shown, because the show event runs
    // FormShow, which opens the preview state.
    vista.document = document;
    platform::OpenMaximized(*this);
    exec();
}

void TFImpreso::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    platform::Guarded([this] { FormShow(); });
}

void TFImpreso::done(int result)
{
    // In Qt both accept and reject end in done, so the preview state is closed whichever way the
    // dialog is left.
    FormClose();
    QDialog::done(result);
}

void TFImpreso::FormShow()
{
    SBPrev->horizontalScrollBar()->setValue(0);
    SBPrev->verticalScrollBar()->setValue(0);
    vista.Open();
    // Clearing and filling the combo emits index changes; with the flag down CBHojasChange ignores
    // them and the sheet number stays as Open left it.
    comboFree_ = false;
    CBHojas->clear();
    for (int sheet = 1; sheet <= vista.sheetCount; ++sheet)
        CBHojas->addItem(QString("Hoja %1").arg(sheet));
    comboFree_ = true;
    LHojas->setText(QString::number(vista.sheetCount));
    // There is no paint event here, so this canvas has no painter; it serves to lay the sheet out
    // and size it before the first paint.
    platform::TQtCanvas medida(PBPrev);
    CalculaEscala(medida);
    PBPrev->update();
}

void TFImpreso::CalculaEscala(platform::TCanvas& canvas)
{
    vista.CalculaEscala(canvas, SBPrev->viewport()->width(), SBPrev->viewport()->height());
    ECx->setText(QString::number(vista.zoom));
    comboFree_ = false;
    // Sheets count from 1 and combo entries from 0: sheet 3 is index 2.
    CBHojas->setCurrentIndex(vista.sheet - 1);
    comboFree_ = true;
    CBHojas->setFocus();
    const QSize sheet(std::max(1, vista.screen.pageWidth), std::max(1, vista.screen.pageHeight));
    // This runs inside every paint as well, so the size is set only when it differs; otherwise
    // each paint would touch the widget's geometry again.
    if (PBPrev->size() != sheet)
        PBPrev->setFixedSize(sheet);
}

void TFImpreso::FormClose()
{
    vista.Close();
    SBPrev->horizontalScrollBar()->setValue(0);
    SBPrev->verticalScrollBar()->setValue(0);
}

void TFImpreso::PBPrevPaint()
{
    platform::Guarded([this] {
        platform::HourglassCursor reloj;
        QPainter painter(PBPrev);
        platform::TQtCanvas canvas(PBPrev, &painter);
        // The zoom, the sheet or the viewport may have changed since the last paint, so the layout
        // is worked out anew before drawing.
        CalculaEscala(canvas);
        vista.DibujaHoja(canvas);
        vista.MuestraHoja(canvas);
        // An exception in the steps above skips this line, so the flag stays false for a sheet
        // that was not finished.
        if (vista.printAlong)
            sheetPrinted_ = true;
    });
}

void TFImpreso::SpeedButton1Click()
{
    vista.ZoomIn();
    PBPrev->update();
}

void TFImpreso::SpeedButton2Click()
{
    vista.ZoomOut();
    PBPrev->update();
}

void TFImpreso::SpeedButton3Click()
{
    if (vista.NextSheet())
        PBPrev->update();
}

void TFImpreso::SpeedButton4Click()
{
    if (vista.PreviousSheet())
        PBPrev->update();
}

void TFImpreso::CBHojasChange(int index)
{
    // A negative index means that the combo has no selection, as after clear().
    if (!comboFree_ || index < 0)
        return;
    vista.sheet = index + 1;
    PBPrev->update();
}

void TFImpreso::BitBtn1Click()
{
    accept();
}

// The shown sheet goes to the printer as the document laid it out: a page layer takes the
// document's metrics block and runs every record the screen replays. The preview's font becomes
// only the layer's own, where its world font keeps the canvas font; the printer canvas keeps the
// report font the new layer gave it, since the preview's font may be the screen's, sized in
// screen pixels.
void TFImpreso::BtCopiaClick()
{
    if (!EligeImpresora())
        return;
    platform::HourglassCursor reloj;
    auto copia = std::make_unique<TImpresora>();
    copia->Metrics = vista.document;
    copia->Fuente = vista.previewFont;
    // Locals are destroyed in reverse order: the preview state lets go of the layer first, then
    // the guard ends, and the layer itself goes after both.
    DocumentGuard document(*copia, 0);
    vista.printAlong = copia.get();
    struct ReleasePrintAlong {
        PreviewSheets& vista;
        ~ReleasePrintAlong() { vista.printAlong = nullptr; }
    } releasePrintAlong{vista};
    if (comboFree_ && CBHojas->currentIndex() >= 0)
        vista.sheet = CBHojas->currentIndex() + 1;
    sheetPrinted_ = false;
    // repaint() paints before it returns; update() would only queue the paint, and the flag below
    // would be read too early.
    PBPrev->repaint();
    // A sheet the paint could not replay is not printed half: the printer's job is thrown away.
    if (sheetPrinted_)
        document.Termina();
}

} // namespace shared
