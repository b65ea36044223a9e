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
#include <utility>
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

// The spreadsheet program that reads the worksheets back is on this machine; a test that needs it is
// skipped where it is not.
inline bool HayHojaDeCalculo() { return std::system("command -v soffice >/dev/null 2>&1") == 0; }

// The worksheet nombre + ".WK1" of the folder converted to nombre + ".csv" beside it by the
// spreadsheet program, with `filtro` (its CSV filter and options); the CSV's bytes, empty when it
// wrote none. A spreadsheet program started on a profile of its own, as each test starts it, now
// and then sets the profile up and ends without converting when the machine is loaded (many
// tests run at once on a machine just started): it is asked again before the test is failed.
inline std::string ConvierteACsv(const std::filesystem::path& carpeta, const std::string& nombre,
                                 const std::string& filtro = "csv")
{
    const std::string d = carpeta.string();
    const std::string orden = "cd '" + d + "' && HOME='" + d + "' soffice --headless -env:UserInstallation=file://"
                              + d + "/lo --convert-to '" + filtro + "' --outdir '" + d + "' '" + nombre
                              + ".WK1' >/dev/null 2>&1";
    const std::filesystem::path csv = carpeta / (nombre + ".csv");
    for (int vez = 0; vez < 3; ++vez) {
        std::system(orden.c_str());
        if (std::filesystem::exists(csv))
            break;
    }
    return testsupport::readFile(csv);
}

// The worksheet nombre + ".WK1" of the folder as the spreadsheet program reads it, one CSV line per
// row.
inline std::vector<std::string> Csv(const std::filesystem::path& carpeta, const std::string& nombre)
{
    return Lineas(ConvierteACsv(carpeta, nombre));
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

// The decimals of a number as the CSV shows it ("1.5" has 1, "-7.18E-09" has 11); -1 for a cell
// that is no number.
inline int DecimalesCsv(const std::string& celda)
{
    if (celda.empty())
        return -1;
    char* fin = nullptr;
    std::strtod(celda.c_str(), &fin);
    if (fin != celda.c_str() + celda.size())
        return -1;
    const std::size_t e = celda.find_first_of("eE");
    const std::string mantisa = celda.substr(0, e);
    const std::size_t punto = mantisa.find('.');
    int decimales = punto == std::string::npos ? 0 : static_cast<int>(mantisa.size() - punto - 1);
    if (e != std::string::npos)
        decimales -= std::atoi(celda.c_str() + e + 1);
    return std::max(decimales, 0);
}

// The rows of the table under each header row (whose cells begin with `cabecera`), from the row
// after it down to the first empty row: [first, past the last).
inline std::vector<std::pair<int, int>> FilasDeTablas(const std::vector<std::string>& filas,
                                                      const std::vector<std::string>& cabecera)
{
    std::vector<std::pair<int, int>> tablas;
    for (int h = Fila(filas, cabecera); h >= 0; h = Fila(filas, cabecera, h + 1)) {
        int fin = h + 1;
        while (fin < static_cast<int>(filas.size())
               && filas[static_cast<std::size_t>(fin)].find_first_not_of(',') != std::string::npos)
            ++fin;
        tablas.emplace_back(h + 1, fin);
    }
    return tablas;
}

// The numbers of rows [desde, hasta) that show more decimals than their column's maximum (columns
// not given are not looked at), as "row:column text".
inline std::vector<std::string> MasDecimales(const std::vector<std::string>& filas, int desde, int hasta,
                                             const std::vector<std::pair<int, int>>& maximos)
{
    std::vector<std::string> fuera;
    for (int f = desde; f < hasta && f < static_cast<int>(filas.size()); ++f) {
        const auto c = Celdas(filas[static_cast<std::size_t>(f)]);
        for (const auto& [columna, maximo] : maximos)
            if (static_cast<std::size_t>(columna) < c.size()
                && DecimalesCsv(c[static_cast<std::size_t>(columna)]) > maximo)
                fuera.push_back(std::to_string(f) + ":" + std::to_string(columna) + " "
                                + c[static_cast<std::size_t>(columna)]);
    }
    return fuera;
}

// The numbers under every table whose header row begins with `cabecera` that show more decimals
// than their column's maximum; that there is no such table, when there is none.
inline std::vector<std::string> FueraDePrecision(const std::vector<std::string>& filas,
                                                 const std::vector<std::string>& cabecera,
                                                 const std::vector<std::pair<int, int>>& maximos)
{
    const auto tablas = FilasDeTablas(filas, cabecera);
    if (tablas.empty())
        return {"no table under " + cabecera.at(1) + " " + cabecera.at(2)};
    std::vector<std::string> fuera;
    for (const auto& [desde, hasta] : tablas)
        for (const std::string& f : MasDecimales(filas, desde, hasta, maximos))
            fuera.push_back(f);
    return fuera;
}

// The same maximum for the columns from `desde` to `hasta`.
inline std::vector<std::pair<int, int>> Columnas(int desde, int hasta, int maximo)
{
    std::vector<std::pair<int, int>> c;
    for (int k = desde; k <= hasta; ++k)
        c.emplace_back(k, maximo);
    return c;
}

} // namespace informetest
