#pragma once

// A recorded document read back from the preview file: its commands in order, page markers left
// out; and searches over them.

#include "output/preview_file.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace informetest {

inline std::vector<shared::TRegPreview> RegistrosPreview()
{
    shared::PreviewFile archivo;
    archivo.Open(shared::ArchivoPreview);
    std::vector<shared::TRegPreview> r;
    archivo.Read();
    int pagina = 1;
    while (!archivo.AtEnd()) {
        shared::TRegPreview x = archivo.Read();
        if (x.page != pagina) {
            pagina = x.page;
            continue;
        }
        r.push_back(x);
    }
    return r;
}

inline bool HayLinea(const std::vector<shared::TRegPreview>& r, double x1, double y1, double x2, double y2,
                     double tolerancia = 1e-6)
{
    for (const auto& x : r)
        if (x.command == shared::ComandoPreview::Linea && std::fabs(x.reals[0] - x1) < tolerancia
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
    shared::PreviewFile preview;
    preview.Open(shared::ArchivoPreview);
    bool negrita = false;
    std::vector<std::pair<std::string, bool>> textos;
    for (std::int64_t r = 1; r < preview.RecordCount(); ++r) {
        preview.Seek(r);
        const shared::TRegPreview reg = preview.Read();
        if (reg.command == shared::ComandoPreview::Negrita)
            negrita = true;
        else if (reg.command == shared::ComandoPreview::Normal)
            negrita = false;
        else if (reg.command == shared::ComandoPreview::Texto && reg.text.find(marca) == posicion)
            textos.emplace_back(reg.text, negrita);
    }
    return textos;
}

// A text of the recorded document and the room a ruled table gives it: the columns from its own
// to the first vertical rule right of it that crosses its line on its page (0: no rule there).
struct TextoEntreReglas {
    std::string texto;
    int columna = 0;
    int columnas = 0;
};

// The text records of the recorded document that hold `marca`, each with its room.
inline std::vector<TextoEntreReglas> TextosEntreReglas(const std::string& marca)
{
    const std::vector<shared::TRegPreview> r = RegistrosPreview();
    std::vector<TextoEntreReglas> textos;
    for (const shared::TRegPreview& t : r) {
        if (t.command != shared::ComandoPreview::Texto || t.text.find(marca) == std::string::npos)
            continue;
        int regla = 0;
        for (const shared::TRegPreview& x : r) {
            const bool vertical = x.command == shared::ComandoPreview::LineaVertical
                                  || x.command == shared::ComandoPreview::LineaVerticalGruesa;
            if (vertical && x.page == t.page && x.a > t.a && x.b <= t.b && t.b <= x.c && (regla == 0 || x.a < regla))
                regla = x.a;
        }
        textos.push_back({t.text, t.a, regla == 0 ? 0 : regla - t.a});
    }
    return textos;
}

// The columns of a page that a text covers in a font: its advance in cells as wide as the
// letter "B", which is how the printer measures a page's columns.
inline double ColumnasDeTexto(const std::string& texto, const char* fuente, double puntos)
{
    QFont letra{QString::fromLatin1(fuente)};
    letra.setPointSizeF(puntos);
    const QFontMetricsF medida(letra);
    return medida.horizontalAdvance(QString::fromLatin1(texto.c_str())) / medida.horizontalAdvance(QLatin1Char('B'));
}

// The last text of a page's body, above its two footer lines, and whether it is printed bold.
struct UltimoTexto {
    int pagina = 0;
    int linea = 0;
    std::string texto;
    bool negrita = false;
};

// The last text of every page's body of the recorded document, for pages of `lineas` lines.
inline std::vector<UltimoTexto> UltimosTextosDePagina(int lineas)
{
    shared::PreviewFile preview;
    preview.Open(shared::ArchivoPreview);
    std::vector<UltimoTexto> ultimos;
    bool negrita = false;
    int pagina = 1;
    for (std::int64_t r = 1; r < preview.RecordCount(); ++r) {
        preview.Seek(r);
        const shared::TRegPreview reg = preview.Read();
        if (reg.page != pagina) { // the marker of a new page repeats a command of the last one
            pagina = reg.page;
            continue;
        }
        if (reg.command == shared::ComandoPreview::Negrita || reg.command == shared::ComandoPreview::NegritaItalica)
            negrita = true;
        else if (reg.command == shared::ComandoPreview::Normal)
            negrita = false;
        else if (reg.command == shared::ComandoPreview::Texto && reg.b > 1 && reg.b < lineas - 1 && !reg.text.empty()) {
            if (ultimos.empty() || ultimos.back().pagina != pagina)
                ultimos.push_back({pagina, 0, {}, false});
            if (reg.b >= ultimos.back().linea)
                ultimos.back() = {pagina, reg.b, reg.text, negrita};
        }
    }
    return ultimos;
}

// The number of pages of the recorded document, as its first record holds it.
inline int HojasPreview()
{
    shared::PreviewFile preview;
    preview.Open(shared::ArchivoPreview);
    return preview.Read().page;
}

} // namespace informetest
