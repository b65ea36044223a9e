/*
 * Cuts a line into fields by recording where each one starts and how long it is, without copying
 * any text. SetLine has to run first: it turns FS into a separator and fills Line, the two
 * position arrays and NF. Field then cuts its answer out of Line from those positions, so a change
 * of FS takes effect only at the next SetLine.
 */
#include "structure/util/awk_parser.h"

namespace shared {

namespace {

struct Separador {
    char caracter;
    bool agrupa;
};

Separador SeparadorDe(const std::string& fs)
{
    if (fs.empty())
        return {' ', true};
    if (fs.size() >= 2 && fs[0] == '^') {
        char letra = fs[1];
        if (letra >= 'a' && letra <= 'z')
            letra = static_cast<char>(letra - 32);
        if ((letra >= 'A' && letra <= 'Z') || letra == '[')
            return {static_cast<char>(letra - 64), false};
    }
    return {fs[0], false};
}

} // namespace

void TAwkParser::SetLine(std::string_view line)
{
    Line.assign(line.substr(0, line.find("//")));
    FieldStart.fill(0);
    FieldLength.fill(0);
    const Separador sep = SeparadorDe(FS);
    int k = 0;
    bool dentro = false;
    bool cortada = false;
    for (std::size_t i = 0; i < Line.size(); ++i) {
        const auto posicion = static_cast<int32_t>(i + 1);
        if (Line[i] != sep.caracter) {
            if (dentro) {
                ++FieldLength[k];
            } else {
                FieldStart[k] = posicion;
                FieldLength[k] = 1;
                dentro = true;
            }
            continue;
        }
        if (!dentro && sep.agrupa)
            continue;
        if (!dentro) {
            // A separator with no field open stands for an empty field. Its start is set so that
            // it counts: with FS "," the line "a,,b" has three fields.
            FieldStart[k] = posicion;
            FieldLength[k] = 0;
        }
        dentro = false;
        if (k + 1 == kMaxFields) {
            // No slot is left for another field: the rest of the line is not split.
            cortada = true;
            break;
        }
        ++k;
        FieldStart[k] = 0;
    }
    if (FieldStart[0] <= 0)
        NF = 0;
    else if (cortada)
        NF = kMaxFields;
    else
        NF = static_cast<uint8_t>(sep.agrupa && !dentro ? k : k + 1);
}

std::string TAwkParser::Field(uint8_t n) const
{
    if (n == 0)
        return Line;
    if (n > NF || FieldStart[n - 1] <= 0)
        return {};
    std::string campo = Line.substr(static_cast<std::size_t>(FieldStart[n - 1] - 1),
                                    static_cast<std::size_t>(FieldLength[n - 1]));
    for (char& c : campo)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return campo;
}

} // namespace shared
