#include "frame/ui/ktx_plantillas.h"

#include "platform/ui/qt_text.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ktx {

namespace {

struct ColumnasMaterial {
    const char *E, *cT, *Tipo, *Br, *Bs, *fin, *comentario;
};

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
    const int tipo = std::max(0, RgM->ItemIndex());
    const ColumnasMaterial& c = kMateriales[tipo];
    std::vector<std::string> lineas;
    if (primera)
        lineas.push_back("Materiales");
    if (primera || tipo != previo_)
        lineas.push_back(c.comentario);
    lineas.push_back(std::string("    ") + numero + c.E + c.cT + c.Tipo + c.Br + c.Bs + c.fin);
    previo_ = tipo;
    return lineas;
}

TFAgS::TFAgS(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Secciones"), platform::toQString("Nro de Secci\xF3n :"), 100, std::move(inserta), parent)
{
    NBs = new QStackedWidget(Cuerpo);
    RgS = FilaDeTipos({"Rectangular", "Circular", "Tipo T"}, [this] { RgSClick(); }, {NBs});
    QFormLayout* f = frame::PaginaValores(NBs);
    E0b = frame::CampoValor(f, "b", "0.20");
    E0d = frame::CampoValor(f, "d", "0.40");
    E0h = frame::CampoValor(f, "h", "0.37");
    E0hp = frame::CampoValor(f, "h\"", "0.03");
    f = frame::PaginaValores(NBs);
    E1r = frame::CampoValor(f, "r", "0.25");
    f = frame::PaginaValores(NBs);
    E2b = frame::CampoValor(f, "b", "0.60");
    E2d = frame::CampoValor(f, "d", "0.15");
    E2b0 = frame::CampoValor(f, "b0", "0.20");
    E2d0 = frame::CampoValor(f, "d0", "0.80");
    E2h = frame::CampoValor(f, "h", "0.77");
    E2hp = frame::CampoValor(f, "h\"", "0.03");
}

void TFAgS::Inicia()
{
    RgS->SetItemIndex(0);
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
        lineas.push_back("    " + n + "      " + "Pi*" + frame::TextoCampo(E1r) + "^2" + "      " + "Pi/4*" + frame::TextoCampo(E1r) + "^4");
        break;
    case 2:
        lineas.push_back("    " + n + "    T      " + frame::TextoCampo(E2b) + "    " + frame::TextoCampo(E2d) + "   " + frame::TextoCampo(E2b0) + "    " + frame::TextoCampo(E2d0) +
                         "   " + frame::TextoCampo(E2h) + "    " + frame::TextoCampo(E2hp));
        break;
    default:
        lineas.push_back("    " + n + "    R      " + frame::TextoCampo(E0b) + "    " + frame::TextoCampo(E0d) + "   " + frame::TextoCampo(E0h) + "    " + frame::TextoCampo(E0hp));
        break;
    }
    return lineas;
}

TFAgC::TFAgC(InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Cargas"), QStringLiteral("Nro de Carga :"), 2000, std::move(inserta), parent)
{
    NBc = new QStackedWidget(Cuerpo);
    NBa = new QStackedWidget(Cuerpo);
    RgC = FilaDeTipos({"Uniforme", "Trapezoidal", "Fuerza", "Momento", "Delta T"}, [this] { RgCClick(); }, {NBc, NBa});
    QFormLayout* f = frame::PaginaValores(NBc);
    E0q = frame::CampoValor(f, "q (t/m)", "1");
    f = frame::PaginaValores(NBc);
    E1q1 = frame::CampoValor(f, "q1 (t/m)", "1");
    E1q2 = frame::CampoValor(f, "q2 (t/m)", "2");
    E1l1 = frame::CampoValor(f, "l1 (%)", "10");
    E1l2 = frame::CampoValor(f, "l2 (%)", "90");
    f = frame::PaginaValores(NBc);
    E2p = frame::CampoValor(f, "p (t)", "3");
    E2l = frame::CampoValor(f, "l (%)", "50");
    f = frame::PaginaValores(NBc);
    E3m = frame::CampoValor(f, "m (tm)", "3");
    E3l = frame::CampoValor(f, "l (%)", "50");
    f = frame::PaginaValores(NBc);
    E4i = frame::CampoValor(f, "dTinf (gC)", "20");
    E4s = frame::CampoValor(f, "dTsup (gC)", "20");
    f = frame::PaginaValores(NBa);
    RgDir = new GrupoOpciones(QString(), {"-Y", "+Y", "-X", "+X"}, 2);
    RgDir->AlElegir = [this](int) { RgDirClick(); };
    f->addRow(RgDir);
    EAng = frame::CampoValor(f, "Angulo :", "180");
    RgGL = new GrupoOpciones(QString(), {"Global", "Local"}, 2);
    f->addRow(RgGL);
    frame::PaginaValores(NBa);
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
    NBa->setCurrentIndex(tipo == 3 || tipo == 4 ? 1 : 0);
}

void TFAgC::RgDirClick()
{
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
    std::string dir = frame::TextoCampo(EAng);
    if (dir == "180")
        dir = "-Y";
    else if (dir == "0")
        dir = "+Y";
    else if (dir == "90")
        dir = "-X";
    else if (dir == "270")
        dir = "+X";
    if (RgGL->ItemIndex() == 1)
        dir += "L";
    switch (RgC->ItemIndex()) {
    case 1:
        lineas.push_back("   " + n + "       2     " + frame::TextoCampo(E1l1) + "   " + frame::TextoCampo(E1l2) + "   " + frame::TextoCampo(E1q1) + "   " + frame::TextoCampo(E1q2) +
                         "   " + dir);
        break;
    case 2:
        lineas.push_back("   " + n + "       3     " + frame::TextoCampo(E2l) + "        " + frame::TextoCampo(E2p) + "       " + dir);
        break;
    case 3:
        lineas.push_back("   " + n + "       4     " + frame::TextoCampo(E3l) + "        " + frame::TextoCampo(E3m));
        break;
    case 4:
        lineas.push_back("   " + n + "       5     " + frame::TextoCampo(E4i) + "        " + frame::TextoCampo(E4s));
        break;
    default:
        lineas.push_back("   " + n + "       1               " + frame::TextoCampo(E0q) + "       " + dir);
        break;
    }
    return lineas;
}

} // namespace ktx
