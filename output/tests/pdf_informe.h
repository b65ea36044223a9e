#pragma once

// A report dialog's printer button with a PDF file for a printer, the document read back by
// poppler's pdftotext.

#include "output/dialogo_informe.h"
#include "platform/core/file_paths.h"
#include "platform/ui/qt_printer.h"
#include "testdata/support/files.h"

#include <QPushButton>

#include <filesystem>
#include <string>

namespace informetest {

inline bool HayPdfToText() { return !testsupport::runCommand("command -v pdftotext").empty(); }

// Prints through the dialog's "&Impresora" into `pdf`, then gives the printer back; the text of the
// pages, laid out.
inline std::string ImprimePdf(frame::DialogoInforme& dialogo, const std::filesystem::path& pdf)
{
    platform::TPrinter& anterior = platform::Printer();
    platform::TQtPrinter qt(platform::programPath(pdf), true);
    platform::SetPrinter(&qt);
    dialogo.Impresora.CalculaMedidas();
    dialogo.BitBtn3->click();
    platform::SetPrinter(&anterior);
    return testsupport::runCommand("pdftotext -layout '" + pdf.string() + "' -");
}

} // namespace informetest
