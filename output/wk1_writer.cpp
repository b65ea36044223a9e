/*
 * Writes a spreadsheet file as a run of records, each with a two-byte opcode, a two-byte body
 * length and the body. Wk1Abre creates the file and writes the begin record, the cell functions
 * add a record per call, and Wk1Cierra writes the end record and commits. The open file is a
 * single module-level object, so one sheet is written at a time.
 */
#include "output/wk1_writer.h"

#include "platform/core/code_page.h"
#include "platform/core/dos_error.h"
#include "platform/core/in_out_error.h"
#include "platform/core/output_file.h"

#include <cstring>
#include <limits>

namespace shared {

namespace {

constexpr uint16_t kBof = 0, kEof = 1, kColW1 = 8, kInteger = 13, kNumber = 14, kLabel = 15;
constexpr uint16_t kLotusRelease2 = 0x0406;
constexpr uint8_t kFormatDefault = 0xFF;    // default display, protected
constexpr uint8_t kFormatFixed2 = 0x82;     // fixed, 2 decimals, protected
constexpr uint8_t kFormatFixed0 = 0x80;     // fixed, no decimals, protected
constexpr size_t kMaxLabel = 230;

platform::OutputFile hojaWk1;
// Kept after the sheet is closed, so that an error can still name it.
std::string nombreWk1;

class Record {
public:
    // The length goes out before the body and must equal the bytes added afterwards; otherwise a
    // reader looks for the next record in the wrong place.
    Record(uint16_t opcode, uint16_t length)
    {
        put16(opcode);
        put16(length);
    }
    void put8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void put16(uint16_t v)
    {
        // Low byte first: 0x0406 is stored as 06 04.
        put8(static_cast<uint8_t>(v & 0xFF));
        put8(static_cast<uint8_t>(v >> 8));
    }
    void putDouble(double v)
    {
        uint64_t bits;
        // Copies the bits without converting the value; the shifts then give the low byte first on
        // any machine.
        std::memcpy(&bits, &v, sizeof bits);
        for (int i = 0; i < 8; ++i)
            put8(static_cast<uint8_t>(bits >> (8 * i)));
    }
    void putText(const std::string& text) { bytes_ += text; }

    void write() const
    {
        if (!hojaWk1.IsOpen())
            throw platform::EInOutError(platform::DosInvalidHandle, nombreWk1);
        hojaWk1.Write(bytes_);
    }

private:
    std::string bytes_;
};

void writeCellHead(Record& r, uint8_t format, uint16_t column, uint16_t row)
{
    r.put8(format);
    r.put16(column);
    r.put16(row);
}

void writeNumber(uint16_t column, uint16_t row, double value, uint8_t format)
{
    // Five bytes of cell head and eight of value.
    Record r(kNumber, 13);
    writeCellHead(r, format, column, row);
    r.putDouble(value);
    r.write();
}

} // namespace

void Wk1Abre(const std::string& name)
{
    nombreWk1 = name + ".WK1";
    hojaWk1.Create(nombreWk1);
    Record r(kBof, 2);
    r.put16(kLotusRelease2);
    r.write();
}

void Wk1Cierra()
{
    // With no sheet open this raises, and Commit is not reached.
    Record(kEof, 0).write();
    hojaWk1.Commit();
}

void Wk1Descarta() { hojaWk1.Discard(); }

void Wk1AnchoColumna(uint16_t column, uint8_t width)
{
    Record r(kColW1, 3);
    r.put16(column);
    r.put8(width);
    r.write();
}

void Wk1Entero(uint16_t column, uint16_t row, int32_t value)
{
    // A value such as 40000 does not fit the 16-bit record, so it is stored as a double shown
    // without decimals.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max()) {
        writeNumber(column, row, value, kFormatFixed0);
        return;
    }
    Record r(kInteger, 7);
    writeCellHead(r, kFormatDefault, column, row);
    // Negative values keep their two's complement bits: -32768 becomes 0x8000, stored as 00 80.
    r.put16(static_cast<uint16_t>(static_cast<int16_t>(value)));
    r.write();
}

void Wk1Numero(uint16_t column, uint16_t row, double value)
{
    writeNumber(column, row, value, kFormatFixed2);
}

void Wk1Rotulo(uint16_t column, uint16_t row, const std::string& text, char prefix)
{
    // Spreadsheet programs read a label's characters in the IBM PC code page, not in the
    // programs' own.
    const std::string label = platform::ansiToPc437(text.empty() ? std::string("-") : text.substr(0, kMaxLabel));
    // Five bytes of cell head, the prefix and the closing zero make the 7. The length is taken
    // from the converted label, since those are the bytes written.
    Record r(kLabel, static_cast<uint16_t>(label.size() + 7));
    writeCellHead(r, kFormatDefault, column, row);
    r.put8(static_cast<uint8_t>(prefix));
    r.putText(label);
    r.put8(0);
    r.write();
}

void Wk1RotuloIzquierda(uint16_t column, uint16_t row, const std::string& text) { Wk1Rotulo(column, row, text, '\''); }
void Wk1RotuloCentro(uint16_t column, uint16_t row, const std::string& text) { Wk1Rotulo(column, row, text, '^'); }
void Wk1RotuloDerecha(uint16_t column, uint16_t row, const std::string& text) { Wk1Rotulo(column, row, text, '"'); }

// If an exception leaves the scope before Cierra is called, the unfinished sheet is discarded.
Wk1Hoja::~Wk1Hoja()
{
    if (!cerrada_)
        Wk1Descarta();
}

void Wk1Hoja::Cierra()
{
    cerrada_ = true;
    Wk1Cierra();
}

} // namespace shared
