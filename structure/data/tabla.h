#pragma once

#include "platform/core/dataset.h"
#include "platform/core/field.h"
#include "platform/core/file_io.h"
#include "structure/data/archivo_tabla.h"
#include "structure/data/esquema.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

// One work table as a data module uses it: named in full, opened (created empty from its schema
// when missing), emptied, appended to, read in table order, searched by its index key.
namespace shared {

// A number field left empty: its stored text is blanks, which read back as 0.
struct Vacio {
    bool operator==(const Vacio&) const = default;
};

using Valor = std::variant<double, bool, std::string, Vacio>;

// The records numbered desde..hasta of a table; the whole table unless narrowed.
struct VentanaRegistros {
    int desde = 1;
    int hasta = std::numeric_limits<int>::max();
};

// A value that its field cannot hold: it is refused rather than written as asterisks.
class EValorNoCabe : public ValorNoCabe {
public:
    using ValorNoCabe::ValorNoCabe;
};

// Tables whose records contradict each other or the model they were written from (a bar on a node
// they do not hold, results of a hypothesis the project does not have): no calculation wrote them.
// The text says how, in words for the user.
class TablasContradictorias : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A record of a table, field by field in schema order. Fields never set read as 0, false or "".
class Fila {
public:
    explicit Fila(const EsquemaTabla& esquema);

    const EsquemaTabla& Esquema() const { return *esquema_; }
    // Setting a field the schema does not have is a programming error (std::logic_error); a number
    // that its field cannot hold raises EValorNoCabe.
    Fila& Pon(std::string_view campo, double valor);
    Fila& Pon(std::string_view campo, int valor) { return Pon(campo, static_cast<double>(valor)); }
    Fila& Pon(std::string_view campo, bool valor);
    Fila& Pon(std::string_view campo, std::string valor);
    Fila& Pon(std::string_view campo, const char* valor) { return Pon(campo, std::string(valor)); }
    // Leaves a number field empty; a field of another type is a programming error.
    Fila& PonVacio(std::string_view campo);

    // Rows filled by the thousand find their fields once: the place of a field (naming one the
    // schema lacks is a programming error), then the value at that place, refused as Pon refuses it.
    std::size_t Lugar(std::string_view campo) const;
    // A number well within its field's bound is taken without a call; any other is decided exactly.
    Fila& PonEn(std::size_t lugar, double valor)
    {
        if (lugar < cotas_.size() && cotas_[lugar].Cabe(valor))
            return pon(valores_[lugar], valor);
        return ponComprobado(lugar, valor);
    }
    Fila& PonEn(std::size_t lugar, int valor) { return PonEn(lugar, static_cast<double>(valor)); }
    Fila& PonEn(std::size_t lugar, bool valor) { return pon(valores_.at(lugar), valor); }
    // PonEn of each number at its place, in order (as many places as numbers): the numbers of a
    // result record, a dozen at a time, are taken without going back to the row for every one.
    Fila& PonNumerosEn(std::span<const std::size_t> lugares, std::span<const double> numeros);
    // PonVacio at a place.
    Fila& PonVacioEn(std::size_t lugar);
    // Every field back to what a new row holds, so that one row serves for the next record
    // without being made again.
    void Limpia();

    // An empty number reads 0, as its stored blanks do.
    double Num(std::string_view campo) const { return NumEn(indice(campo)); }
    bool EsVacio(std::string_view campo) const;
    int Ent(std::string_view campo) const { return EntEn(indice(campo)); }
    bool Log(std::string_view campo) const { return LogEn(indice(campo)); }
    std::string Txt(std::string_view campo) const;
    // The same, of the field at a place (Lugar).
    double NumEn(std::size_t lugar) const
    {
        const double* d = std::get_if<double>(&valores_.at(lugar));
        return d ? *d : 0.0;
    }
    int EntEn(std::size_t lugar) const
    {
        // A whole number, as the numbers of whole fields are, is itself: rounding it would call
        // the library for every field read.
        const double v = NumEn(lugar);
        if (v > -2147483648.0 && v < 2147483648.0) {
            const int entero = static_cast<int>(v);
            if (static_cast<double>(entero) == v)
                return entero;
        }
        return static_cast<int>(std::lround(v));
    }
    bool LogEn(std::size_t lugar) const
    {
        const bool* b = std::get_if<bool>(&valores_.at(lugar));
        return b && *b;
    }

