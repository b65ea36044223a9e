#pragma once

// The detailing export dialog "Generación de Archivos RUV": the folder (a list of its subfolders
// to move through) and the name of the two files, and "&Generar", which writes name.DAT and
// name.PLA for every bar of the design table from the open concrete window's design. Made once
// for the whole run by the program (FRuv) and shown from the schedule dialog.

#include "design/concrete/dimensionado_hormigon.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace shared {

class TFRuv;
extern TFRuv* FRuv;

class TFRuv : public QDialog {
public:
    // `diseno` gives the open concrete window's design (null while it is closed).
    TFRuv(TablaTrabajo& dimh, std::function<const TDimensionadoHormigon*()> diseno, QWidget* parent = nullptr);

    QLabel *Label1, *LDir, *Label2, *LBarra;
    QListWidget* DL1;
    QLineEdit* Edit1;
    QPushButton *Button1, *Button2;

    // The folder the files go into, as DL1 shows it.
    const std::string& Carpeta() const { return carpeta_; }
    void CambiaCarpeta(const std::string& carpeta);

    void FormShow();
    void Button1Click();
    // False, with a message, when there is nothing to write from or no name to write to.
    bool GeneraArchivos();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void entra(const QString& subcarpeta);

    TablaTrabajo& dimh_;
    std::function<const TDimensionadoHormigon*()> diseno_;
    std::string carpeta_;
};

} // namespace shared
