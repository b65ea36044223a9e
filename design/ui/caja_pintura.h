#pragma once

// A paint box: a plain widget whose painting is handed to its owner on the canvas of the window.

#include "platform/core/canvas.h"

#include <QWidget>

#include <functional>

namespace shared {

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // Draws the box, given its width and height in pixels.
    std::function<void(platform::TCanvas& canvas, int ancho, int alto)> OnPaint;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace shared
