#pragma once

// The preview window "Impresión por Pantalla": shows a recorded document sheet by sheet with zoom,
// and prints the shown sheet. Made once when the program starts; the page layer shows it modally
// at the end of every recorded document.

#include "output/preview_sheets.h"
#include "platform/core/canvas.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace shared {

class TFImpreso : public QDialog {
public:
    explicit TFImpreso(QWidget* parent = nullptr);
    ~TFImpreso() override;

    // Takes the document's page metrics block and shows the preview file modally.
    void ShowDocument(const PageMetrics& document);

    QWidget* Panel1;
    QPushButton* SpeedButton1;
    QPushButton* SpeedButton2;
    QLineEdit* ECx;
    QPushButton* SpeedButton4;
    QPushButton* SpeedButton3;
    QComboBox* CBHojas;
    QLabel* LHojas;
    QPushButton* BtCopia;
    QPushButton* BitBtn1;
    QScrollArea* SBPrev;
    QWidget* PBPrev;

    PreviewSheets vista;

    void FormShow();
    void FormClose();
    void PBPrevPaint();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void CBHojasChange(int index);
    void BitBtn1Click();
    void BtCopiaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    // The sheet laid out for the visible area and the zoom; the tool panel and the sheet's size follow.
    void CalculaEscala(platform::TCanvas& canvas);

    // False while the window itself moves the combo to the shown sheet.
    bool comboFree_ = true;
    // Set by a paint that replayed the whole sheet while it was being printed.
    bool sheetPrinted_ = false;
};

// The preview window of the running program (nullptr until it is made).
extern TFImpreso* FImpreso;

} // namespace shared
