#include "platform/ui/qt_printer.h"

#include "platform/core/file_paths.h"

#include <QPageLayout>
#include <QPrinterInfo>

#include <filesystem>

namespace platform {

TQtPrinter::TQtPrinter(const std::string& pdfFile, bool toPdf)
    : printer_(QPrinter::HighResolution), canvas_(&printer_)
{
    if (toPdf || QPrinterInfo::availablePrinterNames().isEmpty()) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(QString::fromStdString(systemPath(pdfFile).string()));
    }
}

TQtPrinter::~TQtPrinter()
{
    if (painter_.isActive())
        painter_.end();
}

int TQtPrinter::HorzSize()
{
    return printer_.widthMM();
}

int TQtPrinter::VertSize()
{
    return printer_.heightMM();
}

int TQtPrinter::LogPixelsX()
{
    return printer_.logicalDpiX();
}

int TQtPrinter::LogPixelsY()
{
    return printer_.logicalDpiY();
}

TPrinterOrientation TQtPrinter::Orientation() const
{
    return printer_.pageLayout().orientation() == QPageLayout::Landscape ? TPrinterOrientation::poLandscape
                                                                         : TPrinterOrientation::poPortrait;
}

void TQtPrinter::SetOrientation(TPrinterOrientation orientation)
{
    printer_.setPageOrientation(orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
}

void TQtPrinter::StartDocument()
{
    if (!painter_.begin(&printer_))
        throw EPrinter("Printer selected is not valid");
    canvas_.SetPainter(&painter_);
}

void TQtPrinter::StartPage()
{
    if (!printer_.newPage())
        throw EPrinter("Printer cannot start a new page");
}

void TQtPrinter::FinishDocument()
{
    canvas_.SetPainter(nullptr);
    if (!painter_.end())
        throw EPrinter("Printer could not finish the document");
}

// A PDF that was being written is removed: the aborted document leaves nothing behind.
void TQtPrinter::DiscardDocument()
{
    canvas_.SetPainter(nullptr);
    printer_.abort();
    if (painter_.isActive())
        painter_.end();
    if (PrintsToPdf()) {
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(printer_.outputFileName().toStdString()), ignored);
    }
}

} // namespace platform
