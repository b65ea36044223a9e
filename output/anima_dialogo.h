#pragma once

// The dialog "Animación" of every program: the structure of one hypothesis deformed by a growing
// factor, made into frames, written as an AVI file and played in place in a loop. What a frame
// shows is the program's frames; the dialog keeps them by reference.

#include "output/anima_avi.h"
#include "output/gra_anima.h"

#include <QDialog>
#include <QImage>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QStatusBar;

namespace shared {

class TReproductorAvi;

class TFAnimaBase : public QDialog {
    Q_OBJECT
public:
    // `cuadros` is kept by reference and first used when the dialog shows.
    explicit TFAnimaBase(CuadrosAnimacion& cuadros, QWidget* parent = nullptr);
    ~TFAnimaBase() override;

    // The frames made by the last generation, in playing order.
    const std::vector<Cuadro>& Cuadros() const { return LBIg; }
    // The full name of the file written and played.
    const std::string& ArchivoAvi() const { return archivo_; }
    bool VideoVisible() const { return videoVisible_; }
    bool BucleDetenido() const { return bucleDetenido_; }
    bool Generando() const { return generando_; }
    const QImage& Imagen() const { return imagen_; }

    void PreparaVista();
    void DibujaCuadro(int a);
    void LiberaCuadros();
    void DetieneAvi();
    // False (and the user told) when the file could not be opened for playing.
    bool ReproduceAvi();
    // False (and the user told) when the file could not be written.
    bool GrabaAvi();

    void BtGeneraClick();
    void BtArchClick();
    void Button1Click();
    void MPAviNotify();
    void MPAviClick(bool reproducir);

    QStackedWidget* NIg;
    QWidget* IgOr;
    TReproductorAvi* MPAvi;
    QLineEdit* EArch;
    QPushButton* BtArch;
    QSpinBox* SeNroC;
    QSpinBox* SeF;
    QPushButton* BtGenera;
    QPushButton* Button1;
    QStatusBar* StB;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormShow();
    void FormResize();
    void FormClose();
    void GeneraCuadros();
    void AgregaCuadro(int etiqueta);

    CuadrosAnimacion& cuadros_;
    std::vector<Cuadro> LBIg;
    QImage imagen_;
    std::string carpeta_, nombre_, archivo_;
    bool bucleDetenido_ = true;
    bool videoVisible_ = false;
    // Frames are being made or written: a second generation, a resize and a close wait for the end.
    bool generando_ = false;
    bool cierrePendiente_ = false;
    bool mostrado_ = false;
};

// The dialog over the frames A, made from the constructor's arguments.
template <class A>
class TFAnimaDe : public TFAnimaBase {
public:
    template <class... Args>
    explicit TFAnimaDe(Args&&... argumentos) : TFAnimaBase(Anima), Anima(std::forward<Args>(argumentos)...)
    {
        Actual = this;
    }
    ~TFAnimaDe() override
    {
        if (Actual == this)
            Actual = nullptr;
    }

    A Anima;

    // The dialog while it exists; nil otherwise.
    static inline TFAnimaDe* Actual = nullptr;
};

// The dialog over the frames A shown modally above `parent`, and freed when it closes.
template <class A, class... Args>
void MuestraAnimacion(QWidget* parent, Args&&... argumentos)
{
    TFAnimaDe<A> dialogo(std::forward<Args>(argumentos)...);
    dialogo.setParent(parent, dialogo.windowFlags());
    dialogo.exec();
}

} // namespace shared
