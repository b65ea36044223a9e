#pragma once

// The template dialogs of the text editor: the units, and the material, section and load lines
// written with their section keyword and column comments; and the editor's options.

#include <QDialog>
#include <QGroupBox>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace ktx {

// A radio group: one choice of several, laid out in columns, read and set by index from 0.
class GrupoOpciones : public QGroupBox {
    Q_OBJECT
public:
    GrupoOpciones(const QString& titulo, const QStringList& opciones, int columnas, QWidget* parent = nullptr);
    int ItemIndex() const;
    void SetItemIndex(int i);
    // Runs when the user picks an item.
    std::function<void(int)> AlElegir;

private:
    QButtonGroup* grupo_;
};

// Where the item dialogs put their lines: just above the editor's caret line.
using InsertaTexto = std::function<void(const std::string&)>;

// "Unidades": the editor reads the three choices after OK.
class TFAgU : public QDialog {
    Q_OBJECT
public:
    explicit TFAgU(QWidget* parent = nullptr);
    GrupoOpciones* RguF;
    GrupoOpciones* RguL;
    GrupoOpciones* RguG;
    QPushButton* Button1;
    QPushButton* Button2;

    // "Unidades" and the force, length and angle lines of the three choices.
    std::vector<std::string> Lineas() const;
};

// What the three item dialogs share: the number of the next item, "&Agregar" and "&FIN", and the
// first-add flag.
class TFAgItems : public QDialog {
    Q_OBJECT
public:
    QSpinBox* SeNro;
    QPushButton* BtAgregar;
    QPushButton* Button1;

    void FormShow();
    void BtAgregarClick();
    void Button1Click();

protected:
    TFAgItems(const QString& caption, const QString& etiqueta, int maximo, InsertaTexto inserta, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // The lines of the keyword and column comments when nothing was added.
    virtual std::vector<std::string> SinItems() const = 0;
    // The lines of one add; `primera` at the first.
    virtual std::vector<std::string> Item(bool primera, const std::string& numero) = 0;
    virtual void Inicia() { }
    QWidget* Cuerpo;
    InsertaTexto inserta_;
    bool primera_ = true;
};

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

// "Opciones del Texto": colours and report options of the editor.
class TFEdtO : public QDialog {
    Q_OBJECT
public:
    explicit TFEdtO(QWidget* parent = nullptr);
    QCheckBox* CBUsar;
    QFrame* ShTexto;
    QFrame* SHEstado;
    QFrame* SHCome;
    QCheckBox* CBHErr;
    QPushButton* Button1;
    QPushButton* Button2;

    QColor Color(const QFrame* cuadro) const;
    void FijaColor(QFrame* cuadro, const QColor& color);
    // A click released on a colour square: the colour dialog, starting from the square's colour.
    void ShTextoMouseUp(QFrame* cuadro);
    // The colour dialog; an invalid colour when cancelled.
    std::function<QColor(const QColor&)> CD;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ktx
