/*
 * Runs the document calls of a printer and provides a headless one that records pages. TPrinter
 * checks and keeps the printing state and page number, and leaves the device's work to virtual
 * calls of the derived class. Callers reach the printer and the destination service through two
 * replaceable pointers, which fall back to headless defaults.
 */
#include "platform/core/printer.h"

#include <utility>

namespace platform {

void TPrinter::BeginDoc()
{
    if (printing_)
        throw EPrinter("Printing in progress");
    // The state changes only after the device has started, so a StartDocument that throws leaves
    // no document open and BeginDoc can be called again.
    StartDocument();
    printing_ = true;
    pageNumber_ = 1;
}

void TPrinter::NewPage()
{
    if (!printing_)
        throw EPrinter("Printer is not currently printing");
    StartPage();
    ++pageNumber_;
}

void TPrinter::EndDoc()
{
    if (!printing_)
        throw EPrinter("Printer is not currently printing");
    // The document counts as closed even when the device fails to finish it.
    printing_ = false;
    pageNumber_ = 0;
    FinishDocument();
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    printing_ = false;
    pageNumber_ = 0;
    DiscardDocument();
}

namespace {

TPrinter& HeadlessDefault()
{
    static THeadlessPrinter printer;
    return printer;
}

TPrinter* installed = nullptr;

class HeadlessDestination : public PrintDestinationService {
public:
    bool Choose(TPrinter&, const std::string&) override { return true; }
    void Printed(TPrinter&) override {}
};

HeadlessDestination headlessDestination;
PrintDestinationService* installedDestination = &headlessDestination;

} // namespace

PrintDestinationService& printDestinationService()
{
    return *installedDestination;
}

void setPrintDestinationService(PrintDestinationService* service)
{
    installedDestination = service ? service : &headlessDestination;
}

TPrinter& Printer()
{
    return installed ? *installed : HeadlessDefault();
}

void SetPrinter(TPrinter* printer)
{
    installed = printer;
}

THeadlessPrinter::THeadlessPrinter(int widthMm, int heightMm, int pixelsPerInchX, int pixelsPerInchY)
    : widthMm_(widthMm), heightMm_(heightMm), pixelsPerInchX_(pixelsPerInchX), pixelsPerInchY_(pixelsPerInchY)
{
}

// Landscape turns the paper: its sides and its resolutions change places.
int THeadlessPrinter::HorzSize()
{
    // With the default paper, portrait gives 210 wide by 297 high, landscape 297 by 210.
    return orientation_ == TPrinterOrientation::poPortrait ? widthMm_ : heightMm_;
}

int THeadlessPrinter::VertSize()
{
    return orientation_ == TPrinterOrientation::poPortrait ? heightMm_ : widthMm_;
}

int THeadlessPrinter::LogPixelsX()
{
    return orientation_ == TPrinterOrientation::poPortrait ? pixelsPerInchX_ : pixelsPerInchY_;
}

int THeadlessPrinter::LogPixelsY()
{
    return orientation_ == TPrinterOrientation::poPortrait ? pixelsPerInchY_ : pixelsPerInchX_;
}

void THeadlessPrinter::StartDocument()
{
    pages_.clear();
    canvas_.Calls.clear();
}

void THeadlessPrinter::StartPage()
{
    // The canvas holds the page being left, since BeginDoc does not call StartPage: a document
    // with two NewPage calls stores two pages here and its third in FinishDocument.
    pages_.push_back(std::move(canvas_.Calls));
    canvas_.Calls.clear();
}

void THeadlessPrinter::FinishDocument()
{
    pages_.push_back(std::move(canvas_.Calls));
    canvas_.Calls.clear();
    // The class sets Pages only here, so an aborted document leaves those of the last finished
    // one.
    Pages = std::move(pages_);
    pages_.clear();
    ++DocumentsPrinted;
}

void THeadlessPrinter::DiscardDocument()
{
    pages_.clear();
    canvas_.Calls.clear();
    ++DocumentsAborted;
}

} // namespace platform
