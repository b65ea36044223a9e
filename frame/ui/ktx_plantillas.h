#pragma once

// The plane-frame program's item dialogs of the text editor: the material, section and load lines
// written with their section keyword and column comments. The units and options dialogs and the
// frame of the item dialogs are the three programs' (desktop/plantillas.h).

#include "desktop/plantillas.h"

#include <string>
#include <vector>

class QLineEdit;
class QStackedWidget;

namespace ktx {

using shared::GrupoOpciones;
using shared::InsertaTexto;
using shared::TFAgItems;
using shared::TFAgU;
using shared::TFEdtO;

// "Materiales".
class TFAgM : public TFAgItems {
    Q_OBJECT
public:
    explicit TFAgM(InsertaTexto inserta, QWidget* parent = nullptr);
    GrupoOpciones* RgM;

protected:
    std::vector<std::string> SinItems() const override;
    std::vector<std::string> Item(bool primera, const std::string& numero) override;
    void Inicia() override { previo_ = -1; }

private:
    int previo_ = -1;
};

// "Secciones".
class TFAgS : public TFAgItems {
    Q_OBJECT
public:
    explicit TFAgS(InsertaTexto inserta, QWidget* parent = nullptr);
    GrupoOpciones* RgS;
    QStackedWidget* NBs;
    QLineEdit *E0b, *E0d, *E0h, *E0hp, *E1r, *E2b, *E2d, *E2b0, *E2d0, *E2h, *E2hp;
    void RgSClick();

protected:
    std::vector<std::string> SinItems() const override;
    std::vector<std::string> Item(bool primera, const std::string& numero) override;
    void Inicia() override;
};

// "Cargas".
class TFAgC : public TFAgItems {
    Q_OBJECT
public:
    explicit TFAgC(InsertaTexto inserta, QWidget* parent = nullptr);
    GrupoOpciones* RgC;
    GrupoOpciones* RgDir;
    GrupoOpciones* RgGL;
    QStackedWidget* NBc;
    QStackedWidget* NBa;
    QLineEdit *EAng, *E0q, *E1q1, *E1q2, *E1l1, *E1l2, *E2p, *E2l, *E3m, *E3l, *E4i, *E4s;
    void RgCClick();
    void RgDirClick();

protected:
    std::vector<std::string> SinItems() const override;
    std::vector<std::string> Item(bool primera, const std::string& numero) override;
    void Inicia() override;
};

} // namespace ktx
