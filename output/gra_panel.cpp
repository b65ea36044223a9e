/*
 * Builds the small floating window that shows the values of a picked bar or support. The
 * constructor creates the labels and rules once and places them in a fixed grid; after that only
 * texts, visibility and sizes change. MuestraValores copies a PanelValores into the labels, hides
 * the rows it doesn't need and ends in Ajusta, which measures what remains and resizes the window.
 * FGraD points to the panel constructed last, and is null before the first one and after that one
 * is destroyed.
 */
#include "output/gra_panel.h"

#include "platform/ui/qt_text.h"

#include <QGridLayout>
#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace shared {

namespace {

// The parent owns the label and deletes it; without a colour the label keeps the inherited text
// colour.
QLabel* Etiqueta(QWidget* padre, const char* nombre, Qt::Alignment alineacion, const char* color = nullptr)
{
    auto* l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setAlignment(alineacion | Qt::AlignVCenter);
    if (color)
        l->setStyleSheet(QString("color: %1;").arg(color));
    return l;
}

QFrame* Separador(QWidget* padre)
{
    auto* f = new QFrame(padre);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

TFGraD* FGraD = nullptr;

// Qt::ToolTip makes this a top-level window even with a parent, and showing it leaves the keyboard
// focus where it was.
TFGraD::TFGraD(QWidget* parent) : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    QPalette paleta = palette();
    paleta.setColor(QPalette::Window, paleta.color(QPalette::ToolTipBase));
    setPalette(paleta);
    const Qt::Alignment derecha = Qt::AlignRight;
    Lb = Etiqueta(this, "Lb", Qt::AlignLeft, "maroon");
    Ll = Etiqueta(this, "Ll", derecha);
    Ll->setText(QStringLiteral("9999.99m"));
    LDi = Etiqueta(this, "LDi", Qt::AlignHCenter, "navy");
    LDm = Etiqueta(this, "LDm", Qt::AlignHCenter, "navy");
    LDj = Etiqueta(this, "LDj", Qt::AlignHCenter, "navy");
    Li1 = Etiqueta(this, "Li1", derecha);
    Lm1 = Etiqueta(this, "Lm1", derecha);
    Lj1 = Etiqueta(this, "Lj1", derecha);
    lu1 = Etiqueta(this, "lu1", Qt::AlignLeft);
    Li2 = Etiqueta(this, "Li2", derecha);
    Lm2 = Etiqueta(this, "Lm2", derecha);
    Lj2 = Etiqueta(this, "Lj2", derecha);
    lu2 = Etiqueta(this, "lu2", Qt::AlignLeft);
    LAviso = Etiqueta(this, "LAviso", Qt::AlignLeft, "maroon");
    LAviso->setWordWrap(true);
    // Hidden before the first Ajusta, so that its empty row adds no height.
    LAviso->hide();
    bm = Separador(this);
    b1 = Separador(this);
    // The rows take the height of the font; the three value columns share the width evenly, so that
    // a value never leaves its column whatever its length.
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 2, 2, 2);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(1);
    g->addWidget(Lb, 0, 0, 1, 2);
    g->addWidget(Ll, 0, 2, 1, 2);
    g->addWidget(LDi, 1, 0);
    g->addWidget(LDm, 1, 1);
    g->addWidget(LDj, 1, 2);
    g->addWidget(Li1, 2, 0);
    g->addWidget(Lm1, 2, 1);
    g->addWidget(Lj1, 2, 2);
    g->addWidget(lu1, 2, 3);
    g->addWidget(bm, 3, 0, 1, 4);
    g->addWidget(Li2, 4, 0);
    g->addWidget(Lm2, 4, 1);
    g->addWidget(Lj2, 4, 2);
    g->addWidget(lu2, 4, 3);
    g->addWidget(b1, 5, 0, 1, 4);
    g->addWidget(LAviso, 6, 0, 1, 4);
    for (int c = 0; c < 3; ++c)
        g->setColumnStretch(c, 1);
    g->setSizeConstraint(QLayout::SetNoConstraint);
    Ajusta(true);
    FGraD = this;
}

// Call it after texts and visibility are set, since it measures both. The panel constants are
// lower bounds: one row needing 190 x 50 gives 190 x 55.
void TFGraD::Ajusta(bool dosFilas)
{
    // The coloured labels take their style sheet's font only once polished.
    ensurePolished();
    layout()->invalidate();
    layout()->activate();
    // The three value columns as wide as the widest of them.
    int columna = 0;
    // isHidden, not isVisible: while the panel itself is not on screen isVisible is false for its
    // labels too. Skipping hidden labels keeps their texts from widening the columns.
    for (QLabel* l : {LDi, LDm, LDj, Li1, Lm1, Lj1, Li2, Lm2, Lj2})
        if (!l->isHidden())
            columna = std::max(columna, l->sizeHint().width());
    for (QLabel* l : {LDi, LDm, LDj, Li1, Lm1, Lj1, Li2, Lm2, Lj2})
        l->setMinimumWidth(columna);
    const QSize necesita = sizeHint();
    resize(std::max(AnchoPanel, necesita.width()),
           std::max(dosFilas ? AltoPanelDosFilas : AltoPanelUnaFila, necesita.height()));
}

TFGraD::~TFGraD()
{
    // A newer panel may have taken the pointer, which then must stay.
    if (FGraD == this)
        FGraD = nullptr;
}

void TFGraD::MuestraValores(const PanelValores& p)
{
    const std::pair<QLabel*, const std::string*> textos[] = {
        {Lb, &p.Lb}, {Ll, &p.Ll}, {LDi, &p.LDi}, {LDm, &p.LDm}, {LDj, &p.LDj}, {Li1, &p.Li1}, {Lm1, &p.Lm1},
        {Lj1, &p.Lj1}, {lu1, &p.lu1}, {Li2, &p.Li2}, {Lm2, &p.Lm2}, {Lj2, &p.Lj2}, {lu2, &p.lu2},
    };
    // Empty texts are written too, so nothing of the previous pick remains.
    for (const auto& [etiqueta, texto] : textos)
        etiqueta->setText(platform::toQString(*texto));
    const bool aviso = !p.Aviso.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{LDi, LDm, LDj, Li1, Lm1, Lj1, lu1, bm})
        w->setVisible(!aviso);
    for (QWidget* w : std::initializer_list<QWidget*>{Li2, Lm2, Lj2, lu2, b1})
        w->setVisible(p.DosFilas && !aviso);
    LAviso->setText(platform::toQString(p.Aviso));
    LAviso->setVisible(aviso);
    // With margins of 4 and 2 the text gets 162 - 6 = 156 pixels. The label is polished first
    // because the height depends on its final font.
    if (aviso) {
        // Wrapped within the panel's width, as high as its lines.
        const int ancho = AnchoPanel - layout()->contentsMargins().left() - layout()->contentsMargins().right();
        LAviso->ensurePolished();
        LAviso->setFixedWidth(ancho);
        LAviso->setFixedHeight(LAviso->heightForWidth(ancho));
    }
    // A notice counts as one row, whatever DosFilas says.
    Ajusta(p.DosFilas && !aviso);
}

} // namespace shared
