#pragma once

// The template dialogs the three programs' text editors share: the units, the frame of the item
// dialogs that write a section's lines one item at a time, and the editor's options. Each program
// gives its own item dialogs (materials, sections, loads) on the frame of TFAgItems.

#include <QDialog>
#include <QGroupBox>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QFrame;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace shared {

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

// A page of values for a notebook of an item dialog, and an edit of it with its caption (CP1252)
// and first text.
QFormLayout* PaginaValores(QStackedWidget* libro);
QLineEdit* CampoValor(QFormLayout* pagina, const char* etiqueta, const char* inicial);
// An edit's text as typed, CP1252.
std::string TextoCampo(const QLineEdit* campo);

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

// What the item dialogs share: the number of the next item, "&Agregar" and "&FIN", and the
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
    // The body's row: the kinds to choose, one per line, beside the books of their values, each
    // book as wide as the others; choosing a kind runs `alElegir`.
    GrupoOpciones* FilaDeTipos(const QStringList& tipos, const std::function<void()>& alElegir,
                               std::initializer_list<QStackedWidget*> libros);
    QWidget* Cuerpo;
    InsertaTexto inserta_;
    bool primera_ = true;
};

// "Materiales" with concrete, steel and timber to choose, the first of them chosen. The program
// gives its lines when nothing was added, and those of one add for the kind chosen (0 concrete,
// 1 steel, 2 timber).
class TFAgMateriales : public TFAgItems {
    Q_OBJECT
public:
    GrupoOpciones* RgM;

protected:
    using LineasDeMaterial =
        std::function<std::vector<std::string>(bool primera, const std::string& numero, int tipo)>;
    TFAgMateriales(InsertaTexto inserta, std::vector<std::string> sinItems, LineasDeMaterial lineas,
                   QWidget* parent);
    std::vector<std::string> SinItems() const override;
    std::vector<std::string> Item(bool primera, const std::string& numero) override;

private:
    std::vector<std::string> sinItems_;
    LineasDeMaterial lineas_;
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

} // namespace shared
