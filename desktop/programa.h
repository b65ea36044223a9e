#pragma once

#include "desktop/info_r.h"
#include "desktop/principal.h"
#include "output/impreso.h"
#include "platform/ui/qt_printer.h"
#include "structure/data/tablas_motor.h"

#include <memory>
#include <string>

namespace shared {

// The table engine with every layer the data module uses, started before the data module and
// stopped after it.
class MotorTablas {
public:
    MotorTablas();
    ~MotorTablas();
    MotorTablas(const MotorTablas&) = delete;
    MotorTablas& operator=(const MotorTablas&) = delete;
};

// What the three program bodies share once the project context is set: the GIF picture among the
// picture formats (files and clipboard) for the run, the user services with the application's
// title, the splash window, the printer and the table engine; then the program's
// main window and data module, the progress box, the value panel of the drawing window (FGraD)
// and the preview window, in this order; the message loop.
class CuerpoPrograma {
public:
    virtual ~CuerpoPrograma();
    CuerpoPrograma(const CuerpoPrograma&) = delete;
    CuerpoPrograma& operator=(const CuerpoPrograma&) = delete;

    // Shows the main window maximised (its first showing opens the project) and runs the message
    // loop; the program's exit code.
    int Ejecuta();
    // Shows the main window maximised without running the loop.
    void Muestra();

    // The splash window until the program frees it (HaySplash).
    TFSpla& Splash() const { return *splash_; }
    bool HaySplash() const { return splash_ != nullptr; }
    TFInfoR& Progreso() const { return *progreso_; }
    platform::TQtPrinter& Impresora() const { return *impresora_; }

protected:
    // `titulo`: the application's title, which message boxes without a caption of their own carry.
    CuerpoPrograma(const TextosPrograma& textos, const std::string& titulo);
    // After the main window and the data module: the progress box, the value panel and the preview
    // window; the main window frees the splash when its program does so.
    void Arma(TFMain& principal);
    // Tells what the context could not do at start (a folder or text not created), if anything.
    static void Avisa(const std::string& avisoContexto);
    // Before the data module goes, after the main window: the windows Arma made.
    void Desarma();

    FabricaTablasMotor fabrica_;

private:
    TFMain* principal_ = nullptr;
    std::unique_ptr<TFSpla> splash_;
    std::unique_ptr<platform::TQtPrinter> impresora_;
    std::unique_ptr<MotorTablas> motor_;
    std::unique_ptr<TFInfoR> progreso_;
    std::unique_ptr<TFGraD> panel_;
    std::unique_ptr<TFImpreso> preliminar_;
};

// A program body with its main window (a TFMainDe) and its data module.
template <class TPrincipal, class TDatos> class ProgramaDe : public CuerpoPrograma {
public:
    ~ProgramaDe() override
    {
        platform::setProgressBox(nullptr);
        principal_.reset();
        Desarma();
        datos_.reset();
    }

    TPrincipal& Principal() const { return *principal_; }
    TDatos& Datos() const { return *datos_; }

protected:
    ProgramaDe(const TextosPrograma& textos, const std::string& titulo, const std::string& avisoContexto)
        : CuerpoPrograma(textos, titulo)
    {
        principal_ = std::make_unique<TPrincipal>();
        datos_ = std::make_unique<TDatos>(fabrica_);
        Arma(*principal_);
        principal_->Conecta(*datos_, Progreso());
        principal_->ConectaVistas(*datos_);
        Avisa(avisoContexto);
    }

private:
    std::unique_ptr<TPrincipal> principal_;
    std::unique_ptr<TDatos> datos_;
};

} // namespace shared
