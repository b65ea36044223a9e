#pragma once

// The preview file PREVIEW.DAT: fixed records of 352 bytes, one per command of a recorded
// document (little-endian, no header besides record 0), and the plain text file that a document
// is exported into.

#include "platform/core/output_file.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace shared {

enum class ComandoPreview : int32_t {
    Header = 0, // record 0
    Texto = 1,
    TextoDerecha = 2,
    TextoCentrado = 3,
    Normal = 4,
    Italica = 5,
    Negrita = 6,
    LetraDoble = 7,
    LineaVertical = 8,
    LineaHorizontal = 9,
    Caja = 10,
    NegritaItalica = 11,
    Sombra = 12,
    LetraGrande = 13,
    Barra = 14,
    LineaVerticalGruesa = 15,
    BarraPorcentaje = 16,
    LineaHorizontalGruesa = 17,
    Colores = 18,
    Subrayado = 19,
    AreaEnCeldas = 20,
    Ventana = 21,
    Orientacion = 22,
    Linea = 23,
    FuenteMundo = 24,
    RestauraFuente = 25,
    TextoXY = 26,
    Rectangulo = 27,
    TextoXYDerecha = 28,
    TextoXYCentrado = 29,
    Cruz = 30,
    AreaEnMm = 40,
    AnchoLapiz = 41,
    ColorPincel = 42,
    Elipse = 43,
    ColorLapiz = 44,
    Cuadrilatero = 45,
    Triangulo = 46,
    Arco = 47,
};

constexpr size_t kRegPreviewSize = 352;
constexpr size_t kPreviewTextLength = 255;

struct TRegPreview {
    int32_t page = 0; // in record 0: the number of pages
    ComandoPreview command = ComandoPreview::Header;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
    std::array<double, 8> reals{}; // D1 .. D8
    int32_t color = 0;
    std::string text; // CP1252, at most 255 characters
    bool operator==(const TRegPreview&) const = default;
};

using RegPreviewBytes = std::array<uint8_t, kRegPreviewSize>;

// The record's bytes: page, command, a, b, c, d (i32), D1..D8 (IEEE doubles), colour (i32), the
// text as a length byte and 255 characters (cut to 255; the characters past its length are 0),
// and 4 bytes of 0.
RegPreviewBytes EncodeRegPreview(const TRegPreview& record);
TRegPreview DecodeRegPreview(const RegPreviewBytes& bytes);

// The full name of the preview file (program folder + "PREVIEW.DAT"), kept by the page layer when
// it begins a recorded document, for the preview window.
extern std::string ArchivoPreview;

// A preview file opened by records; every failure raises the platform's EInOutError.
class PreviewFile {
public:
    PreviewFile() = default;
    PreviewFile(const PreviewFile&) = delete;
    PreviewFile& operator=(const PreviewFile&) = delete;
    ~PreviewFile();

    // Creates the file anew for writing and reading; opens an existing one for reading.
    void Create(const std::string& name);
    void Open(const std::string& name);
    void Close();

    // Whole records in the file (a cut last record does not count).
    int64_t RecordCount();
    void Seek(int64_t record);
    // The record at the current position; reading past the last whole record raises EInOutError.
    TRegPreview Read();
    void Write(const TRegPreview& record);
    // Writes at the end of the file.
    void Append(const TRegPreview& record);
    // No whole record left to read.
    bool AtEnd();

private:
    [[noreturn]] void Fail(uint16_t dosError) const;

    std::FILE* file_ = nullptr;
    std::string name_;
};

// A text file written line by line (CP1252, lines ended by CR LF), as report drivers assign,
// create and close it around the text export. The text is written beside the assigned name and
// takes its place only when closed complete; a text that is not closed (an export cut short) is
// dropped. Failures raise EInOutError (EWriteError, in Spanish, when the disk refuses a write).
class TextOutputFile {
public:
    TextOutputFile() = default;
    TextOutputFile(const TextOutputFile&) = delete;
    TextOutputFile& operator=(const TextOutputFile&) = delete;

    void Assign(const std::string& name) { name_ = name; }
    // Starts the assigned file anew.
    void Rewrite();
    void WriteLine(const std::string& line);
    // Puts the complete text in place of the file of that name.
    void Close();
    // Drops the text being written; the file of that name stays as it was.
    void Discard() { file_.Discard(); }

private:
    platform::OutputFile file_;
    std::string name_;
};

// The text file of the text export.
extern TextOutputFile ArchivoTexto;

} // namespace shared
