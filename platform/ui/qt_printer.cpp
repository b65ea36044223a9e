/*
 * Prints through a QPrinter, to an installed printer or to a PDF file, and asks the user which.
 * TQtPrinter opens a painter when a document starts, lends it to its canvas and takes it back when
 * the document is finished or discarded; outside a document the canvas only measures.
 * QtPrintDestination sets up that same QPrinter through dialogs and leaves printers of other kinds
 * untouched.
 */
#include "platform/ui/qt_printer.h"

#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/whole_text_edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPrintDialog>

#include <QPageLayout>
#include <QPrinterInfo>

#include <filesystem>
#include <optional>
#include <utility>

namespace platform {

TQtPrinter::TQtPrinter(const std::string& pdfFile, bool toPdf)
    : printer_(QPrinter::HighResolution), canvas_(&printer_)
{
    // The installed printers are looked up only when a PDF was not asked for.
    if (toPdf || InstalledPrinters().isEmpty())
        SetPdfFile(pdfFile);
}

void TQtPrinter::SetPdfFile(const std::string& pdfFile)
{
    // The format is set by itself so that a file name without a PDF ending still gives a PDF.
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(QString::fromStdString(systemPath(pdfFile).string()));
}

std::string TQtPrinter::PdfFile() const
{
    return PrintsToPdf() ? printer_.outputFileName().toStdString() : std::string();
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
    // The canvas gets the painter only after it has begun, so a failed start leaves it measuring
    // only.
    if (!painter_.begin(&printer_))
        throw EPrinter("Printer selected is not valid");
    canvas_.SetPainter(&painter_);
}

void TQtPrinter::StartPage()
{
    // Beginning the painter already opens the first page; newPage ends the current page and opens
    // another.
    if (!printer_.newPage())
        throw EPrinter("Printer cannot start a new page");
}

void TQtPrinter::FinishDocument()
{
    // Taken from the canvas first, so that it holds no ended painter even when end() fails and
    // this throws.
    canvas_.SetPainter(nullptr);
    if (!painter_.end())
        throw EPrinter("Printer could not finish the document");
}

// A PDF that was being written is removed: the aborted document leaves nothing behind.
void TQtPrinter::DiscardDocument()
{
    canvas_.SetPainter(nullptr);
    // Aborted before the painter ends, since ending it would otherwise complete the job. The file
    // is removed last, once the painter has let go of it.
    printer_.abort();
    if (painter_.isActive())
        painter_.end();
    if (PrintsToPdf()) {
        // With an error code, a file that is missing or cannot be removed raises no exception
        // here.
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(printer_.outputFileName().toStdString()), ignored);
    }
}

QStringList InstalledPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QtPrintDestination::QtPrintDestination(std::function<QStringList()> printers) : printers_(std::move(printers)) {}

bool QtPrintDestination::Choose(TPrinter& printer, const std::string& proposedPdf)
{
    auto* qt = dynamic_cast<TQtPrinter*>(&printer);
    // A printer of another kind has nothing to choose here, so its document goes ahead.
    if (!qt)
        return true;
    // The list is asked for at each document, so a printer added meanwhile counts. A printer still
    // set to PDF goes back to native output before its dialog opens.
    if (!printers_().isEmpty()) {
        if (qt->PrintsToPdf())
            qt->qprinter().setOutputFormat(QPrinter::NativeFormat);
        QPrintDialog dialog(&qt->qprinter(), QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }
    FileDialogRequest request;
    request.title = "Imprimir en un archivo PDF";
    request.filter = "Archivos PDF|*.PDF";
    request.defaultExt = "PDF";
    request.fileName = proposedPdf;
    request.confirmOverwrite = true;
    const std::optional<std::string> chosen = fileDialogService().save(request);
    // Cancelling returns before the file is set, so the earlier PDF name stays.
    if (!chosen)
        return false;
    qt->SetPdfFile(*chosen);
    return true;
}

void QtPrintDestination::Setup(TPrinter& printer, const std::string& proposedPdf)
{
    auto* qt = dynamic_cast<TQtPrinter*>(&printer);
    if (!qt)
        return;
    // A document written to a file goes beside the project, named for it, as every export.
    if (qt->PrintsToPdf())
        qt->SetPdfFile(proposedPdf);
    // The file field is looked up by object name inside Qt's dialog; where the dialog has none,
    // its width is left alone.
    QPrintDialog dialog(&qt->qprinter(), QApplication::activeWindow());
    // The file's name read whole: the dialog as wide as it needs.
    if (auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename")); file && !file->text().isEmpty())
        file->setMinimumWidth(WidthForText(*file, file->text()));
    // The answer is not passed on: what the user accepts stays in the QPrinter for later
    // documents.
    dialog.exec();
}

void QtPrintDestination::Printed(TPrinter& printer)
{
    auto* qt = dynamic_cast<TQtPrinter*>(&printer);
    if (!qt || !qt->PrintsToPdf())
        return;
    // The accented letter is written as its CP1252 byte; the space after it matters, as a hex
    // escape takes in every hex digit that follows.
    messageBoxService().show("El documento se imprimi\xF3 en el archivo " + fromNativePath(qt->PdfFile()), "",
                             MbOk | MbIconInformation);
}

} // namespace platform
