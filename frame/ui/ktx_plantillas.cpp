/*
 * Builds the material, section and load lines that the text editor's item dialogs insert. In each
 * dialog SinItems gives the headings alone, while Item gives one line for the number passed in,
 * preceded by headings when it is the first. The section and load dialogs keep a stack of value
 * pages in step with the chosen type, and Item later reads the fields of that same type. Type
 * index, page order and the cases in Item must therefore agree.
 */
#include "frame/ui/ktx_plantillas.h"

#include "platform/ui/qt_text.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ktx {

namespace {

// Pieces of one material line, each with its own leading blanks, so that plain concatenation lines
// up the columns; comentario is the column heading that goes with them.
struct ColumnasMaterial {
    const char *E, *cT, *Tipo, *Br, *Bs, *fin, *comentario;
};

// Indexed by the choice in RgM, so the rows must keep the order of its options: concrete, then
// steel. Steel leaves Bs and fin empty, and its Br piece stands under the heading (SFl).
const ColumnasMaterial kMateriales[] = {
    {"    300,000kg/cm^2", "   0.00001", "    H", "    175kg/cm^2", "  4,200kg/cm^2", "    1.0         0",
        "*  Nro          E            cT    (Tipo)    (Br)    (Bs)           (CRP)      (Filo)"},
    {"  2,100,000kg/cm^2", "   0.00001", "    A", "   2,400kg/cm^2", "", "",
        "*  Nro          E            cT    (Tipo)    (SFl)"},
};

} // namespace

