#include "output/gra_panel.h"

#include "platform/ui/qt_text.h"

#include <QLabel>
#include <QPalette>

namespace frame {

namespace {

QLabel* Etiqueta(QWidget* padre, int x, int y, int ancho, Qt::Alignment alineacion, const char* color = nullptr)
{
    auto* l = new QLabel(padre);
    l->setGeometry(x, y, ancho, 15);
    l->setAlignment(alineacion | Qt::AlignVCenter);
    if (color)
        l->setStyleSheet(QString("color: %1;").arg(color));
    return l;
}

QFrame* Separador(QWidget* padre, int x, int y, int ancho, int alto)
{
    auto* f = new QFrame(padre);
    f->setFrameShape(ancho > alto ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(x, y, ancho, alto);
    return f;
}

} // namespace

TFGraD* FGraD = nullptr;

TFGraD::TFGraD(QWidget* parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, paleta.color(QPalette::ToolTipBase));
    setPalette(paleta);
    const Qt::Alignment derecha = Qt::AlignRight;
    Lb = Etiqueta(this, 4, 2, 70, Qt::AlignLeft, "maroon");
    Ll = Etiqueta(this, 74, 2, 84, derecha);
    Ll->setText(QStringLiteral("9999.99m"));
    LDi = Etiqueta(this, 4, 18, 45, Qt::AlignHCenter, "navy");
    LDm = Etiqueta(this, 52, 18, 45, Qt::AlignHCenter, "navy");
    LDj = Etiqueta(this, 100, 18, 45, Qt::AlignHCenter, "navy");
    Li1 = Etiqueta(this, 4, 34, 45, derecha);
    Lm1 = Etiqueta(this, 52, 34, 45, derecha);
    Lj1 = Etiqueta(this, 100, 34, 45, derecha);
    lu1 = Etiqueta(this, 147, 34, 14, Qt::AlignLeft);
    Li2 = Etiqueta(this, 4, 52, 45, derecha);
    Lm2 = Etiqueta(this, 52, 52, 45, derecha);
    Lj2 = Etiqueta(this, 100, 52, 45, derecha);
    lu2 = Etiqueta(this, 147, 52, 14, Qt::AlignLeft);
    bm = Separador(this, 2, 49, 158, 2);
    b1 = Separador(this, 2, 65, 158, 2);
    b2 = Separador(this, 50, 50, 2, 16);
    b3 = Separador(this, 98, 50, 2, 16);
    b4 = Separador(this, 146, 50, 2, 16);
    b5 = Separador(this, 2, 50, 2, 16);
    resize(AnchoPanel, AltoPanelDosFilas);
    FGraD = this;
}

TFGraD::~TFGraD()
{
    if (FGraD == this)
        FGraD = nullptr;
}

void TFGraD::MuestraValores(const PanelValores& p)
{
    const std::pair<QLabel*, const std::string*> textos[] = {
        {Lb, &p.Lb}, {Ll, &p.Ll}, {LDi, &p.LDi}, {LDm, &p.LDm}, {LDj, &p.LDj}, {Li1, &p.Li1}, {Lm1, &p.Lm1},
        {Lj1, &p.Lj1}, {lu1, &p.lu1}, {Li2, &p.Li2}, {Lm2, &p.Lm2}, {Lj2, &p.Lj2}, {lu2, &p.lu2},
    };
    for (const auto& [etiqueta, texto] : textos)
        etiqueta->setText(platform::toQString(*texto));
    for (QWidget* w : std::initializer_list<QWidget*>{Li2, Lm2, Lj2, lu2, b1, b2, b3, b4, b5})
        w->setVisible(p.DosFilas);
    resize(AnchoPanel, p.DosFilas ? AltoPanelDosFilas : AltoPanelUnaFila);
}

} // namespace frame
