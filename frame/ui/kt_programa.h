#pragma once

#include "frame/data/ktx_dm1.h"
#include "frame/data/tablas_motor.h"
#include "frame/ui/info_r.h"
#include "frame/ui/kt_main.h"
#include "frame/ui/kt_vistas.h"
#include "output/impreso.h"
#include "output/ktx_gra_d.h"
#include "platform/ui/qt_printer.h"

#include <memory>
#include <string>

namespace ktx {

// The table engine with every layer the data module uses, started before the data module and
// stopped after it.
class MotorTablas {
public:
    MotorTablas();
    ~MotorTablas();
    MotorTablas(const MotorTablas&) = delete;
    MotorTablas& operator=(const MotorTablas&) = delete;
};

// The program body after the project context has been set: the user services with the
// application's title, the splash window, the printer, the table engine, then the main window,
// the data module, the progress box, the drawing window's value panel and the preview window, in
// this order.
class ProgramaKtx {
public:
    // `avisoContexto`: what the context could not do at start (a folder or text not created).
    explicit ProgramaKtx(const std::string& avisoContexto = std::string());
    ~ProgramaKtx();
    ProgramaKtx(const ProgramaKtx&) = delete;
    ProgramaKtx& operator=(const ProgramaKtx&) = delete;

    // Shows the main window maximised (its first showing opens the project) and runs the message
    // loop; the program's exit code.
    int Ejecuta();
    // Shows the main window maximised without running the loop.
    void Muestra();

    frame::TFSpla& Splash() const { return *splash_; }
    TFMain& Principal() const { return *principal_; }
    TDM1& Datos() const { return *datos_; }
    frame::TFInfoR& Progreso() const { return *progreso_; }
    platform::TQtPrinter& Impresora() const { return *impresora_; }

private:
    std::unique_ptr<frame::TFSpla> splash_;
    std::unique_ptr<platform::TQtPrinter> impresora_;
    std::unique_ptr<MotorTablas> motor_;
    frame::FabricaTablasMotor fabrica_;
    std::unique_ptr<TFMain> principal_;
    std::unique_ptr<TDM1> datos_;
    std::unique_ptr<frame::TFInfoR> progreso_;
    std::unique_ptr<TFGraD> valores_;
    std::unique_ptr<frame::TFImpreso> preliminar_;
};

// The application's title: message boxes without a caption of their own carry it.
inline constexpr const char* TituloAplicacion = "Kantra Windows";

} // namespace ktx