    const Valor& En(std::size_t i) const { return valores_.at(i); }
    // A value reached this way may take another kind.
    Valor& En(std::size_t i)
    {
        marca_ = 0;
        return valores_.at(i);
    }
    std::size_t Tamano() const { return valores_.size(); }
    // Every field's value, in schema order.
    std::span<const Valor> Valores() const { return valores_; }
    // The kinds of the values (number, logical, text, empty) field by field, as a mark that changes
    // whenever one of them may have changed: a row holding the same mark as one whose kinds a table
    // checked holds values of the same kinds, and need not be checked again. A copy of a row takes
    // its mark; no two rows of different kinds ever share one.
    std::uint64_t MarcaDeClases() const { return marca_ != 0 ? marca_ : nuevaMarca(); }

private:
    std::size_t indice(std::string_view campo) const;
    // The value stored, the kinds' mark dropped when it is of another kind than the one it replaces.
    template <class T>
    Fila& pon(Valor& destino, T&& valor)
    {
        if (!std::holds_alternative<std::decay_t<T>>(destino))
            marca_ = 0;
        destino = std::forward<T>(valor);
        return *this;
    }
    // The slow way of PonEn: the field's bound worked out the first time, a number near it or
    // beyond it decided exactly, and refused when it does not fit.
    Fila& ponComprobado(std::size_t lugar, double valor);
    void compruebaQueCabe(std::size_t lugar, double valor);
    const CotaCampo& cota(std::size_t lugar);
    std::uint64_t nuevaMarca() const;

    const EsquemaTabla* esquema_;
    std::vector<Valor> valores_;
    // The bound of each field a number went into, worked out the first time one did; none, or one
    // for every field. A bound of 0 lets no number through without the exact decision: that of a
    // field not yet worked out, and of a field that holds no number of that sign but 0.
    std::vector<CotaCampo> cotas_;
    // Rows are mostly filled and read in schema order: the field after the last one named is
    // tried before the schema is searched.
    mutable std::size_t siguiente_ = 0;
    // The mark of the kinds of the values; 0 while a change of them has not been given a new one,
    // which is made only when asked for.
    mutable std::uint64_t marca_ = 0;
};

// A field a reader takes from every record of a walk, named once: its place is found in the schema
// of the first row read and kept while the rows share that schema, so that thousands of records are
// not each searched by name. It reads as the row reads the field by name.
class CampoLeido {
public:
    explicit CampoLeido(std::string_view nombre) : nombre_(nombre) {}

    std::size_t Lugar(const Fila& f) const
    {
        if (&f.Esquema() != esquema_) {
            lugar_ = f.Lugar(nombre_);
            esquema_ = &f.Esquema();
        }
        return lugar_;
    }
    double Num(const Fila& f) const { return f.NumEn(Lugar(f)); }
    int Ent(const Fila& f) const { return f.EntEn(Lugar(f)); }
    bool Log(const Fila& f) const { return f.LogEn(Lugar(f)); }

private:
    std::string nombre_;
    mutable const EsquemaTabla* esquema_ = nullptr;
    mutable std::size_t lugar_ = 0;
};

// N fields read as CampoLeido, the k-th (0..N-1) named `nombre(k)`.
template <std::size_t N, class Nombre>
std::array<CampoLeido, N> CamposLeidos(Nombre nombre)
{
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
        return std::array<CampoLeido, N>{CampoLeido(nombre(K))...};
    }(std::make_index_sequence<N>{});
}

class TablaTrabajo {
public:
    virtual ~TablaTrabajo() = default;

