/*
 * Keeps one value per schema field in a row and finds each field by name or by place. A setter by
 * name turns the name into a place and stores there; a number must first pass its field's bound,
 * and a change of kind drops the row's mark. For tables it supplies the fallbacks built on the
 * virtual methods: a lot that forwards to Agrega, a concurrent walk that is one Recorre, and the
 * current record copied from the dataset into a row. A row keeps only the address of its schema,
 * which must outlive it.
 */
#include "structure/data/tabla.h"

#include "platform/core/field.h"

#include <algorithm>
#include <atomic>
#include <string_view>
#include <variant>

namespace shared {

Fila::Fila(const EsquemaTabla& esquema) : esquema_(&esquema), valores_(esquema.campos.size())
{
    Limpia();
}

namespace {

// Field names are matched as the schema matches them, ignoring the case of ASCII letters.
bool mismoNombre(std::string_view a, std::string_view b)
{
    auto minuscula = [](char x) { return x >= 'A' && x <= 'Z' ? static_cast<char>(x - 'A' + 'a') : x; };
    return a.size() == b.size()
           && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return minuscula(x) == minuscula(y); });
}

} // namespace

// Even a const read by name moves siguiente_, so threads sharing one row must read by place
// instead. After field 2 is named siguiente_ is 3, and naming field 3 next costs one comparison.
std::size_t Fila::indice(std::string_view campo) const
{
    const std::vector<Campo>& campos = esquema_->campos;
    if (siguiente_ < campos.size() && mismoNombre(campos[siguiente_].nombre, campo))
        return siguiente_++;
    const std::size_t i = Lugar(campo);
    siguiente_ = i + 1;
    return i;
}

std::size_t Fila::Lugar(std::string_view campo) const
{
    const Campo* c = esquema_->campo(campo);
    if (!c)
        throw std::logic_error("field " + std::string(campo) + " not in " + esquema_->componente);
    // Subtracting works only because campo() points into the campos vector itself.
    return static_cast<std::size_t>(c - esquema_->campos.data());
}

Fila& Fila::Pon(std::string_view campo, double valor) { return PonEn(indice(campo), valor); }

Fila& Fila::PonNumerosEn(std::span<const std::size_t> lugares, std::span<const double> numeros)
{
    // Checked before anything is stored; a number refused later in the loop leaves the earlier
    // ones in the row.
    if (lugares.size() != numeros.size())
        throw std::logic_error("a place for every number in " + esquema_->componente);
    const CotaCampo* cotas = cotas_.data();
    std::size_t acotados = cotas_.size();
    Valor* valores = valores_.data();
    for (std::size_t k = 0; k < lugares.size(); ++k) {
        const std::size_t lugar = lugares[k];
        const double valor = numeros[k];
        // Storing directly skips pon, so the value must already be a double: the kind stays the
        // same and the mark remains true.
        if (lugar < acotados && cotas[lugar].Cabe(valor) && std::holds_alternative<double>(valores[lugar])) {
            std::get<double>(valores[lugar]) = valor;
            continue;
        }
        PonEn(lugar, valor);
        // PonEn may have sized cotas_ for the first time, moving its storage; valores_ never
        // changes size, so its pointer holds.
        cotas = cotas_.data();
        acotados = cotas_.size();
    }
    return *this;
}

Fila& Fila::ponComprobado(std::size_t lugar, double valor)
{
    // at() rejects a bad place before the unchecked indexing further down, and the value is
    // replaced only once the number has passed.
    Valor& destino = valores_.at(lugar);
    compruebaQueCabe(lugar, valor);
    return pon(destino, valor);
}

void Fila::compruebaQueCabe(std::size_t lugar, double valor)
{
    const Campo& c = esquema_->campos[lugar];
    if (cota(lugar).Cabe(valor) || CabeEnCampo(valor, c))
        return;
    throw EValorNoCabe("El valor " + std::to_string(valor) + " no cabe en el campo " + c.nombre + " de "
                       + esquema_->componente);
}

const CotaCampo& Fila::cota(std::size_t lugar)
{
    if (cotas_.empty())
        cotas_.resize(valores_.size());
    CotaCampo& cota = cotas_[lugar];
    // Both signs at 0 mean not worked out yet; a field whose bound really is 0 is simply worked
    // out again.
    if (cota.positivos == 0 && cota.negativos == 0)
        cota = CotaDe(esquema_->campos[lugar]);
    return cota;
}

