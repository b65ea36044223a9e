#pragma once

#include "structure/data/tabla.h"

#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace datatest {

// Every record of a table, in the table's order.
inline std::vector<shared::Fila> Filas(shared::TablaTrabajo& t)
{
    std::vector<shared::Fila> v;
    t.Recorre([&](const shared::Fila& f) { v.push_back(f); });
    return v;
}

// A record as "value|value|...", an empty number as "-".
inline std::string Texto(const shared::Fila& f)
{
    std::string texto;
    for (std::size_t i = 0; i < f.Tamano(); ++i) {
        const shared::Valor& v = f.En(i);
        if (const double* d = std::get_if<double>(&v))
            texto += std::to_string(*d);
        else if (const bool* b = std::get_if<bool>(&v))
            texto += *b ? "T" : "F";
        else if (const std::string* s = std::get_if<std::string>(&v))
            texto += *s;
        else
            texto += "-";
        texto += "|";
    }
    return texto;
}

// A row as text, field by field, each number by all its bits (so that -0 is not 0).
inline std::string TextoExacto(const shared::Fila& f)
{
    std::string registro;
    for (const shared::Valor& v : f.Valores()) {
        char numero[40];
        if (const double* d = std::get_if<double>(&v)) {
            std::snprintf(numero, sizeof numero, "%a", *d);
            registro += numero;
        } else if (const bool* b = std::get_if<bool>(&v))
            registro += *b ? "T" : "F";
        else if (const std::string* s = std::get_if<std::string>(&v))
            registro += "'" + *s + "'";
        else
            registro += "vacio";
        registro += ' ';
    }
    return registro;
}

// Every record of a table as TextoExacto gives it: two tables hold the same records in the same
// order exactly when these are equal.
inline std::vector<std::string> Registros(shared::TablaTrabajo& t)
{
    std::vector<std::string> registros;
    t.Recorre([&](const shared::Fila& f) { registros.push_back(TextoExacto(f)); });
    return registros;
}

} // namespace datatest
