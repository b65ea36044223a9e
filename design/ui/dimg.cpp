/*
 * Builds and runs the modal dialog that takes a section's measures in cm, with one page for a
 * rectangle and one for a T. The radio buttons choose the page, and that same choice decides which
 * entries are checked on OK and read back afterwards. Entries stay as plain text until then. The
 * caller sets the type and fills the entries, runs the dialog, and reads the values once it has
 * been accepted.
 */
#include "design/ui/dimg.h"

#include "platform/core/message_box.h"
#include "platform/ui/qt_services.h"
#include "platform/ui/qt_text.h"
#include "structure/util/formatting.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace shared {

TFDimG* FDimG = nullptr;

namespace {

QString q(const std::string& s) { return platform::toQString(s); }

// from_chars takes a point as decimal mark whatever the locale, hence ComaAPunto before it. The
// parse must use up the whole trimmed text, so "12cm", an empty entry and "+5" give nothing; "nan"
// and "inf" do parse and are turned away by isfinite. Negative numbers and zero pass.
std::optional<double> Numero(const QLineEdit* e)
{
    const std::string texto = shared::ComaAPunto(platform::fromQString(e->text().trimmed()));
    double valor = 0;
    const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (texto.empty() || r.ec != std::errc() || r.ptr != texto.data() + texto.size() || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

// A sketch of the section with its measures named, in place of the form's pictures.
QLabel* Croquis(QWidget* padre, bool t)
{
    QPixmap p(150, 170);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(Qt::black);
    if (t) {
        g.drawPolygon(QPolygon({{15, 20}, {135, 20}, {135, 45}, {95, 45}, {95, 150}, {55, 150}, {55, 45}, {15, 45}}));
        g.drawText(70, 14, "b");
        g.drawText(140, 36, "d");
        g.drawText(68, 164, "b0");
        g.drawText(100, 110, "d0");
    } else {
        g.drawRect(40, 20, 70, 130);
        g.drawText(72, 14, "b");
        g.drawText(115, 90, "d");
    }
    // Both shapes run from 20 to 150 in height, so the same dashed lines serve either one: h ten
    // pixels above the bottom edge, Hp ten below the top.
    g.setPen(Qt::DashLine);
    g.drawLine(30, 140, 120, 140);
    g.drawText(2, 144, "h");
    g.drawLine(30, 30, 120, 30);
    g.drawText(2, 34, "Hp");
    auto* l = new QLabel(padre);
    l->setPixmap(p);
    return l;
}

QLineEdit* Edicion(QWidget* padre)
{
    auto* e = new QLineEdit(padre);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The entries were created under the dialog, before the pages existed; giving them the page as
// parent makes them show and hide with it.
QWidget* Pagina(QWidget* padre, bool t, const std::vector<std::pair<const char*, QLineEdit*>>& ediciones,
                QPushButton* extra)
{
    auto* p = new QWidget(padre);
    auto* h = new QHBoxLayout(p);
    h->addWidget(Croquis(p, t));
    auto* f = new QFormLayout;
    for (const auto& [rotulo, e] : ediciones) {
        e->setParent(p);
        f->addRow(q(rotulo), e);
    }
    if (extra) {
        extra->setParent(p);
        f->addRow(extra);
    }
    h->addLayout(f);
    return p;
}

} // namespace

TFDimG::TFDimG(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(q("Dimensiones de la Barra"));
    setModal(true);
    auto* grupo = new QGroupBox(q("Tipo"), this);
    RgTipo[0] = new QRadioButton(q("Rectangular"), grupo);
    RgTipo[1] = new QRadioButton(q("Tipo \"T\""), grupo);
    auto* hg = new QHBoxLayout(grupo);
    hg->addWidget(RgTipo[0]);
    hg->addWidget(RgTipo[1]);
    for (QLineEdit** e : {&Erb, &Erd, &Erh, &Erhp, &Etb, &Etd, &Etb0, &Etd0, &Eth, &Ethp})
        *e = Edicion(this);
    BtPredimensionar = new QPushButton(q("&Predimensionar"), this);
    Nb = new QStackedWidget(this);
    Nb->addWidget(Pagina(Nb, false, {{"b [cm]", Erb}, {"d [cm]", Erd}, {"h [cm]", Erh}, {"Hp [cm]", Erhp}},
                         BtPredimensionar));
    Nb->addWidget(Pagina(Nb, true,
                         {{"b [cm]", Etb}, {"d [cm]", Etd}, {"b0 [cm]", Etb0}, {"d0 [cm]", Etd0}, {"h [cm]", Eth},
                          {"Hp [cm]", Ethp}},
                         nullptr));
    BtOk = new QPushButton(q("&OK"), this);
    BtOk->setDefault(true);
    BtCancelar = new QPushButton(q("&Cancelar"), this);
    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(BtOk);
    botones->addWidget(BtCancelar);
    auto* v = new QVBoxLayout(this);
    v->addWidget(grupo);
    v->addWidget(Nb);
    v->addLayout(botones);

    // toggled also comes from the button that goes off, so the page turns just for the one that
    // goes on. The index i is both the button's and its page's.
    for (int i = 0; i < 2; ++i)
        connect(RgTipo[i], &QRadioButton::toggled, this, [this, i](bool marcado) {
            if (marcado)
                Nb->setCurrentIndex(i);
        });
    connect(BtPredimensionar, &QPushButton::clicked, this, [this] { platform::Guarded([this] { BtPredimensionarClick(); }); });
    connect(BtOk, &QPushButton::clicked, this, [this] { platform::Guarded([this] { accept(); }); });
    connect(BtCancelar, &QPushButton::clicked, this, &QDialog::reject);
    PoneTipo(0);
}

int TFDimG::Tipo() const { return RgTipo[1]->isChecked() ? 1 : 0; }

void TFDimG::PoneTipo(int tipo)
{
    RgTipo[tipo == 1 ? 1 : 0]->setChecked(true);
    // Set here as well because a button that is already checked emits no toggled signal.
    Nb->setCurrentIndex(tipo == 1 ? 1 : 0);
}

// Each measure has a fixed place whatever the type: a rectangle with 20, 40, 37 and 3 typed gives
// {20, 40, 0, 0, 37, 3}.
std::optional<std::array<double, 6>> TFDimG::Valores() const
{
    // b, d, b0, d0, h, Hp; a rectangle leaves b0 and d0 out.
    const std::array<const QLineEdit*, 6> ediciones =
        Tipo() == 0 ? std::array<const QLineEdit*, 6>{Erb, Erd, nullptr, nullptr, Erh, Erhp}
                    : std::array<const QLineEdit*, 6>{Etb, Etd, Etb0, Etd0, Eth, Ethp};
    std::array<double, 6> v{};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!ediciones[i])
            continue;
        const std::optional<double> x = Numero(ediciones[i]);
        if (!x)
            return std::nullopt;
        v[i] = *x;
    }
    return v;
}

// Stops at the first entry that is not a number, in page order, and puts the focus there. The
// other page's entries are not looked at, so leftovers in them do not hold the dialog.
void TFDimG::accept()
{
    for (QLineEdit* e : Tipo() == 0 ? std::vector<QLineEdit*>{Erb, Erd, Erh, Erhp}
                                    : std::vector<QLineEdit*>{Etb, Etd, Etb0, Etd0, Eth, Ethp})
        if (!Numero(e)) {
            platform::messageBoxService().show(
                "\"" + platform::fromQString(e->text()) + "\" no es un n\xFAmero: corrija el valor o cancele.",
                "Dimensiones de la Barra", platform::MbOk | platform::MbIconStop);
            e->setFocus();
            return;
        }
    QDialog::accept();
}

// A zero section fails the geometry check, so the bar is pre-dimensioned.
void TFDimG::BtPredimensionarClick()
{
    // The type is set first because accept() checks the entries of the chosen type. Hp keeps its
    // text, so a non-number there still holds the dialog open.
    PoneTipo(0);
    for (QLineEdit* e : {Erb, Erd, Erh})
        e->setText(QStringLiteral("0"));
    accept();
}

} // namespace shared
