#pragma once

// What a window shows of a project's tables, held against what the tables hold: every cell of its
// data grids and every edit bound to a field, each against the record it shows, read apart from
// the window (a table file from its bytes on the disk, a virtual table through the engine) and
// written by the display rules of the cell's field (its picture, its digits, its texts of a
// logical). A cell that shows a value the table does not hold, rounded otherwise or left over
// from before a write, is a difference.

#include "platform/core/code_page.h"
#include "platform/core/field.h"
#include "platform/core/file_paths.h"
#include "platform/core/format_float.h"
#include "platform/ui/data_grid.h"
#include "platform/ui/qt_text.h"
#include "structure/data/esquema.h"
#include "structure/data/tabla.h"
#include "testdata/support/tabla_en_disco.h"

#include <QApplication>
#include <QLineEdit>
#include <QVariant>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace prueba {

// A field's value as its table holds it: a number, a logical or a text (CP1252). A blank number
// is 0 and a blank logical false, as dBase reads them.
struct ValorEnTabla {
    double numero = 0;
    bool logico = false;
    std::string texto;

    bool operator==(const ValorEnTabla&) const = default;
};

// A record by its upper-case field names.
using RegistroEnTabla = std::map<std::string, ValorEnTabla>;

namespace valores_detalle {

inline std::string Mayusculas(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

inline std::string SinBlancos(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A field's bytes in a table file of OEM text: a number as its text says, "T" or "Y" true.
inline ValorEnTabla DeBytes(const testsupport::TablaEnDisco::Campo& c, const std::string& bytes)
{
    ValorEnTabla v;
    const std::string t = SinBlancos(bytes);
    if (t.empty())
        return v;
    if (c.tipo == 'N' || c.tipo == 'F') {
        // A number too wide for its field is stored as asterisks, which read as zero.
        if (std::from_chars(t.data(), t.data() + t.size(), v.numero).ec != std::errc())
            v.numero = 0;
    } else if (c.tipo == 'L') {
        v.logico = t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y';
    } else {
        v.texto = platform::oemToAnsi(bytes.substr(0, bytes.find_last_not_of(' ') + 1));
    }
    return v;
}

inline ValorEnTabla DeFila(const shared::Campo& c, const shared::Fila& f)
{
    ValorEnTabla v;
    if (c.tipo == 'L')
        v.logico = f.Log(c.nombre);
    else if (c.tipo == 'C')
        v.texto = f.Txt(c.nombre);
    else
        v.numero = f.Num(c.nombre);
    return v;
}

} // namespace valores_detalle

// The text a field shows for a stored value, by the field's own display rules: in a grid
// (`enGrilla`) its picture, in an edit its plain text.
inline std::string TextoDeValor(const platform::TField& f, const ValorEnTabla& v, bool enGrilla)
{
    const platform::TFormatSettings& ajustes = platform::DisplayFormatSettings();
    if (const auto* real = dynamic_cast<const platform::TFloatField*>(&f)) {
        if (enGrilla && !real->DisplayFormat().empty())
            return platform::FormatFloat(real->DisplayFormat(), v.numero, ajustes);
        return platform::FloatToStrGeneral(v.numero, real->Precision(), ajustes);
    }
    if (const auto* entero = dynamic_cast<const platform::TIntegerField*>(&f)) {
        const auto n = static_cast<std::int64_t>(std::llround(v.numero));
        if (enGrilla && !entero->DisplayFormat().empty())
            return platform::FormatFloat(entero->DisplayFormat(), static_cast<double>(n), ajustes);
        return std::to_string(n);
    }
    if (const auto* logico = dynamic_cast<const platform::TBooleanField*>(&f)) {
        const std::string valores = logico->DisplayValues().empty() ? "True;False" : logico->DisplayValues();
        const std::size_t corte = valores.find(';');
        return v.logico ? valores.substr(0, corte) : corte == std::string::npos ? "" : valores.substr(corte + 1);
    }
    return v.texto;
}

// The records of the tables of a program's data module `dm`, whose schemas are `esquemas`.
template <class Modulo>
class TablasLeidas {
public:
    TablasLeidas(Modulo& dm, const std::vector<shared::EsquemaTabla>& esquemas) : dm_(dm), esquemas_(esquemas) {}

    // The records of the table a dataset shows, by record number (1 is the first); none when the
    // dataset is no table of the module.
    std::optional<std::vector<RegistroEnTabla>> De(const platform::TDataSet& ds)
    {
        for (std::size_t i = 0; i < esquemas_.size(); ++i) {
            shared::TablaTrabajo& tabla = dm_.Tabla(i);
            if (&tabla.DataSet() != &ds)
                continue;
            const shared::EsquemaTabla& e = esquemas_[i];
            if (e.clase == shared::ClaseTabla::Dbf)
                return DeArchivo(platform::systemPath(dm_.Nombres().Tabla(e)));
            std::vector<RegistroEnTabla> registros;
            tabla.Recorre([&](const shared::Fila& f) {
                RegistroEnTabla r;
                for (const shared::Campo& c : e.campos)
                    r[valores_detalle::Mayusculas(c.nombre)] = valores_detalle::DeFila(c, f);
                registros.push_back(std::move(r));
            });
            return registros;
        }
        return std::nullopt;
    }

private:
    static std::vector<RegistroEnTabla> DeArchivo(const std::filesystem::path& archivo)
    {
        const testsupport::TablaEnDisco t = testsupport::LeeTablaEnDisco(archivo);
        std::vector<RegistroEnTabla> registros;
        for (const auto& campos : t.registros) {
            RegistroEnTabla r;
            for (std::size_t k = 0; k < t.campos.size(); ++k)
                r[valores_detalle::Mayusculas(t.campos[k].nombre)] = valores_detalle::DeBytes(t.campos[k], campos[k]);
            registros.push_back(std::move(r));
        }
        return registros;
    }

    Modulo& dm_;
    const std::vector<shared::EsquemaTabla>& esquemas_;
};

// The value of `campo` in record `n` of `registros`, as the field shows it; a difference when the
// record or the field is missing.
inline std::optional<std::string> Esperado(const std::vector<RegistroEnTabla>& registros, int n,
                                           const platform::TField& campo, bool enGrilla)
{
    if (n < 1 || n > static_cast<int>(registros.size()))
        return std::nullopt;
    const RegistroEnTabla& r = registros[static_cast<std::size_t>(n - 1)];
    const auto v = r.find(valores_detalle::Mayusculas(campo.FieldName()));
    if (v == r.end())
        return std::nullopt;
    return TextoDeValor(campo, v->second, enGrilla);
}

// Every cell of the window's data grids, each row made the current one as a click makes it, and at
// every row of its first grid the window's edits bound to a field (platform::kDataFieldProperty)
// of that grid's table: "window: field of record n shows 'X', the table holds 'Y'" for each
// difference.
template <class Modulo>
std::vector<std::string> DiferenciasConTablas(const std::string& ventana, QWidget& w, TablasLeidas<Modulo>& tablas)
{
    std::vector<std::string> diferencias;
    const auto compara = [&](const platform::TField& campo, int n, const std::vector<RegistroEnTabla>& registros,
                             const std::string& mostrado, bool enGrilla) {
        const std::optional<std::string> esperado = Esperado(registros, n, campo, enGrilla);
        if (!esperado || *esperado != mostrado)
            diferencias.push_back(ventana + ": " + campo.FieldName() + " of record " + std::to_string(n) + " shows '"
                                  + mostrado + "', the table holds '" + esperado.value_or("(nothing)") + "'");
    };
    bool primera = true;
    for (platform::TDBGridQMX* g : w.findChildren<platform::TDBGridQMX*>()) {
        platform::TDataSet* ds = g->DataSet();
        if (!ds || !ds->Active() || !g->isVisibleTo(&w))
            continue;
        platform::TDataSetTableModel& m = g->Modelo();
        for (int fila = 0; fila < m.rowCount(); ++fila) {
            m.MoveToRow(fila);
            QApplication::processEvents();
            const int n = ds->RecNo();
            // Read after the move: a window may write the record it moves to.
            const std::optional<std::vector<RegistroEnTabla>> registros = tablas.De(*ds);
            if (!registros) {
                diferencias.push_back(ventana + ": a grid over a dataset of no table");
                break;
            }
            for (int c = 0; c < m.columnCount(); ++c)
                if (const platform::TField* campo = m.FieldOfColumn(c); campo && !campo->Calculated())
                    compara(*campo, n, *registros, m.CellText(fila, c), true);
            if (!primera)
                continue;
            for (QLineEdit* e : w.findChildren<QLineEdit*>()) {
                const QVariant dato = e->property(platform::kDataFieldProperty);
                if (!dato.isValid() || !e->isVisibleTo(&w))
                    continue;
                const platform::TField* campo = ds->FindField(dato.toString().toStdString());
                if (!campo) {
                    diferencias.push_back(ventana + ": an edit of field " + dato.toString().toStdString()
                                          + ", which its table does not have");
                    continue;
                }
                compara(*campo, n, *registros, platform::fromQString(e->text()), false);
            }
        }
        primera = false;
    }
    return diferencias;
}

// What changed from one reading of a table to another: "record n: FIELD a, then b" for each value,
// and the count of records when that changed.
inline std::vector<std::string> Cambios(const std::vector<RegistroEnTabla>& antes,
                                        const std::vector<RegistroEnTabla>& despues)
{
    std::vector<std::string> cambios;
    if (antes.size() != despues.size())
        cambios.push_back(std::to_string(antes.size()) + " records, then " + std::to_string(despues.size()));
    const auto texto = [](const ValorEnTabla& v) {
        char numero[32];
        const auto fin = std::to_chars(numero, numero + sizeof numero, v.numero).ptr;
        return std::string(numero, fin) + (v.logico ? " T" : "") + (v.texto.empty() ? "" : " '" + v.texto + "'");
    };
    for (std::size_t n = 0; n < antes.size() && n < despues.size(); ++n)
        for (const auto& [campo, valor] : antes[n]) {
            const auto otro = despues[n].find(campo);
            if (otro != despues[n].end() && !(otro->second == valor))
                cambios.push_back("record " + std::to_string(n + 1) + ": " + campo + " " + texto(valor) + ", then "
                                  + texto(otro->second));
        }
    return cambios;
}

// The records of the table the window's first data grid shows; none when it has no grid over a
// table of the module.
template <class Modulo>
std::optional<std::vector<RegistroEnTabla>> RegistrosDeLaVentana(QWidget& w, TablasLeidas<Modulo>& tablas)
{
    const auto grillas = w.findChildren<platform::TDBGridQMX*>();
    if (grillas.isEmpty() || !grillas.front()->DataSet())
        return std::nullopt;
    return tablas.De(*grillas.front()->DataSet());
}

// A user who tabs through the window's edits, typing nothing: each edit bound to a field that
// takes typing is left as it was, on the first record of the window's first grid.
inline void DejaCadaEdicionSinCambios(QWidget& w)
{
    const auto grillas = w.findChildren<platform::TDBGridQMX*>();
    if (grillas.isEmpty())
        return;
    grillas.front()->Modelo().MoveToRow(0);
    QApplication::processEvents();
    for (QLineEdit* e : w.findChildren<QLineEdit*>())
        if (e->property(platform::kDataFieldProperty).isValid() && !e->isReadOnly() && e->isVisibleTo(&w)) {
            Q_EMIT e->editingFinished();
            QApplication::processEvents();
        }
}

} // namespace prueba
