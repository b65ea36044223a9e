#pragma once

// A player of the AVI files the animations write: it reads every frame of the file, shows one at a
// time in its own area and steps on timer shots of the window thread at the file's frame rate.
// At the end of a run it stops on the last frame and tells its owner, which decides whether to
// play again. Optional buttons play, stop, step and back.

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QToolButton;

namespace shared {

class TReproductorAvi : public QWidget {
    Q_OBJECT
public:
    enum class Boton { Reproducir, Detener, Adelante, Atras };

    explicit TReproductorAvi(bool conBotones, QWidget* parent = nullptr);
    ~TReproductorAvi() override;

    // Reads the file (a CP1252 name); false when it is no AVI file with frames this player shows.
    // A failed open leaves the player empty: nothing of an earlier file stays on show.
    bool Abre(const std::string& archivo);
    void Cierra();
    bool Abierto() const { return !cuadros_.empty(); }
    bool Reproduciendo() const { return timer_ != 0; }

    // From the current frame on; from the first when the last is shown.
    void Reproduce();
    void Detiene();
    // One frame on or back, stopping the playback.
    void Paso(int cuadros);

    int Cuadro() const { return actual_; }
    int NumCuadros() const { return static_cast<int>(cuadros_.size()); }
    QSize TamanoVideo() const;
    int MilisegundosPorCuadro() const { return milisegundos_; }
    const QImage& Imagen(int i) const { return cuadros_[static_cast<std::size_t>(i)]; }

    // The end of a run was reached.
    std::function<void()> AlTerminar;
    // A button was pressed (before it acts).
    std::function<void(Boton)> AlPulsar;

    QWidget* Pantalla;
    QToolButton *BtReproducir = nullptr, *BtDetener = nullptr, *BtAdelante = nullptr, *BtAtras = nullptr;

private:
    void Programa();
    void Avanza();
    void Pulsa(Boton boton);

    std::vector<QImage> cuadros_;
    int actual_ = 0;
    int milisegundos_ = 100;
    int timer_ = 0;
};

} // namespace shared
