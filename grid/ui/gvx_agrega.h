#pragma once

// The plane-grid program's item dialogs of the text editor: materials, sections and load
// definitions. The dialogs only collect the choices; the lines are the grid templates' own
// (grid/core/gvx_plantillas.h), read back by the checker.

#include "desktop/plantillas.h"

#include <string>
#include <vector>

class QLineEdit;
class QStackedWidget;

namespace gvx {

// "Materiales": concrete, steel or timber with their default values.
class TFAgM : public shared::TFAgMateriales {
    Q_OBJECT
public:
    explicit TFAgM(shared::InsertaTexto inserta, QWidget* parent = nullptr);
};

// "Secciones": rectangular, circular or T, with the values of its page as typed.
class TFAgS : public shared::TFAgItems {
    Q_OBJECT
public:
    explicit TFAgS(shared::InsertaTexto inserta, QWidget* parent = nullptr);
    shared::GrupoOpciones* RgS;
    QStackedWidget* NBs;
    // The edits of each page, in the order of the line.
    std::vector<std::vector<QLineEdit*>> Valores;
    void RgSClick();

protected:
    std::vector<std::string> SinItems() const override;
    std::vector<std::string> Item(bool primera, const std::string& numero) override;
    void Inicia() override;
};

// "Cargas": uniform, trapezoidal, force, moment or temperature, with the sense along Z (the plane
// for a moment).
class TFAgC : public shared::TFAgItems {
    Q_OBJECT
public:
    explicit TFAgC(shared::InsertaTexto inserta, QWidget* parent = nullptr);
    shared::GrupoOpciones* RgC;
    shared::GrupoOpciones* RgDir;
    shared::GrupoOpciones* RGMom;
    QStackedWidget* NBc;
    QStackedWidget* NBa;
    // The edits of each value page, in the order of the line.
    std::vector<std::vector<QLineEdit*>> Valores;
    void RgCClick();

protected:
    std::vector<std::string> SinItems() const override;
    std::vector<std::string> Item(bool primera, const std::string& numero) override;
    void Inicia() override;
};

} // namespace gvx