TFAgM::TFAgM(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Materiales"), QStringLiteral("Nro de Material :"), 10, std::move(inserta), parent)
{
    auto* capas = new QVBoxLayout(Cuerpo);
    RgM = new GrupoOpciones(QString(), {platform::toQString("Hormig\xF3n (300,000 kg/cm2)"), QStringLiteral("Acero (2,100,000 kg/cm2)")}, 1,
        Cuerpo);
    capas->addWidget(RgM);
}

std::vector<std::string> TFAgM::SinItems() const
{
    return {"Materiales", "*  Nro     E       cT    (Tipo)    (Br)    (Bs)    (CRP)  (Filo)"};
}

std::vector<std::string> TFAgM::Item(bool primera, const std::string& numero)
{
    // A negative index, with nothing chosen, counts as concrete and keeps the table access in
    // range.
    const int tipo = std::max(0, RgM->ItemIndex());
    const ColumnasMaterial& c = kMateriales[tipo];
    std::vector<std::string> lineas;
    if (primera)
        lineas.push_back("Materiales");
    // The heading is repeated only when the type changes: concrete, concrete, steel gives one
    // before the first line and one before the third. Inicia sets previo_ to -1, which matches
    // neither type.
    if (primera || tipo != previo_)
        lineas.push_back(c.comentario);
    lineas.push_back(std::string("    ") + numero + c.E + c.cT + c.Tipo + c.Br + c.Bs + c.fin);
    previo_ = tipo;
    return lineas;
}

TFAgS::TFAgS(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Secciones"), platform::toQString("Nro de Secci\xF3n :"), 100, std::move(inserta), parent)
{
    // The stack must exist before FilaDeTipos, which is given it along with the click handler.
    NBs = new QStackedWidget(Cuerpo);
    RgS = FilaDeTipos({"Rectangular", "Circular", "Tipo T"}, [this] { RgSClick(); }, {NBs});
    // Pages are added in the order of the types, because RgSClick uses the type's index as the
    // page number.
    QFormLayout* f = shared::PaginaValores(NBs);
    E0b = shared::CampoValor(f, "b", "0.20");
    E0d = shared::CampoValor(f, "d", "0.40");
    // The defaults fit together: h + h" = 0.37 + 0.03 = 0.40 = d. On the T page 0.77 + 0.03 = 0.80
    // = d0.
    E0h = shared::CampoValor(f, "h", "0.37");
    E0hp = shared::CampoValor(f, "h\"", "0.03");
    f = shared::PaginaValores(NBs);
    E1r = shared::CampoValor(f, "r", "0.25");
    f = shared::PaginaValores(NBs);
    E2b = shared::CampoValor(f, "b", "0.60");
    E2d = shared::CampoValor(f, "d", "0.15");
    E2b0 = shared::CampoValor(f, "b0", "0.20");
    E2d0 = shared::CampoValor(f, "d0", "0.80");
    E2h = shared::CampoValor(f, "h", "0.77");
    E2hp = shared::CampoValor(f, "h\"", "0.03");
}

void TFAgS::Inicia()
{
    RgS->SetItemIndex(0);
    // Set here as well, so that page and choice agree whether or not SetItemIndex calls the
    // handler.
    NBs->setCurrentIndex(0);
}

void TFAgS::RgSClick()
{
    NBs->setCurrentIndex(std::max(0, RgS->ItemIndex()));
}

std::vector<std::string> TFAgS::SinItems() const
{
    return {"Secciones", "*  Nro       F           J", "*  Nro  Tipo(R)   b      d",
        "*  Nro  Tipo(R)   b      d      h       hp", "*  Nro  Tipo(T)   b      d      b0      d0     h       hp"};
}

std::vector<std::string> TFAgS::Item(bool primera, const std::string& n)
{
    std::vector<std::string> lineas;
    if (primera)
        lineas = {"Secciones", "*  Nro       F           J ", "*  Nro  Tipo(R)   b      d",
            "*  Nro  Tipo(R)   b      d      h       hp", "*  Nro  Tipo(T)   b      d      b0      d0     h       hp"};
    switch (RgS->ItemIndex()) {
    case 1:
        // A circle has no type letter; it goes under the F and J headings as expressions of the
        // radius. With r = 0.25 the line holds Pi*0.25^2 and Pi/4*0.25^4, about 0.196 and 0.00307.
        lineas.push_back("    " + n + "      " + "Pi*" + shared::TextoCampo(E1r) + "^2" + "      " + "Pi/4*" + shared::TextoCampo(E1r) + "^4");
        break;
    case 2:
        lineas.push_back("    " + n + "    T      " + shared::TextoCampo(E2b) + "    " + shared::TextoCampo(E2d) + "   " + shared::TextoCampo(E2b0) + "    " + shared::TextoCampo(E2d0) +
                         "   " + shared::TextoCampo(E2h) + "    " + shared::TextoCampo(E2hp));
        break;
    // Also taken when nothing is chosen, which matches page 0 in RgSClick.
    default:
        lineas.push_back("    " + n + "    R      " + shared::TextoCampo(E0b) + "    " + shared::TextoCampo(E0d) + "   " + shared::TextoCampo(E0h) + "    " + shared::TextoCampo(E0hp));
        break;
    }
    return lineas;
}

TFAgC::TFAgC(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Cargas"), QStringLiteral("Nro de Carga :"), 2000, std::move(inserta), parent)
{
    NBc = new QStackedWidget(Cuerpo);
    NBa = new QStackedWidget(Cuerpo);
    // One choice drives two stacks: NBc has a page of values for each type, NBa the direction
    // fields or a blank page.
    RgC = FilaDeTipos({"Uniforme", "Trapezoidal", "Fuerza", "Momento", "Delta T"}, [this] { RgCClick(); }, {NBc, NBa});
    QFormLayout* f = shared::PaginaValores(NBc);
    E0q = shared::CampoValor(f, "q (t/m)", "1");
    f = shared::PaginaValores(NBc);
    E1q1 = shared::CampoValor(f, "q1 (t/m)", "1");
    E1q2 = shared::CampoValor(f, "q2 (t/m)", "2");
    E1l1 = shared::CampoValor(f, "l1 (%)", "10");
    E1l2 = shared::CampoValor(f, "l2 (%)", "90");
    f = shared::PaginaValores(NBc);
    E2p = shared::CampoValor(f, "p (t)", "3");
    E2l = shared::CampoValor(f, "l (%)", "50");
    f = shared::PaginaValores(NBc);
    E3m = shared::CampoValor(f, "m (tm)", "3");
    E3l = shared::CampoValor(f, "l (%)", "50");
    f = shared::PaginaValores(NBc);
    E4i = shared::CampoValor(f, "dTinf (gC)", "20");
    E4s = shared::CampoValor(f, "dTsup (gC)", "20");
    f = shared::PaginaValores(NBa);
    RgDir = new GrupoOpciones(QString(), {"-Y", "+Y", "-X", "+X"}, 2);
    // The handler writes to EAng, which is created just below, so no direction may be chosen
    // before then.
    RgDir->AlElegir = [this](int) { RgDirClick(); };
    f->addRow(RgDir);
    EAng = shared::CampoValor(f, "Angulo :", "180");
    RgGL = new GrupoOpciones(QString(), {"Global", "Local"}, 2);
    f->addRow(RgGL);
    // Page 1 of NBa stays without fields, for the types that take no direction.
    shared::PaginaValores(NBa);
}

void TFAgC::Inicia()
{
    RgC->SetItemIndex(0);
    RgDir->SetItemIndex(0);
    RgGL->SetItemIndex(0);
    NBc->setCurrentIndex(0);
    NBa->setCurrentIndex(0);
}

void TFAgC::RgCClick()
{
    const int tipo = std::max(0, RgC->ItemIndex());
    NBc->setCurrentIndex(tipo);
    // Moment (3) and temperature change (4) have no direction, and Item writes none for them.
    NBa->setCurrentIndex(tipo == 3 || tipo == 4 ? 1 : 0);
}

void TFAgC::RgDirClick()
{
    // In the order of RgDir's options: -Y, +Y, -X, +X. Item turns the same four angles back into
    // names, so the two lists must agree.
    static const char* const angulos[] = {"180", "0", "90", "270"};
    EAng->setText(QString::fromLatin1(angulos[std::max(0, RgDir->ItemIndex())]));
}

std::vector<std::string> TFAgC::SinItems() const
{
    return {"Cargas", "*  Nro    Tipo  (l1) (l2) (q1) (q2) (ang)"};
}

std::vector<std::string> TFAgC::Item(bool primera, const std::string& n)
{
    std::vector<std::string> lineas;
    if (primera)
        lineas = SinItems();
    // The direction comes from the angle field, not from RgDir, so an angle typed by hand counts:
    // 90 becomes -X, while 45 matches no name and stays a number.
    std::string dir = shared::TextoCampo(EAng);
    if (dir == "180")
        dir = "-Y";
    else if (dir == "0")
        dir = "+Y";
    else if (dir == "90")
        dir = "-X";
    else if (dir == "270")
        dir = "+X";
    // The suffix follows names and numbers alike, as in -YL or 45L.
    if (RgGL->ItemIndex() == 1)
        dir += "L";
    // The type number written is the index plus one. Values follow the column heading, not the
    // dialog: a trapezoidal load writes l1 and l2 before q1 and q2, and the other types leave
    // blanks for columns they do not use.
    switch (RgC->ItemIndex()) {
    case 1:
        lineas.push_back("   " + n + "       2     " + shared::TextoCampo(E1l1) + "   " + shared::TextoCampo(E1l2) + "   " + shared::TextoCampo(E1q1) + "   " + shared::TextoCampo(E1q2) +
                         "   " + dir);
        break;
    case 2:
        lineas.push_back("   " + n + "       3     " + shared::TextoCampo(E2l) + "        " + shared::TextoCampo(E2p) + "       " + dir);
        break;
    case 3:
        lineas.push_back("   " + n + "       4     " + shared::TextoCampo(E3l) + "        " + shared::TextoCampo(E3m));
        break;
    case 4:
        lineas.push_back("   " + n + "       5     " + shared::TextoCampo(E4i) + "        " + shared::TextoCampo(E4s));
        break;
    default:
        lineas.push_back("   " + n + "       1               " + shared::TextoCampo(E0q) + "       " + dir);
        break;
    }
    return lineas;
}

} // namespace ktx
