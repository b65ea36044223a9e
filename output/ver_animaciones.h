#pragma once

// The dialog "Animaciones": up to four AVI files of the animations played side by side, two by
// two, each in its own panel and in a loop, to compare hypotheses. The main window's
// "Ver &Animaciones" shows it modally and frees it.

#include <QDialog>

#include <array>
#include <string>

class QPushButton;

namespace shared {

class TReproductorAvi;

class TFVAni : public QDialog {
    Q_OBJECT
public:
    explicit TFVAni(QWidget* parent = nullptr);
    ~TFVAni() override;

    // Opens the file and plays it in the next panel; a file that cannot be played leaves the
    // count as it was and tells the user.
    void AbreAnimacion(const std::string& archivo);
    int Abiertos() const { return abiertos_; }
    bool Detenido() const { return detener_; }

    void BtAgregarClick();
    void Button2Click();
    void MP1Notify(int k);

    QWidget* PAni;
    std::array<TReproductorAvi*, 4> MP{};
    QWidget* Panel1;
    QPushButton* BtAgregar;
    QPushButton* Button2;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void FormShow();
    void Dimensiona();

    int abiertos_ = 0;
    bool detener_ = false;
};

// The global reference of the dialog while it exists.
extern TFVAni* FVAni;

} // namespace shared
