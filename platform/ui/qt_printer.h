#pragma once

// The printer on QPrinter: the system's default printer, or a PDF file when the machine has no
// printer (or when asked for one); and the dialogs that choose between them before each document.

#include "platform/core/printer.h"
#include "platform/ui/qt_canvas.h"

#include <QPainter>
#include <QPrinter>

#include <QStringList>

#include <functional>
#include <string>

namespace platform {

class TQtPrinter : public TPrinter {
public:
    // `pdfFile` (CP1252) receives the documents when there is no printer or when `toPdf` is set.
    explicit TQtPrinter(const std::string& pdfFile, bool toPdf = false);
    ~TQtPrinter() override;

    QPrinter& qprinter() { return printer_; }
    bool PrintsToPdf() const { return printer_.outputFormat() == QPrinter::PdfFormat; }
    // The documents go to this PDF file (CP1252), named as the system names it.
    void SetPdfFile(const std::string& pdfFile);
    // The PDF file the documents go to (system naming, UTF-8), empty when they go to a printer.
    std::string PdfFile() const;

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

// Before each document for the printer: the system's print dialog over its installed printers, or,
// when it has none, a save dialog (through the platform's file dialogs) for the PDF file, and a
// message naming the file once the document is in it. The set-up is the system's print dialog.
// `printers` lists the installed printers.
class QtPrintDestination : public PrintDestinationService {
public:
    explicit QtPrintDestination(std::function<QStringList()> printers);
    bool Choose(TPrinter& printer, const std::string& proposedPdf) override;
    void Printed(TPrinter& printer) override;
    void Setup(TPrinter& printer, const std::string& proposedPdf) override;

private:
    std::function<QStringList()> printers_;
};

// The system's installed printers.
QStringList InstalledPrinters();

} // namespace platform
