#pragma once

// The section detail window "Detalle de Armaduras": one section of one concrete bar designed for
// one set of forces, with every value of the design, the bars and stirrups chosen with their
// limits, the shear zone and stresses, and a drawing of the section with its compression zone.
// Created once at start-up (FDimS); the concrete window hands it the bar's record and its design
// and shows it. It never writes any table.

#include "design/concrete/dibujo_seccion.h"
#include "design/concrete/dimensionado_hormigon.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace shared {

class TPaintBox;

class TFDimS : public QDialog {
    Q_OBJECT
public:
    explicit TFDimS(QWidget* parent = nullptr);

    // Set by the opener: 1, the forces are Esfuerzos; 0, those of the governing top (Superior 1)
    // or bottom (0) case of the station in the concrete window's blocks.
    uint8_t Directo = 0;
    uint8_t Superior = 1;
    int32_t Estacion = 1;
    std::array<double, 3> Esfuerzos{}; // M (tm), N (t), Q (t)
    // The bar's record and the design of the open concrete window.
    void Prepara(const shared::Fila& dimh, const shared::TDimensionadoHormigon& diseno);

    // Filled by the window.
    int32_t Barra = 0;
    int32_t Hipotesis = 0;
    std::array<double, 6> Dimensiones{}; // b, d, b0, d0, h, depth of the top steel (cm)
    shared::TSecH Seccion;

    QLineEdit *Edit5, *Edit1, *Edit34;
    QLabel* LHipN;
    QLabel *Label50, *Label61, *Label70;
    QLabel *Label72, *Label73, *Label74, *Label75, *Label76, *Label77, *Label78, *Label79, *Label80, *Label81,
        *Label82, *Label83, *Label84, *Label85, *Label86;
    QLabel *Label87, *Label88, *Label89, *Label90, *Label91, *Label92, *Label93, *Label94;
    QLabel *Label95, *Label96, *Label97, *Label98, *Label99, *Label100, *Label101, *Label102;
    TPaintBox* PBSec;
    QPushButton* Button1;

    void FormShow();
    void Calcula();
    // The drawing of the section as the paint box shows it.
    shared::SeccionDibujo Dibujo() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<shared::Fila> registro_;
    const shared::TDimensionadoHormigon* diseno_ = nullptr;
    bool esT_ = false;
};

extern TFDimS* FDimS;

} // namespace shared

// The names the plane-frame program knows them by.
namespace ktx {
using shared::FDimS;
using shared::TFDimS;
} // namespace ktx
