#pragma once

// A report dialog's printer button with a PDF file for a printer, the document read back by
// poppler's pdftotext: as laid-out text, as words with their boxes, and as page pictures.

#include "output/dialogo_informe.h"
#include "platform/core/file_paths.h"
#include "platform/ui/qt_printer.h"
#include "testdata/support/files.h"

#include <QImage>
#include <QPushButton>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace informetest {

inline bool HayPdfToText() { return !testsupport::runCommand("command -v pdftotext").empty(); }

// Prints through the dialog's "&Impresora" into `pdf`, then gives the printer back; the text of the
// pages, laid out.
inline std::string ImprimePdf(shared::DialogoInforme& dialogo, const std::filesystem::path& pdf)
{
    // The user's choice of destination is this PDF printer, as it stands.
    struct EstaImpresora : platform::PrintDestinationService {
        bool Choose(platform::TPrinter&, const std::string&) override { return true; }
        void Printed(platform::TPrinter&) override {}
    } destino;
    platform::PrintDestinationService& destinoAnterior = platform::printDestinationService();
    platform::setPrintDestinationService(&destino);
    platform::TPrinter& anterior = platform::Printer();
    platform::TQtPrinter qt(platform::programPath(pdf), true);
    platform::SetPrinter(&qt);
    dialogo.Impresora.CalculaMedidas();
    dialogo.BitBtn3->click();
    platform::SetPrinter(&anterior);
    platform::setPrintDestinationService(&destinoAnterior);
    return testsupport::runCommand("pdftotext -layout '" + pdf.string() + "' -");
}

// A word of a PDF page with its box in points, the origin at the page's top left corner.
struct PalabraPdf {
    int pagina = 0; // 1-based
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string texto;
};

// A number of pdftotext's output, whatever the locale.
inline double Numero(const std::string& texto)
{
    double valor = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return valor;
}

// Every word of the document, page by page, as pdftotext -bbox gives them.
inline std::vector<PalabraPdf> PalabrasPdf(const std::filesystem::path& pdf)
{
    const std::string html = testsupport::runCommand("pdftotext -bbox '" + pdf.string() + "' -");
    static const std::regex palabra(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<PalabraPdf> palabras;
    int pagina = 0;
    for (std::size_t p = html.find("<page "); p != std::string::npos;) {
        const std::size_t siguiente = html.find("<page ", p + 1);
        const std::string trozo = html.substr(p, siguiente == std::string::npos ? std::string::npos : siguiente - p);
        ++pagina;
        for (std::sregex_iterator it(trozo.begin(), trozo.end(), palabra), end; it != end; ++it)
            palabras.push_back({pagina, Numero((*it)[1]), Numero((*it)[2]), Numero((*it)[3]), Numero((*it)[4]),
                                (*it)[5]});
        p = siguiente;
    }
    return palabras;
}

// The pages of the document as pictures at `ppp` pixels per inch (pdftoppm), in order.
inline std::vector<QImage> PaginasPdf(const std::filesystem::path& pdf, int ppp)
{
    const std::filesystem::path prefijo = pdf.parent_path() / (pdf.stem().string() + "-pagina");
    testsupport::runCommand("pdftoppm -r " + std::to_string(ppp) + " -png '" + pdf.string() + "' '" +
                            prefijo.string() + "'");
    std::vector<std::filesystem::path> archivos;
    for (const auto& e : std::filesystem::directory_iterator(pdf.parent_path()))
        if (e.path().filename().string().starts_with(prefijo.filename().string()) && e.path().extension() == ".png")
            archivos.push_back(e.path());
    std::sort(archivos.begin(), archivos.end());
    std::vector<QImage> paginas;
    for (const auto& a : archivos)
        paginas.emplace_back(QString::fromStdString(a.string()));
    return paginas;
}

} // namespace informetest
