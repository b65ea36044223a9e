#pragma once

// A recorded document read back from the preview file: its commands in order, page markers left
// out; and searches over them.

#include "output/preview_file.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace informetest {

inline std::vector<frame::TRegPreview> RegistrosPreview()
{
    frame::PreviewFile archivo;
    archivo.Open(frame::ArchivoPreview);
    std::vector<frame::TRegPreview> r;
    archivo.Read();
    int pagina = 1;
    while (!archivo.AtEnd()) {
        frame::TRegPreview x = archivo.Read();
        if (x.page != pagina) {
            pagina = x.page;
            continue;
        }
        r.push_back(x);
    }
    return r;
}

inline bool HayLinea(const std::vector<frame::TRegPreview>& r, double x1, double y1, double x2, double y2,
                     double tolerancia = 1e-6)
{
    for (const auto& x : r)
        if (x.command == frame::ComandoPreview::Linea && std::fabs(x.reals[0] - x1) < tolerancia
            && std::fabs(x.reals[1] - y1) < tolerancia && std::fabs(x.reals[2] - x2) < tolerancia
            && std::fabs(x.reals[3] - y2) < tolerancia)
            return true;
    return false;
}

// The scale 1:n of a drawing block, worked by hand: the first multiple of 25 above the structure's
// millimetres per millimetre of paper, or the fixed scale when that is larger.
inline double EscalaDeBloque(double mm, double fija)
{
    double n = 25;
    while (n <= mm)
        n += 25;
    return fija > n ? fija : n;
}

// The text records of the recorded document that hold `marca` at `posicion`, each with whether it
// is printed bold.
inline std::vector<std::pair<std::string, bool>> TextosConNegrita(const std::string& marca, std::size_t posicion)
{
    frame::PreviewFile preview;
    preview.Open(frame::ArchivoPreview);
    bool negrita = false;
    std::vector<std::pair<std::string, bool>> textos;
    for (std::int64_t r = 1; r < preview.RecordCount(); ++r) {
        preview.Seek(r);
        const frame::TRegPreview reg = preview.Read();
        if (reg.command == frame::ComandoPreview::Negrita)
            negrita = true;
        else if (reg.command == frame::ComandoPreview::Normal)
            negrita = false;
        else if (reg.command == frame::ComandoPreview::Texto && reg.text.find(marca) == posicion)
            textos.emplace_back(reg.text, negrita);
    }
    return textos;
}

} // namespace informetest
