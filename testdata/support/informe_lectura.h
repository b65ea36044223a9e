#pragma once

// Reading a report back: the lines of a text file with their columns laid out by hand, and the
// rows of a worksheet as the spreadsheet program converts it to CSV.

#include "testdata/support/files.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace informetest {

// printf of one value.
inline std::string F(const char* formato, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, formato);
    std::vsnprintf(buffer, sizeof buffer, formato, args);
    va_end(args);
    return buffer;
}

// A text line laid out by columns (1-based), trailing blanks cut, as a text export writes it.
class LineaEsperada {
public:
    LineaEsperada& En(int columna, const std::string& texto)
    {
        const std::size_t desde = static_cast<std::size_t>(columna - 1);
        if (linea_.size() < desde + texto.size())
            linea_.resize(desde + texto.size(), ' ');
        linea_.replace(desde, texto.size(), texto);
        return *this;
    }
    std::string Texto() const
    {
        std::string t = linea_;
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    }

private:
    std::string linea_;
};

inline std::vector<std::string> Lineas(const std::string& texto)
{
    std::vector<std::string> lineas;
    std::istringstream in(texto);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        lineas.push_back(l);
    }
    return lineas;
}

inline int Busca(const std::vector<std::string>& lineas, const std::string& linea, int desde = 0)
{
    for (int i = desde; i < static_cast<int>(lineas.size()); ++i)
        if (lineas[static_cast<std::size_t>(i)] == linea)
            return i;
    return -1;
}

// The lines, for the messages of failed expectations.
inline std::string Volcado(const std::vector<std::string>& lineas)
{
    std::string t;
    for (const auto& l : lineas)
        t += l + "\n";
    return t;
}

// The worksheet nombre + ".WK1" of the folder as the spreadsheet program reads it, one CSV line per
// row.
inline std::vector<std::string> Csv(const std::filesystem::path& carpeta, const std::string& nombre)
{
    const std::string d = carpeta.string();
    const std::string orden = "cd '" + d + "' && HOME='" + d + "' soffice --headless -env:UserInstallation=file://"
                              + d + "/lo --convert-to csv --outdir '" + d + "' '" + nombre + ".WK1' >/dev/null 2>&1";
    std::system(orden.c_str());
    return Lineas(testsupport::readFile(carpeta / (nombre + ".csv")));
}

// The cells of a CSV line; a quoted cell may hold commas, a doubled quote stands for one.
inline std::vector<std::string> Celdas(const std::string& linea)
{
    std::vector<std::string> celdas;
    std::string celda;
    bool comillas = false;
    for (std::size_t i = 0; i < linea.size(); ++i) {
        const char c = linea[i];
        if (c == '"' && comillas && i + 1 < linea.size() && linea[i + 1] == '"')
            celda += linea[++i];
        else if (c == '"')
            comillas = !comillas;
        else if (c == ',' && !comillas) {
            celdas.push_back(celda);
            celda.clear();
        } else
            celda += c;
    }
    celdas.push_back(celda);
    return celdas;
}

// The first row from `desde` whose cells begin with the given ones.
inline int Fila(const std::vector<std::string>& filas, const std::vector<std::string>& inicio, int desde = 0)
{
    for (int i = desde; i < static_cast<int>(filas.size()); ++i) {
        const auto c = Celdas(filas[static_cast<std::size_t>(i)]);
        if (c.size() >= inicio.size() && std::equal(inicio.begin(), inicio.end(), c.begin()))
            return i;
    }
    return -1;
}

inline double Numero(const std::vector<std::string>& filas, int fila, int columna)
{
    const auto c = Celdas(filas.at(static_cast<std::size_t>(fila)));
    return std::stod(c.at(static_cast<std::size_t>(columna)));
}

inline std::string Celda(const std::vector<std::string>& filas, int fila, int columna)
{
    const auto c = Celdas(filas.at(static_cast<std::size_t>(fila)));
    return static_cast<std::size_t>(columna) < c.size() ? c[static_cast<std::size_t>(columna)] : std::string();
}

} // namespace informetest
