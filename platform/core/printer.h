#pragma once

// The printer every printed document goes to: its canvas, the device capabilities the page layer
// measures with, and the document calls. One printer serves the process (Printer()); the user
// interface installs the window system's, tests install a headless one that keeps every page.

#include "platform/core/canvas.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class EPrinter : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TPrinterOrientation { poPortrait, poLandscape };

class TPrinter {
public:
    TPrinter() = default;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;
    virtual ~TPrinter() = default;

    // Draws on the current page while a document is open; before that it measures text only.
    virtual TCanvas& Canvas() = 0;

    // Printable width and height in millimetres, resolution in pixels per inch (the device
    // capabilities HORZSIZE, VERTSIZE, LOGPIXELSX, LOGPIXELSY).
    virtual int HorzSize() = 0;
    virtual int VertSize() = 0;
    virtual int LogPixelsX() = 0;
    virtual int LogPixelsY() = 0;

    virtual TPrinterOrientation Orientation() const = 0;
    virtual void SetOrientation(TPrinterOrientation orientation) = 0;

    // A second BeginDoc while printing, or NewPage and EndDoc without a document, raise EPrinter.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Ends the open document and throws its pages away; nothing happens without a document.
    void Abort();

    bool Printing() const { return printing_; }
    int PageNumber() const { return pageNumber_; }

protected:
    virtual void StartDocument() = 0;
    virtual void StartPage() = 0;
    virtual void FinishDocument() = 0;
    virtual void DiscardDocument() = 0;

private:
    bool printing_ = false;
    int pageNumber_ = 0;
};

// The process's printer: the installed one, else a headless printer (A4 at 300 pixels per inch).
TPrinter& Printer();
// Installs a printer; nullptr brings back the headless one. The caller keeps ownership.
void SetPrinter(TPrinter* printer);

// Where a document for the printer goes, asked before the document is laid out (the choice may
// change the paper): one of the system's printers, or a PDF file when the system has none. The
// headless default leaves the printer as it is and tells nothing.
class PrintDestinationService {
public:
    virtual ~PrintDestinationService() = default;
    // `proposedPdf` (CP1252) is the file proposed for a PDF; false when the user cancels.
    virtual bool Choose(TPrinter& printer, const std::string& proposedPdf) = 0;
    // After a finished document: tells the user where it went when that was a file.
    virtual void Printed(TPrinter& printer) = 0;
    // The printer's set-up, asked for by the user: the printer, its paper and its options; while
    // the documents go to a PDF file, the one proposed is `proposedPdf` (CP1252). A service that
    // offers none leaves the printer as it is.
    virtual void Setup(TPrinter& /*printer*/, const std::string& /*proposedPdf*/) {}
};
PrintDestinationService& printDestinationService();
// Installs a service; nullptr brings back the headless one. The caller keeps ownership.
void setPrintDestinationService(PrintDestinationService* service);

// A printer without a device: a paper of a given printable size and resolution whose canvas records
// the calls. Every finished document keeps its pages (the calls of each page) until the next begins.
class THeadlessPrinter : public TPrinter {
public:
    THeadlessPrinter(int widthMm = 210, int heightMm = 297, int pixelsPerInchX = 300, int pixelsPerInchY = 300);

    TRecordingCanvas& Canvas() override { return canvas_; }
    int HorzSize() override;
    int VertSize() override;
    int LogPixelsX() override;
    int LogPixelsY() override;
    TPrinterOrientation Orientation() const override { return orientation_; }
    void SetOrientation(TPrinterOrientation orientation) override { orientation_ = orientation; }

    // The pages of the last finished document, in order.
    std::vector<std::vector<TCanvasCall>> Pages;
    // Documents finished and documents thrown away since the printer was made.
    int DocumentsPrinted = 0;
    int DocumentsAborted = 0;

protected:
    void StartDocument() override;
    void StartPage() override;
    void FinishDocument() override;
    void DiscardDocument() override;

private:
    int widthMm_;
    int heightMm_;
    int pixelsPerInchX_;
    int pixelsPerInchY_;
    TPrinterOrientation orientation_ = TPrinterOrientation::poPortrait;
    TRecordingCanvas canvas_;
    std::vector<std::vector<TCanvasCall>> pages_;
};

} // namespace platform
