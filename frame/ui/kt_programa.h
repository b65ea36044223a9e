#pragma once

#include "frame/calc/kt_datos_memoria.h"
#include "frame/ui/info_r.h"
#include "frame/ui/kt_main.h"

#include <memory>
#include <string>

namespace ktx {

// The program body after the project context has been set: the user services with the
// application's title, the splash window, then the main window, the data module and the progress
// box, in this order. The data module is the in-memory project store until the table module is
// there.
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
    DatosMemoria& Datos() const { return *datos_; }
    frame::TFInfoR& Progreso() const { return *progreso_; }

private:
    std::unique_ptr<frame::TFSpla> splash_;
    std::unique_ptr<TFMain> principal_;
    std::unique_ptr<DatosMemoria> datos_;
    std::unique_ptr<frame::TFInfoR> progreso_;
};

// The application's title: message boxes without a caption of their own carry it.
inline constexpr const char* TituloAplicacion = "Kantra Windows";

} // namespace ktx