Fila& Fila::Pon(std::string_view campo, bool valor) { return PonEn(indice(campo), valor); }

std::uint64_t Fila::nuevaMarca() const
{
    // Rows are filled on several threads at once: every mark is taken from one count.
    static std::atomic<std::uint64_t> ultima{0};
    // Relaxed order is enough, as only uniqueness matters. Adding 1 makes the first mark 1,
    // keeping 0 for "no mark".
    marca_ = ultima.fetch_add(1, std::memory_order_relaxed) + 1;
    return marca_;
}

// Texts are cleared in place to reuse their storage. The bounds stay, since they depend on the
// schema alone.
void Fila::Limpia()
{
    for (std::size_t i = 0; i < valores_.size(); ++i) {
        const char tipo = esquema_->campos[i].tipo;
        if (tipo == 'L')
            valores_[i] = false;
        else if (tipo != 'C')
            valores_[i] = 0.0;
        else if (std::string* texto = std::get_if<std::string>(&valores_[i]))
            texto->clear();
        else
            valores_[i] = std::string();
    }
    siguiente_ = 0;
    marca_ = 0;
}

Fila& Fila::Pon(std::string_view campo, std::string valor)
{
    std::size_t i = indice(campo);
    const Campo& c = esquema_->campos[i];
    // A long text is cut, not refused as a number is: with largo 8, ten bytes keep the first
    // eight.
    if (valor.size() > c.largo)
        valor.resize(c.largo);
    return pon(valores_[i], std::move(valor));
}

Fila& Fila::PonVacio(std::string_view campo) { return PonVacioEn(indice(campo)); }

Fila& Fila::PonVacioEn(std::size_t lugar)
{
    const Campo& c = esquema_->campos.at(lugar);
    if (c.tipo != 'N' && c.tipo != 'F')
        throw std::logic_error("field " + c.nombre + " of " + esquema_->componente + " is not a number");
    return pon(valores_[lugar], Vacio{});
}

bool Fila::EsVacio(std::string_view campo) const { return std::holds_alternative<Vacio>(valores_[indice(campo)]); }

std::string Fila::Txt(std::string_view campo) const
{
    const Valor& v = valores_[indice(campo)];
    if (const std::string* s = std::get_if<std::string>(&v))
        return *s;
    return std::string();
}

namespace {

// Each row reaches the table at once, so Termina has nothing left to store. The table must outlive
// the lot.
class LoteDeAgregas : public TablaTrabajo::Lote {
public:
    explicit LoteDeAgregas(TablaTrabajo& tabla) : tabla_(tabla) {}
    void Agrega(const Fila& fila) override { tabla_.Agrega(fila); }
    void Termina() override {}

private:
    TablaTrabajo& tabla_;
};

} // namespace

std::unique_ptr<TablaTrabajo::Lote> TablaTrabajo::AbreLote() { return std::make_unique<LoteDeAgregas>(*this); }

Fila TablaTrabajo::Actual()
{
    Fila fila(Esquema());
    LeeActual(fila);
    return fila;
}

// The row must have this table's schema, as values are matched by position. Writing through En
// drops its mark for every record.
void TablaTrabajo::LeeActual(Fila& fila)
{
    const EsquemaTabla& esquema = Esquema();
    for (std::size_t i = 0; i < esquema.campos.size(); ++i)
        LeeValor(fila.En(i), esquema.campos[i], CampoDataSet(i).Value());
}

void TablaTrabajo::RecorreALaVez(const std::function<VisitaALaVez()>& nuevaVisita)
{
    Recorre(UnaVisitaEnOrden(nuevaVisita));
}

std::function<void(const Fila&)> TablaTrabajo::UnaVisitaEnOrden(const std::function<VisitaALaVez()>& nuevaVisita)
{
    // The visit is made once, here, and kept with its counter inside the function: records get 0,
    // 1, 2 and so on.
    return [visita = nuevaVisita(), orden = std::int64_t{0}](const Fila& f) mutable { visita(f, orden++); };
}

const platform::TField& TablaTrabajo::CampoDataSet(std::size_t i)
{
    // Looked up by name, so the dataset's fields need not follow schema order.
    return DataSet().FieldByName(Esquema().campos.at(i).nombre);
}

} // namespace shared
