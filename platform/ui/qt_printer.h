#pragma once

// The printer on QPrinter: the system's default printer, or a PDF file when the machine has no
// printer (or when asked for one).

#include "platform/core/printer.h"
#include "platform/ui/qt_canvas.h"

#include <QPainter>
#include <QPrinter>

#include <string>

namespace platform {

class TQtPrinter : public TPrinter {
public:
    // `pdfFile` (CP1252) receives the documents when there is no printer or when `toPdf` is set.
    explicit TQtPrinter(const std::string& pdfFile, bool toPdf = false);
    ~TQtPrinter() override;

    QPrinter& qprinter() { return printer_; }
    bool PrintsToPdf() const { return printer_.outputFormat() == QPrinter::PdfFormat; }

    TCanvas& Canvas() override { return canvas_; }
    int HorzSize() override;
    int VertSize() override;
    int LogPixelsX() override;
    int LogPixelsY() override;
    TPrinterOrientation Orientation() const override;
    void SetOrientation(TPrinterOrientation orientation) override;

protected:
    void StartDocument() override;
    void StartPage() override;
    void FinishDocument() override;
    void DiscardDocument() override;

private:
    QPrinter printer_;
    QPainter painter_;
    TQtCanvas canvas_;
};

} // namespace platform
