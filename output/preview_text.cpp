/*
 * Replays the recorded text commands onto a buffer holding one line and writes that buffer when a
 * text falls on another line. Exporta reads the records page by page, ExportaComando works out the
 * column, and PoneTexto lays the text on the buffer. A line reaches the output only when the next
 * one begins, so the last one needs the closing EscribeLinea in Exporta.
 */
#include "output/preview_text.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace shared {

namespace {

constexpr size_t kLineLength = 254;

// The line being filled and where it goes.
class TextoDelDocumento {
public:
    explicit TextoDelDocumento(const PageMetrics& documento) : document_(documento) {}
    void Exporta(TextOutputFile& salida);

private:
    void ExportaComando(const TRegPreview& registro);
    void PoneTexto(int32_t columna, int32_t linea, const std::string& texto);
    void EscribeLinea(int32_t nueva);

    const PageMetrics& document_;
    TextOutputFile* output_ = nullptr;
    std::string line_;
    // -1 until a text is placed: EscribeLinea then writes neither the buffer nor the blank lines
    // above the first text.
    int32_t currentLine_ = -1;
};

void TextoDelDocumento::Exporta(TextOutputFile& salida)
{
    PreviewFile archivo;
    archivo.Open(ArchivoPreview);
    output_ = &salida;
    line_.assign(kLineLength, ' ');
    // The first record carries the page count in its page field; the second is read and dropped.
    const int32_t paginas = archivo.Read().page;
    currentLine_ = -1;
    archivo.Read();
    for (int32_t p = 1; p <= paginas && !archivo.AtEnd(); ++p) {
        for (TRegPreview registro = archivo.Read(); registro.page == p; registro = archivo.Read()) {
            ExportaComando(registro);
            if (archivo.AtEnd())
                break;
        }
        currentLine_ = 0;
    }
    EscribeLinea(currentLine_);
    output_ = nullptr;
}

void TextoDelDocumento::ExportaComando(const TRegPreview& registro)
{
    // Signed, so that a text wider than the page gives a negative difference, which max turns into
    // 0. With 80 columns, 10 characters go to column 70 on the right and 35 when centred.
    const int64_t largo = int64_t(registro.text.size());
    switch (registro.command) {
    case ComandoPreview::Texto: PoneTexto(registro.a, registro.b, registro.text); break;
    case ComandoPreview::TextoDerecha:
        PoneTexto(int32_t(std::max<int64_t>(0, document_.columns - largo)), registro.b, registro.text);
        break;
    case ComandoPreview::TextoCentrado:
        PoneTexto(int32_t(std::max<int64_t>(0, (document_.columns - largo) / 2)), registro.b, registro.text);
        break;
    default: break;
    }
}

// The line holds 254 characters: what a text places past them is left out.
void TextoDelDocumento::PoneTexto(int32_t columna, int32_t linea, const std::string& texto)
{
    if (columna < 1 || columna > 255)
        return;
    if (linea != currentLine_)
        EscribeLinea(linea);
    currentLine_ = linea;
    const size_t desde = size_t(columna - 1);
    // As many characters go out as come in, so the buffer keeps its length: from column 250 only 5
    // fit.
    if (desde < kLineLength)
        line_.replace(desde, std::min(texto.size(), kLineLength - desde), texto, 0, kLineLength - desde);
}

void TextoDelDocumento::EscribeLinea(int32_t nueva)
{
    if (currentLine_ >= 0) {
        output_->WriteLine(RecortaDerecha(line_));
        for (int64_t k = int64_t(nueva) - currentLine_ - 1; k > 0; --k)
            output_->WriteLine("");
    }
    line_.assign(kLineLength, ' ');
}

} // namespace

std::string RecortaDerecha(const std::string& texto)
{
    std::string recortado = texto + ' ';
    // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, which erases
    // everything.
    recortado.erase(recortado.find_last_not_of(' ') + 1);
    return recortado;
}

void ExportaTexto(const PageMetrics& documento, TextOutputFile& salida)
{
    TextoDelDocumento(documento).Exporta(salida);
}

} // namespace shared
