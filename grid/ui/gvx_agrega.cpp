/*
 * Builds the dialogs that add materials, sections and loads to the grid's text. A choice of type
 * turns a stack of pages to the edits that type needs, and the edits of each page are kept in
 * Valores under the same index. When lines are wanted, the type picks its row of edits, their
 * texts are read as typed, and the template functions make the lines. Type constant, button order,
 * page order and Valores order must therefore stay the same.
 */
#include "grid/ui/gvx_agrega.h"

#include "grid/core/gvx_plantillas.h"
#include "platform/ui/qt_text.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QStackedWidget>

#include <algorithm>

namespace gvx {

namespace {

// A page of `libro` with one edit per caption, filled with the template's first values.
std::vector<QLineEdit*> PaginaConValores(
    QStackedWidget* libro, const std::vector<const char*>& etiquetas, const std::vector<std::string>& iniciales)
{
    QFormLayout* pagina = shared::PaginaValores(libro);
    std::vector<QLineEdit*> campos;
    // The initial values are read with at(), so a list shorter than the captions throws instead of
    // reading past its end.
    for (std::size_t i = 0; i < etiquetas.size(); ++i)
        campos.push_back(shared::CampoValor(pagina, etiquetas[i], iniciales.at(i).c_str()));
    return campos;
}

// Returns the texts in the order of the edits, which is the order the line template expects;
// nothing is converted or checked here.
std::vector<std::string> Textos(const std::vector<QLineEdit*>& campos)
{
    std::vector<std::string> textos;
    for (const QLineEdit* c : campos)
        textos.push_back(shared::TextoCampo(c));
    return textos;
}

} // namespace

TFAgM::TFAgM(shared::InsertaTexto inserta, QWidget* parent)
    : TFAgMateriales(
          std::move(inserta), FinMateriales(false),
          [](bool primera, const std::string& numero, int tipo) {
              // The item number arrives as text; std::stoi throws if it does not begin with a
              // number or does not fit an int.
              return LineasMaterial(primera, std::stoi(numero), tipo);
          },
          parent)
{
}

TFAgS::TFAgS(shared::InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Secciones"), platform::toQString("Nro de Secci\xF3n :"), 100, std::move(inserta), parent)
{
    // The stack has to exist before FilaDeTipos receives it.
    NBs = new QStackedWidget(Cuerpo);
    RgS = FilaDeTipos({"Rectangular", "Circular", "Tipo T"}, [this] { RgSClick(); }, {NBs});
    // Pages are added in the order of the section constants, because RgSClick and Item use the
    // type directly as page index and as index into Valores.
    Valores.push_back(PaginaConValores(NBs, {"b", "d", "h", "h\""}, ValoresSeccionIniciales(SeccionRectangular)));
    Valores.push_back(PaginaConValores(NBs, {"r"}, ValoresSeccionIniciales(SeccionCircular)));
    Valores.push_back(
        PaginaConValores(NBs, {"b", "d", "b0", "d0", "h", "h\""}, ValoresSeccionIniciales(SeccionT)));
}

void TFAgS::Inicia()
{
    // Both the button and the page are set, so they agree without relying on the click handler.
    RgS->SetItemIndex(SeccionRectangular);
    NBs->setCurrentIndex(SeccionRectangular);
}

void TFAgS::RgSClick()
{
    // A negative index, meaning no choice, falls back to the first page.
    NBs->setCurrentIndex(std::max(0, RgS->ItemIndex()));
}

std::vector<std::string> TFAgS::SinItems() const
{
    return FinSecciones(false);
}

std::vector<std::string> TFAgS::Item(bool primera, const std::string& numero)
{
    const int tipo = std::max(0, RgS->ItemIndex());
    // Only the edits of the chosen type are read; values typed on the other pages stay there and
    // do not reach the line.
    return LineasSeccion(primera, std::stoi(numero), tipo, Textos(Valores[static_cast<std::size_t>(tipo)]));
}

TFAgC::TFAgC(shared::InsertaTexto inserta, QWidget* parent)
    : TFAgItems(QStringLiteral("Cargas"), QStringLiteral("Nro de Carga :"), 2000, std::move(inserta), parent)
{
    // Two stacks follow one type choice: NBc holds the values, one page per load type, and NBa the
    // sense, with pages shared between types.
    NBc = new QStackedWidget(Cuerpo);
    NBa = new QStackedWidget(Cuerpo);
    RgC = FilaDeTipos({"Uniforme", "Trapezoidal", "Fuerza", "Momento", "Delta T"}, [this] { RgCClick(); }, {NBc, NBa});
    Valores.push_back(PaginaConValores(NBc, {"q (t/m)"}, ValoresCargaIniciales(CargaUniformeP)));
    Valores.push_back(PaginaConValores(
        NBc, {"l1 (%)", "l2 (%)", "q1 (t/m)", "q2 (t/m)"}, ValoresCargaIniciales(CargaTrapecialP)));
    Valores.push_back(PaginaConValores(NBc, {"l (%)", "p (t)"}, ValoresCargaIniciales(CargaFuerzaP)));
    Valores.push_back(PaginaConValores(NBc, {"l (%)", "m (tm)"}, ValoresCargaIniciales(CargaMomentoP)));
    Valores.push_back(
        PaginaConValores(NBc, {"dTinf (gC)", "dTsup (gC)"}, ValoresCargaIniciales(CargaTemperaturaP)));
    // Page 0 of NBa: index 0 is +Z and 1 is -Z. The moment's planes on page 1 are numbered the
    // same way, YZ 0 and XZ 1.
    RgDir = new shared::GrupoOpciones(QString(), {"+Z", "-Z"}, 2);
    shared::PaginaValores(NBa)->addRow(RgDir);
    RGMom = new shared::GrupoOpciones(QStringLiteral("Tipo"),
        {platform::toQString("YZ (torsi\xF3n)"), platform::toQString("XZ (flexi\xF3n)")}, 1);
    shared::PaginaValores(NBa)->addRow(RGMom);
    // Page 2 stays empty and is shown for a temperature load, which has no sense to choose.
    shared::PaginaValores(NBa);
}

void TFAgC::Inicia()
{
    // Starts from a uniform load along +Z; the sense groups are reset too, so a former choice does
    // not carry over.
    RgC->SetItemIndex(CargaUniformeP);
    RgDir->SetItemIndex(0);
    RGMom->SetItemIndex(0);
    NBc->setCurrentIndex(CargaUniformeP);
    NBa->setCurrentIndex(0);
}

// The sense page of a type: the direction along Z for the forces, the plane for a moment, nothing
// for a temperature.
void TFAgC::RgCClick()
{
    const int tipo = std::max(0, RgC->ItemIndex());
    NBc->setCurrentIndex(tipo);
    NBa->setCurrentIndex(tipo == CargaMomentoP ? 1 : tipo == CargaTemperaturaP ? 2 : 0);
}

std::vector<std::string> TFAgC::SinItems() const
{
    return FinCargas(false);
}

std::vector<std::string> TFAgC::Item(bool primera, const std::string& numero)
{
    const int tipo = std::max(0, RgC->ItemIndex());
    // Only a moment takes its sense from RGMom; the other types take it from RgDir, a temperature
    // included, although its page shows no buttons.
    const int sentido = std::max(0, (tipo == CargaMomentoP ? RGMom : RgDir)->ItemIndex());
    return LineasCarga(primera, std::stoi(numero), tipo, Textos(Valores[static_cast<std::size_t>(tipo)]), sentido);
}

} // namespace gvx