    virtual const EsquemaTabla& Esquema() const = 0;
    // The dataset the grids of the views bind to.
    virtual platform::TDataSet& DataSet() = 0;
    // The run-time files: the table and its index (empty when none), in full.
    virtual void Nombra(const std::string& archivo, const std::string& indice) = 0;
    // Opens the table, creating it empty from its schema when missing; a virtual table loads its file.
    virtual void Abre() = 0;
    // A virtual table changed since it was loaded writes itself back to its file.
    virtual void Cierra() = 0;
    // Closes the table, deletes its file and opens it again, empty.
    virtual void Vacia() = 0;
    // Appends the record; its empty numbers are stored as blanks.
    virtual void Agrega(const Fila& fila) = 0;
    // Rows appended one after another by a filler that holds the table alone while no view follows
    // it (its controls inactive): each is stored, refused and announced as Agrega stores, refuses and
    // announces it, and the table stands on the last one stored once the lot is ended or dropped;
    // what Agrega does around every row that nobody sees between two of them is done once for the
    // lot. A table file may store the rows only when the lot ends: Termina, called after the last
    // row, raises should they not be stored; a lot dropped without it (a row that raised) stores the
    // rows given before, or, should that fail, none of them.
    class Lote {
    public:
        virtual ~Lote() = default;
        virtual void Agrega(const Fila& fila) = 0;
        virtual void Termina() = 0;
    };
    // A table that has no quicker way appends each row of the lot with Agrega.
    virtual std::unique_ptr<Lote> AbreLote();
    // Every record from the first, in table order. A filter a view has set on the table is removed
    // first: no record is ever left out.
    virtual void Recorre(const std::function<void(const Fila&)>& visita) = 0;
    // One visit of RecorreALaVez: a record, and its place, which orders the records as Recorre does.
    using VisitaALaVez = std::function<void(const Fila& fila, std::int64_t orden)>;
    // Every record Recorre gives, for a reader that can take them in any order and on several
    // threads at once: each thread gets a visit of its own, made by `nuevaVisita` on the calling
    // thread. What a visit throws is raised again once all have ended: the throw on the record
    // Recorre reaches first. A table that has no quicker way walks its records with one visit.
    virtual void RecorreALaVez(const std::function<VisitaALaVez()>& nuevaVisita);
    // The filter a view shows the table through (a dBase expression; empty: none). Walks of the
    // data module lift it for their duration and put it back, so the view keeps showing what it
    // chose; emptying or closing the table drops it.
    virtual void Filtra(const std::string& expresion) = 0;
    // Filtra for a caller that knows, from the way the table was written, that no record numbered
    // outside `ventana` passes the expression: a view's walk then reads none of those records. A
    // table without a quicker way filters as Filtra does.
    virtual void FiltraEntre(const std::string& expresion, VentanaRegistros ventana)
    {
        (void)ventana;
        Filtra(expresion);
    }
    // Seeks a key of the table's index; found: the record, and the table stands on it.
    virtual std::optional<Fila> Busca(const std::string& clave) = 0;
    // The record the table stands on, its texts without their trailing blanks.
    Fila Actual();
    // Writes the fields of `fila` over the record the table stands on.
    virtual void ReemplazaActual(const Fila& fila) = 0;
    virtual int NumRegistros() = 0;
    // The views bound to the table are not refreshed between these two (they nest).
    virtual void DesactivaControles() = 0;
    virtual void ActivaControles() = 0;
    // The text of a calculated field of the schema for the record being shown, from that record;
    // nothing leaves the field empty. The field is only for display: it is calculated only while
    // `mostrado` says a view shows it, never for the records the program itself writes or reads.
    using Calculo = std::function<std::optional<std::string>(const Fila& fila)>;
    virtual void DefineCalculado(const std::string& campo, Calculo calculo, std::function<bool()> mostrado) = 0;
    // What a table file (an unpacked or a loose table) is to this table's schema, before the table
    // takes it; the file is only read.
    virtual RevisionArchivo RevisaArchivo(const std::string& archivo) const = 0;
    // Brings such a file to the schema's layout, converting one of another layout in place; the
    // table can take it when the result is usable.
    virtual RevisionArchivo AdecuaArchivo(const std::string& archivo) = 0;
    // Writes what the open table holds to its file now (a virtual table only when changed), so
    // that the file can be made durable before the project's state vouches for it.
    virtual void Asegura() {}
    // Asegura for a caller that makes the files durable together: a file written whole as a new
    // version is handed to `lote`, which syncs it and puts it in its place.
    virtual void Asegura(platform::DurableReplacements& lote)
    {
        (void)lote;
        Asegura();
    }
    // What runs before every change the table takes: a record written or deleted, through the
    // data module or a grid, and the table emptied. Whatever it raises stops the change.
    virtual void AntesDeCambiar(std::function<void()> aviso) { (void)aviso; }
    // A count that moves before every change the table may take (what AntesDeCambiar announces)
    // and whenever it is named, opened or closed: the same count twice tells that its records did
    // not change in between. None when the table cannot tell, which is always so until changes are
    // announced.
    virtual std::optional<std::uint64_t> Cambios() const { return std::nullopt; }

protected:
    // A visit for Recorre that hands each record to one visit of `nuevaVisita`, with its place.
    static std::function<void(const Fila&)> UnaVisitaEnOrden(const std::function<VisitaALaVez()>& nuevaVisita);
    // The dataset's field of schema field `i`.
    virtual const platform::TField& CampoDataSet(std::size_t i);
    // Actual into a row of the table's schema, so that a walk fills one row for every record.
    void LeeActual(Fila& fila);
    // What a row holds of the dataset's value of a schema field, whose dataset field the table made
    // from the schema: a logical as a logical field, a text as a text field, a number as an integer
    // or a real one. Written into `leido` over the value of its kind it holds: a walk fills one row
    // for every record without making each text anew, millions of values a table of results.
    static void LeeValor(Valor& leido, const Campo& c, const platform::TFieldValue& valor)
    {
        if (c.tipo == 'L') {
            const bool* logico = std::get_if<bool>(&valor);
            platform::AssignInPlace<bool>(leido, logico && *logico);
        } else if (c.tipo == 'C') {
            const std::string* texto = std::get_if<std::string>(&valor);
            const std::string_view visto = texto ? std::string_view(*texto) : std::string_view();
            platform::AssignInPlace<std::string>(leido, visto.substr(0, visto.find_last_not_of(' ') + 1));
        } else {
            const int64_t* entero = std::get_if<int64_t>(&valor);
            const double* real = std::get_if<double>(&valor);
            platform::AssignInPlace<double>(leido, entero ? static_cast<double>(*entero) : real ? *real : 0.0);
        }
    }
};

// Keeps the views of a table from refreshing while it is filled.
class ControlesInactivos {
public:
    explicit ControlesInactivos(TablaTrabajo& tabla) : tabla_(tabla) { tabla_.DesactivaControles(); }
    ~ControlesInactivos() { tabla_.ActivaControles(); }
    ControlesInactivos(const ControlesInactivos&) = delete;
    ControlesInactivos& operator=(const ControlesInactivos&) = delete;

private:
    TablaTrabajo& tabla_;
};

// Makes the table component of a schema.
class FabricaTablas {
public:
    virtual ~FabricaTablas() = default;
    virtual std::unique_ptr<TablaTrabajo> Crea(const EsquemaTabla& esquema) = 0;
};

} // namespace shared
