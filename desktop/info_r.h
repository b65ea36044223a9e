#pragma once

// The small windows every program carries: the progress box shown around long operations, the
// splash window shown while the program loads, and the about box with its hidden credits.

#include "platform/core/ui_services.h"

#include <QDialog>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QTimer;

namespace shared {

// The looping animation at the left of the progress box: eight frames, repeated while shown.
class TAnimacion : public QWidget {
    Q_OBJECT
public:
    explicit TAnimacion(QWidget* parent = nullptr);
    void Activa(bool activa);
    int Cuadro() const { return cuadro_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int cuadro_ = 0;
};

// The progress box `FInfoR`: created once, shown without being modal around every long
// operation, hidden (never freed) when done.
class TFInfoR : public QDialog, public platform::ProgressBox {
    Q_OBJECT
public:
    explicit TFInfoR(QWidget* parent = nullptr);

    void Muestra(const std::string& caption) override;
    void MuestraPaso(const std::string& text) override;
    void Cierra() override;

    // Whether the step text is painted at once after the message loop has run.
    bool RepintaPaso = true;
    // Milliseconds of a steady clock; the steps are painted, and the message loop run, at most
    // once in `IntervaloPintado` of them. A check steps through every line of the text:
    // painting each one would take far longer than the check itself.
    std::function<std::int64_t()> Reloj;
    static constexpr std::int64_t IntervaloPintado = 33;

    QLabel* LInfo1;
    TAnimacion* Anima;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Notes that the step text was painted.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<std::int64_t> pintado_;
    bool textoPintado_ = false;
};

struct TextosPrograma {
    std::string Sigla;        // "KTX"
    std::string Titulo;       // "KANTRA WINDOWS"
    std::string AcercaDe;     // "KTX Kantra Windows"
    std::string Version;      // "2020.9"
};

// The splash window: borderless and centred, shown and painted before the other windows exist.
class TFSpla : public QWidget {
    Q_OBJECT
public:
    explicit TFSpla(const TextosPrograma& textos, QWidget* parent = nullptr);
};

// The credits box, reached from the about box by a hidden click sequence.
class TFVandrel : public QDialog {
    Q_OBJECT
public:
    explicit TFVandrel(QWidget* parent = nullptr);
};

// The about box. Clicking the picture, then the version label, then the maker label opens the
// credits; the sequence starts again every time the box is shown.
class TFAcer : public QDialog {
    Q_OBJECT
public:
    explicit TFAcer(const TextosPrograma& textos, QWidget* parent = nullptr);

    void Image1Click();
    void Label2Click();
    void Label4Click();
    int Clicks() const { return clicks_; }

    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label4;

    // Shows the credits box modally; tests replace it to see that it was reached.
    std::function<void()> MuestraCreditos;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string version_;
    int clicks_ = 0;
};

} // namespace shared
