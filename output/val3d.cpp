/*
 * Lets the user choose a view point and see its effect at once. The three spin boxes are where the
 * point is kept: the presets and FijaPunto write to them, and the preview reads them through Punto
 * each time it paints. A changed value passes through SeXdChange, which corrects a point the view
 * cannot use and asks for a repaint.
 */
#include "output/val3d.h"

#include "output/vista_previa3d.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace shared {

TFVal3D* FVal3D = nullptr;

namespace {

// The preview: painted from the dialog's current values.
class TVistaPrevia : public QWidget {
public:
    // The dialog is both the source of the values and the Qt ancestor that deletes this widget, so
    // the reference is not left behind by a dialog that has gone.
    explicit TVistaPrevia(TFVal3D& dialogo) : QWidget(&dialogo), dialogo_(dialogo)
    {
        // Qt does not erase the background first; this works because DibujaVistaPrevia begins by
        // filling the whole rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        platform::TQtCanvas lienzo(this, &painter);
        platform::Guarded([&] { DibujaVistaPrevia(lienzo, width(), height(), dialogo_.Punto(), dialogo_.Caja); });
    }

private:
    TFVal3D& dialogo_;
};

// The lower limit of 0 also serves the preview: EncuadraVistaPrevia finds the extremes of the box
// correctly for view points with no negative coordinate.
QSpinBox* Giro(QWidget* padre)
{
    auto* s = new QSpinBox(padre);
    s->setRange(0, 500);
    s->setSingleStep(25);
    s->setValue(250);
    return s;
}

QPushButton* Boton(QWidget* padre, const char* texto)
{
    return new QPushButton(platform::toQString(texto), padre);
}

} // namespace

// Laid out rather than placed: the dialog is as large as its captions need at any font, and no
// larger, and the user does not resize it.
TFVal3D::TFVal3D(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(platform::toQString("Punto de Vista 3D"));
    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    // Caja is read when painting, not here, so the opener can still fill it after construction.
    PB = new TVistaPrevia(*this);
    PB->setFixedSize(165, 153);
    auto* enMarco = new QVBoxLayout(marco);
    enMarco->setContentsMargins(11, 11, 11, 11);
    enMarco->addWidget(PB);

    auto* punto = new QGroupBox(platform::toQString(" Punto de Vista "), this);
    auto* ejes = new QGridLayout(punto);
    SeXd = Giro(punto);
    SeYd = Giro(punto);
    Sezd = Giro(punto);
    const char* nombres[] = {"X", "Y", "Z"};
    QSpinBox* giros[] = {SeXd, SeYd, Sezd};
    for (int k = 0; k < 3; ++k) {
        ejes->addWidget(new QLabel(nombres[k], punto), k, 0);
        ejes->addWidget(giros[k], k, 1);
    }
    Button2 = Boton(this, "Valores Originales");
    Button3 = Boton(this, "Plano XZ");
    Button4 = Boton(this, "Plano YZ");
    auto* derecha = new QVBoxLayout;
    derecha->addWidget(punto);
    derecha->addWidget(Button2);
    derecha->addWidget(Button3);
    derecha->addWidget(Button4);
    derecha->addStretch(1);
    auto* arriba = new QHBoxLayout;
    arriba->addWidget(marco);
    arriba->addLayout(derecha);

    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    Button1 = Boton(this, "&OK");
    Button1->setDefault(true);
    auto* abajo = new QHBoxLayout;
    abajo->addStretch(1);
    abajo->addWidget(Button1);

    auto* columna = new QVBoxLayout(this);
    columna->addLayout(arriba);
    columna->addWidget(linea);
    columna->addLayout(abajo);
    columna->setSizeConstraint(QLayout::SetFixedSize);

    // Connected once the boxes have their first values and PB exists, because SeXdChange uses PB.
    // The three boxes share that one handler.
    for (QSpinBox* s : {SeXd, SeYd, Sezd})
        connect(s, &QSpinBox::valueChanged, this, [this] { platform::Guarded([this] { SeXdChange(); }); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    FVal3D = this;
}

TFVal3D::~TFVal3D()
{
    // Another dialog may have been built since and taken the pointer over; its reference must
    // stay.
    if (FVal3D == this)
        FVal3D = nullptr;
}

void TFVal3D::FijaPunto(const Punto3D& p)
{
    // nearbyint takes halves to the even number by default, so 2.5 becomes 2, and the spin box
    // then limits the result to 0..500: 620 becomes 500.
    SeXd->setValue(static_cast<int>(std::nearbyint(p.X)));
    SeYd->setValue(static_cast<int>(std::nearbyint(p.Y)));
    Sezd->setValue(static_cast<int>(std::nearbyint(p.Z)));
}

Punto3D TFVal3D::Punto() const { return {double(SeXd->value()), double(SeYd->value()), double(Sezd->value())}; }

// Setting Y to 10 raises valueChanged and runs this method again; the second run finds Y no longer
// zero, so the recursion ends there.
void TFVal3D::SeXdChange()
{
    // Straight above the origin the view has no horizontal direction.
    if (SeXd->value() == 0 && SeYd->value() == 0)
        SeYd->setValue(10);
    PB->update();
}

// Y is set after X on purpose. Going from (250, 0, 0) to (0, 250, 0), X = 0 makes both zero for a
// moment and SeXdChange puts 10 in Y, which the next line replaces with 250.
void TFVal3D::Presenta(int x, int y, int z)
{
    SeXd->setValue(x);
    SeYd->setValue(y);
    Sezd->setValue(z);
    PB->update();
}

void TFVal3D::Button1Click() { close(); }
void TFVal3D::Button2Click() { Presenta(250, 250, 150); }
void TFVal3D::Button3Click() { Presenta(0, 250, 0); }
void TFVal3D::Button4Click() { Presenta(250, 0, 0); }

} // namespace shared
