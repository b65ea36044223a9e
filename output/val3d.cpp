#include "output/val3d.h"

#include "output/vista_previa3d.h"
#include "platform/ui/qt_canvas.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

namespace frame {

TFVal3D* FVal3D = nullptr;

namespace {

// The preview: painted from the dialog's current values.
class TVistaPrevia : public QWidget {
public:
    explicit TVistaPrevia(TFVal3D& dialogo) : QWidget(&dialogo), dialogo_(dialogo)
    {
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

QSpinBox* Giro(QWidget* padre, int y)
{
    auto* s = new QSpinBox(padre);
    s->setGeometry(248, y, 49, 22);
    s->setRange(0, 500);
    s->setSingleStep(25);
    s->setValue(250);
    return s;
}

QPushButton* Boton(QWidget* padre, const char* texto, int x, int y, int ancho)
{
    auto* b = new QPushButton(platform::toQString(texto), padre);
    b->setGeometry(x, y, ancho, 25);
    return b;
}

} // namespace

TFVal3D::TFVal3D(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(platform::toQString("Punto de Vista 3D"));
    setFixedSize(322, 245);
    auto* marco = new QFrame(this);
    marco->setFrameShape(QFrame::Box);
    marco->setGeometry(8, 8, 189, 181);
    PB = new TVistaPrevia(*this);
    PB->setGeometry(20, 20, 165, 153);
    auto* bisel = new QFrame(this);
    bisel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bisel->setGeometry(208, 16, 105, 85);
    auto* titulo = new QLabel(platform::toQString(" Punto de Vista "), this);
    titulo->move(216, 9);
    const char* ejes[] = {"X", "Y", "Z"};
    for (int k = 0; k < 3; ++k)
        (new QLabel(ejes[k], this))->setGeometry(236, 28 + 24 * k, 10, 15);
    SeXd = Giro(this, 24);
    SeYd = Giro(this, 48);
    Sezd = Giro(this, 72);
    Button2 = Boton(this, "Valores Originales", 208, 108, 105);
    Button3 = Boton(this, "Plano XZ", 208, 136, 105);
    Button4 = Boton(this, "Plano YZ", 208, 164, 105);
    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    linea->setGeometry(8, 196, 305, 2);
    Button1 = Boton(this, "&OK", 236, 212, 75);
    Button1->setDefault(true);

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
    if (FVal3D == this)
        FVal3D = nullptr;
}

void TFVal3D::FijaPunto(const Punto3D& p)
{
    SeXd->setValue(static_cast<int>(std::nearbyint(p.X)));
    SeYd->setValue(static_cast<int>(std::nearbyint(p.Y)));
    Sezd->setValue(static_cast<int>(std::nearbyint(p.Z)));
}

Punto3D TFVal3D::Punto() const { return {double(SeXd->value()), double(SeYd->value()), double(Sezd->value())}; }

void TFVal3D::SeXdChange()
{
    // Straight above the origin the view has no horizontal direction.
    if (SeXd->value() == 0 && SeYd->value() == 0)
        SeYd->setValue(10);
    PB->update();
}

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

} // namespace frame
