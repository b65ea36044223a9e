#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shared {

// The lines a check reads: the editor's text control, or a text held in memory.
class FuenteLineas {
public:
    virtual ~FuenteLineas() = default;
    virtual std::size_t NumLineas() const = 0;
    // Line i (0-based), CP1252, without its line end.
    virtual std::string Linea(std::size_t i) const = 0;
    // Line i into `destino`, whose room a reader of every line in turn keeps from one to the next.
    virtual void CopiaLinea(std::size_t i, std::string& destino) const { destino = Linea(i); }
    // Line i for a reader of every line in turn: the source's own bytes where it keeps them, else
    // the line copied into `copia`. Valid while the source and `copia` stay as they are.
    virtual std::string_view VistaLinea(std::size_t i, std::string& copia) const
    {
        CopiaLinea(i, copia);
        return copia;
    }
};

// A project text held in memory, split as the editor shows it: lines end at CR LF, LF or CR (a
// final line end opens no further line) and every TAB is one blank. The lines are kept one after
// another in one piece, so that a text of thousands of lines is not thousands of allocations.
class TextoLineas : public FuenteLineas {
public:
    TextoLineas() = default;
    explicit TextoLineas(std::string_view bytes);
    explicit TextoLineas(const std::vector<std::string>& lineas);

    std::size_t NumLineas() const override { return fines_.size(); }
    // Throw std::out_of_range for a line the text does not have.
    std::string Linea(std::size_t i) const override { return std::string(Vista(i)); }
    void CopiaLinea(std::size_t i, std::string& destino) const override { destino.assign(Vista(i)); }
    std::string_view VistaLinea(std::size_t i, std::string&) const override { return Vista(i); }

    std::vector<std::string> Lineas() const;

private:
    std::string_view Vista(std::size_t i) const;
    // Adds a line as written.
    void Agrega(std::string_view linea);
    // Every tab of the lines added becomes a blank.
    void CambiaTabulaciones();

    std::string texto_;
    // Where each line ends in texto_; it starts where the one before ends.
    std::vector<std::size_t> fines_;
};

// What reading a project text did to it. A text that is valid UTF-8 and holds multi-byte sequences
// was written by another editor: it is converted to the program's code page (CP1252), a byte-order
// mark dropped; each character the code page lacks becomes "?" and is listed here.
struct ConversionTexto {
    struct Perdido {
        std::size_t linea; // 1-based
        char32_t caracter;
    };
    bool desdeUtf8 = false;
    std::vector<Perdido> perdidos;
};

// The lines of a project file's bytes, converted as ConversionTexto says.
TextoLineas DecodificaTexto(std::string_view bytes, ConversionTexto& conversion);

// What the message pane tells of a conversion, one text (CP1252) per line; none when the text
// needed none.
std::vector<std::string> AvisosConversion(const ConversionTexto& conversion);

// Reads a project text file as the editor loads it, converted as ConversionTexto says (what was
// done goes to `conversion` when given). Throws std::runtime_error when the file cannot be read.
TextoLineas LeeTextoProyecto(const std::string& ruta, ConversionTexto* conversion = nullptr);

} // namespace shared
