#pragma once

#include "platform/core/parallel_jobs.h"
#include "structure/data/tabla.h"
#include "structure/model/model_records.h"
#include "structure/model/modelo_plano.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// What goes from a structure model into each work table and back, record by record, written once
// for every kind of structure. The data module moves these records through its tables; the rules
// themselves need no table.
//
// A kind of structure says what sets it apart in a specialization of `EstructuraDatos<Modelo>`
// beside its model:
//   Tabla, Esquema(Tabla)   its tables (every program names them alike: NOD, BAR, APO, ...);
//   campos                  what its tables call the three values of a node;
//   Apoyo(m, r)             where its model keeps the three settlements and three springs of
//                           restriction r;
//   maxMateriales, maxSecciones
//                           the capacities of its lists of materials and sections;
//   Material(campos, m, k), Seccion(campos, m, k), Hipotesis(campos, m, h)
//                           its own fields of those records, named once for both ways (see
//                           EscribeCampos and LeeCampos);
//   gruposSbn, unGrupoPorRegistro
//                           for a kind whose bars keep results along them, the records of SBN.
// What a model has or lacks (hinged nodes and bars, a third coordinate, buckling lengths) its own
// members say. Every result block keeps its values in order in `values`.
namespace shared {

using VisitaFila = std::function<void(const Fila&)>;

template <class Modelo>
struct EstructuraDatos;

// One group of a bar's station block and the flag of its records in SBN.
struct GrupoSbn {
    const char* bandera;
    int grupo;
    // Archives of the older releases do not keep this group.
    bool opcional = false;
};

std::uint16_t Acotado(int v, int maximo);
// "pt01".."pt11": the field of station k (1..11), made once.
const std::string& CampoEstacion(int k);
// The project state a state record stores: below 10 reads as 0 (uncalculated). A state above that
// is none of the calculated ones raises TablasContradictorias.
int EstadoLeido(const Fila& f);
// The number of hypotheses a state record stores; for a calculated state one that no calculation
// has (none, or more than `maximo`) raises TablasContradictorias.
int HipotesisLeidas(const Fila& f, int maximo);

template <class A>
constexpr int Capacidad(const A&)
{
    return static_cast<int>(std::remove_cvref_t<A>::capacity);
}

template <class T>
void Guarda(T& destino, int v)
{
    destino = static_cast<T>(v);
}

// The fields of a record and the model's values they hold, named once for both ways: a list of
// fields written against `EscribeCampos` puts the values into a record, against `LeeCampos` takes
// them back into the model.
class EscribeCampos {
public:
    explicit EscribeCampos(Fila& f) : f_(f) {}

    template <class T>
    EscribeCampos& Num(const char* campo, const T& v)
    {
        f_.Pon(campo, double(v));
        return *this;
    }
    template <class T>
    EscribeCampos& Ent(const char* campo, const T& v)
    {
        f_.Pon(campo, int(v));
        return *this;
    }
    // A flag kept as 0 or 1 in a number field.
    EscribeCampos& Bandera(const char* campo, const std::uint8_t& v) { return Ent(campo, v); }
    // A flag kept in a logical field.
    EscribeCampos& Log(const char* campo, const std::uint8_t& v)
    {
        f_.Pon(campo, v != 0);
        return *this;
    }
    EscribeCampos& Letra(const char* campo, const char& v)
    {
        f_.Pon(campo, std::string(1, v));
        return *this;
    }
    // A number field this kind leaves empty.
    EscribeCampos& Vacio(const char* campo)
    {
        f_.PonVacio(campo);
        return *this;
    }

private:
    Fila& f_;
};

class LeeCampos {
public:
    explicit LeeCampos(const Fila& f) : f_(f) {}

    template <class T>
    LeeCampos& Num(const char* campo, T& v)
    {
        v = static_cast<T>(f_.Num(campo));
        return *this;
    }
    // An integer beyond what the model's field holds takes the nearest it holds.
    template <class T>
    LeeCampos& Ent(const char* campo, T& v)
    {
        v = static_cast<T>(std::clamp<long long>(f_.Ent(campo), std::numeric_limits<T>::min(),
            std::numeric_limits<T>::max()));
        return *this;
    }
    LeeCampos& Bandera(const char* campo, std::uint8_t& v)
    {
        v = f_.Ent(campo) != 0 ? 1 : 0;
        return *this;
    }
    LeeCampos& Log(const char* campo, std::uint8_t& v)
    {
        v = f_.Log(campo) ? 1 : 0;
        return *this;
    }
    // A record without a type letter reads as blank.
    LeeCampos& Letra(const char* campo, char& v)
    {
        const std::string tipo = f_.Txt(campo);
        v = tipo.empty() ? ' ' : tipo[0];
        return *this;
    }
    LeeCampos& Vacio(const char*) { return *this; }

private:
    const Fila& f_;
};

// The concrete design fields of a section: its type letter and six dimensions.
template <class Campos, class Seccion>
void Dimensiones(Campos&& v, Seccion& s)
{
    v.Letra("tipo", s.Tipo).Num("par1", s.b).Num("par2", s.d).Num("par3", s.b0).Num("par4", s.d0);
    v.Num("par5", s.h).Num("par6", s.hp);
}

// The seismic factors of hypothesis h as HFA keeps them.
template <class Campos, class Modelo>
void Sismo(Campos&& v, Modelo& m, int h)
{
    v.Bandera("sism", m.Sismo.Flag[h]).Num("facm", m.Sismo.M_C[h]).Num("facq", m.Sismo.Q_C[h]);
    v.Num("favm", m.Sismo.M_V[h]).Num("favq", m.Sismo.Q_V[h]).Num("facz", m.Sismo.Z);
}

// The steel parameters as PRO keeps them.
template <class Campos, class Acero>
void ParAcero(Campos&& v, Acero& a)
{
    v.Ent("utip", a.UTIP).Ent("carb", a.CARB).Num("taub", a.TAUB).Num("dmi", a.DMI).Num("dma", a.DMA);
    v.Num("holg", a.HOLG).Ent("secc", a.SECC).Ent("norm", a.NORM).Ent("vext", a.VEXT);
}

// One record of table t per entry 1..n, in index order, filled by `llena(k, record)` into a row
// that starts empty every time.
template <class Modelo, class Llena>
void FilasPorEntrada(typename EstructuraDatos<Modelo>::Tabla t, int n, const VisitaFila& visita, Llena llena)
{
    Fila f(EstructuraDatos<Modelo>::Esquema(t));
    for (int k = 1; k <= n; ++k) {
        f.Limpia();
        llena(k, f);
        visita(f);
    }
}

// One result record of table t per entry 1..n and slot 1..n+2 of the model, entry then slot: the
// slot, the entry in field `entrada` and the three values `valores(k, slot)` in fields `campos`.
// Every record sets the same fields, so one row serves them all.
template <class Modelo, class Valores>
void FilasPorSlot(const Modelo& m, typename EstructuraDatos<Modelo>::Tabla t, int n, const char* entrada,
    const TresCampos& campos, const VisitaFila& visita, Valores valores)
{
    Fila f(EstructuraDatos<Modelo>::Esquema(t));
    const std::size_t hipo = f.Lugar("hipo");
    const std::size_t lugarEntrada = f.Lugar(entrada);
    const std::array<std::size_t, 3> lugares{f.Lugar(campos[0]), f.Lugar(campos[1]), f.Lugar(campos[2])};
    const int slots = m.NumHipotesis + 2;
    for (int k = 1; k <= n; ++k)
        for (int s = 1; s <= slots; ++s) {
            f.PonEn(hipo, s).PonEn(lugarEntrada, k);
            const std::array<double, 3> v = valores(k, s);
            for (std::size_t j = 0; j < 3; ++j)
                f.PonEn(lugares[j], v[j]);
            visita(f);
        }
}

// The model into the tables the views show, one record per entry in index order. The records of
// nodes, bars and restrictions each set the same fields, so their places are found once and one
// row serves them all.
template <class Modelo>
void FilasNodos(const Modelo& m, const VisitaFila& visita)
{
    Fila f(EstructuraDatos<Modelo>::Esquema(EstructuraDatos<Modelo>::Tabla::NOD));
    const std::size_t nodo = f.Lugar("nodo"), desc = f.Lugar("desc"), corx = f.Lugar("corx"), cory = f.Lugar("cory");
    std::size_t corz = 0, rele = 0;
    if constexpr (requires { m.NodoZ; })
        corz = f.Lugar("corz");
    if constexpr (requires { m.NodoArt; })
        rele = f.Lugar("rele");
    for (int i = 1; i <= m.NumNodos; ++i) {
        f.PonEn(nodo, i).PonEn(desc, m.NodoNro[i]).PonEn(corx, double(m.NodoX[i])).PonEn(cory, double(m.NodoY[i]));
        if constexpr (requires { m.NodoZ; })
            f.PonEn(corz, double(m.NodoZ[i]));
        if constexpr (requires { m.NodoArt; })
            f.PonEn(rele, m.NodoArt[i] == 1);
        visita(f);
    }
}

// The BAR records of the model's bars in index order, each finished by `completa(b, f)` with the
// fields its kind keeps beyond the bar itself. Those fields start as the kind's CompletaBarra leaves
// them, once for every bar: the row serves them all, and `completa` writes over what it changes.
template <class Modelo, class Completa>
void FilasBarrasCompletas(const Modelo& m, const VisitaFila& visita, Completa completa)
{
    using E = EstructuraDatos<Modelo>;
    Fila f(E::Esquema(E::Tabla::BAR));
    if constexpr (requires { E::CompletaBarra(f); })
        E::CompletaBarra(f);
    const std::size_t barr = f.Lugar("barr"), desc = f.Lugar("desc"), nodi = f.Lugar("nodi"), nodj = f.Lugar("nodj");
    const std::size_t mate = f.Lugar("mate"), secc = f.Lugar("secc"), desi = f.Lugar("desi"), desj = f.Lugar("desj");
    std::size_t reli = 0, relj = 0, dimr = 0, diml = 0;
    if constexpr (requires { m.BarraRel; }) {
        reli = f.Lugar("reli");
        relj = f.Lugar("relj");
    }
    if constexpr (requires { m.BarraDimr; }) {
        dimr = f.Lugar("dimr");
        diml = f.Lugar("diml");
    }
    for (int b = 1; b <= m.NumBarras; ++b) {
        f.PonEn(barr, b).PonEn(desc, m.BarraNro[b]).PonEn(nodi, m.BarraI[b]).PonEn(nodj, m.BarraJ[b]);
        if constexpr (requires { m.BarraRel; })
            f.PonEn(reli, m.BarraRel[b] > 1).PonEn(relj, m.BarraRel[b] % 2 == 1);
        f.PonEn(mate, m.BarraMat[b]).PonEn(secc, m.BarraSec[b]);
        f.PonEn(desi, m.NodoNro[m.BarraI[b]]).PonEn(desj, m.NodoNro[m.BarraJ[b]]);
        if constexpr (requires { m.BarraDiml; })
            f.PonEn(dimr, double(m.BarraDimr[b])).PonEn(diml, m.BarraDiml[b] != 0);
        else if constexpr (requires { m.BarraDimr; })
            f.PonEn(dimr, double(m.BarraDimr[b])).PonEn(diml, false);
        completa(b, f);
        visita(f);
    }
}

template <class Modelo>
void FilasBarras(const Modelo& m, const VisitaFila& visita)
{
    FilasBarrasCompletas(m, visita, [](int, Fila&) {});
}

template <class Modelo>
void FilasApoyos(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    Fila f(E::Esquema(E::Tabla::APO));
    const std::size_t apoy = f.Lugar("apoy"), desc = f.Lugar("desc");
    std::array<std::size_t, 3> restricciones{};
    std::array<std::size_t, 6> valores{};
    for (std::size_t k = 0; k < 3; ++k) {
        restricciones[k] = f.Lugar(E::campos.restricciones[k]);
        valores[k] = f.Lugar(E::campos.cedimientos[k]);
        valores[k + 3] = f.Lugar(E::campos.resortes[k]);
    }
    for (int r = 1; r <= m.NumApoyos; ++r) {
        const int cod = m.ApoyoCod[r];
        f.PonEn(apoy, r).PonEn(desc, m.NodoNro[m.ApoyoNodo[r]]);
        for (std::size_t k = 0; k < 3; ++k)
            f.PonEn(restricciones[k], (cod & (4 >> k)) != 0);
        const auto deApoyo = E::Apoyo(m, r);
        for (std::size_t k = 0; k < 6; ++k)
            f.PonEn(valores[k], double(*deApoyo[k]));
        visita(f);
    }
}

// Materials and sections: one record per entry with its number and the fields its kind keeps.
template <class Modelo>
void FilasMateriales(const Modelo& m, const VisitaFila& visita)
{
    FilasPorEntrada<Modelo>(EstructuraDatos<Modelo>::Tabla::MAT, m.Materiales.Num, visita,
        [&](int k, Fila& f) { EstructuraDatos<Modelo>::Material(EscribeCampos(f.Pon("mate", k)), m, k); });
}
template <class Modelo>
void FilasSecciones(const Modelo& m, const VisitaFila& visita)
{
    FilasPorEntrada<Modelo>(EstructuraDatos<Modelo>::Tabla::SEC, m.Secciones.Num, visita,
        [&](int k, Fila& f) { EstructuraDatos<Modelo>::Seccion(EscribeCampos(f.Pon("secc", k)), m, k); });
}

template <class Modelo>
void FilasAsignaciones(const Modelo& m, const VisitaFila& visita)
{
    Fila f(EstructuraDatos<Modelo>::Esquema(EstructuraDatos<Modelo>::Tabla::BACE));
    const std::size_t barr = f.Lugar("barr"), esta = f.Lugar("esta"), carg = f.Lugar("carg"), desc = f.Lugar("desc");
    for (int k = 1; k <= m.CargasBarra.Num; ++k) {
        const auto& a = m.CargasBarra.Item[k];
        f.PonEn(barr, int(a.Barra)).PonEn(esta, int(a.Estado)).PonEn(carg, int(a.Carga));
        f.PonEn(desc, int(m.BarraNro[a.Barra]));
        visita(f);
    }
}

template <class Modelo>
void FilasHipotesis(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    FilasPorEntrada<Modelo>(E::Tabla::HFA, m.NumHipotesis, visita, [&](int h, Fila& f) {
        for (int e = 1; e <= Capacidad(m.FactorHip[h]); ++e)
            f.Pon("fac" + std::to_string(e), double(m.FactorHip[h][e]));
        E::Hipotesis(EscribeCampos(f), m, h);
    });
}

// Results of every slot 1..n+2: DEN per node then slot, SBN per bar then slot (one record per
// group the kind keeps), APOR per restriction then slot.
template <class Modelo>
void FilasDen(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    FilasPorSlot(m, E::Tabla::DEN, m.NumNodos, "nodo", E::campos.desplazamientos, visita, [&](int i, int s) {
        const auto& r = m.ResNodo(s, i);
        return std::array<double, 3>{double(r.values[0]), double(r.values[1]), double(r.values[2])};
    });
}

template <class Modelo>
void FilasSbn(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    // One row serves every record: each sets the same numbers, and its group's flag is taken down
    // again once the record is written. The records of one bar and slot share its numbers.
    Fila f(E::Esquema(E::Tabla::SBN));
    const std::size_t hipo = f.Lugar("hipo"), barr = f.Lugar("barr");
    std::array<std::size_t, 11> estaciones{};
    for (int st = 1; st <= 11; ++st)
        estaciones[st - 1] = f.Lugar(CampoEstacion(st));
    std::array<std::size_t, std::size(E::gruposSbn)> banderas{};
    for (std::size_t g = 0; g < banderas.size(); ++g)
        banderas[g] = f.Lugar(E::gruposSbn[g].bandera);
    const int slots = m.NumHipotesis + 2;
    for (int b = 1; b <= m.NumBarras; ++b)
        for (int s = 1; s <= slots; ++s) {
            const auto& r = m.ResBarra(s, b);
            f.PonEn(hipo, s).PonEn(barr, b);
            for (std::size_t g = 0; g < banderas.size(); ++g) {
                const auto valores = r.group(E::gruposSbn[g].grupo);
                static_assert(valores.size() == estaciones.size());
                f.PonNumerosEn(estaciones, valores);
                f.PonEn(banderas[g], true);
                visita(f);
                f.PonEn(banderas[g], false);
            }
        }
}

template <class Modelo>
void FilasApor(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    FilasPorSlot(m, E::Tabla::APOR, m.NumApoyos, "apoy", E::campos.reacciones, visita, [&](int r, int s) {
        return std::array<double, 3>{double(m.Reacciones.at(1, s, r)), double(m.Reacciones.at(2, s, r)),
            double(m.Reacciones.at(3, s, r))};
    });
}

// The concrete design table: one DIMH record per bar of a concrete material ('H'), in index order.
template <class Modelo>
void FilasDimH(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int b = 1; b <= m.NumBarras; ++b) {
        const int k = m.BarraMat[b];
        if (k < 1 || k > m.Materiales.Num || m.Materiales.Mat[k].Tipo != 'H')
            continue;
        Fila f(E::Esquema(E::Tabla::DIMH));
        f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("long", m.LongBarra(b)).Pon("vico", "?");
        const int sec = m.BarraSec[b];
        if (sec >= 1 && sec <= m.Secciones.Num)
            Dimensiones(EscribeCampos(f), m.Secciones.Sec[sec]);
        f.Pon("veri", 0).Pon("modi", false);
        visita(f);
    }
}

// The start of a steel design record of bar b: its numbers and lengths.
template <class Modelo>
Fila FilaDimABarra(const Modelo& m, int b)
{
    using E = EstructuraDatos<Modelo>;
    Fila f(E::Esquema(E::Tabla::DIMA));
    const double l = m.LongBarra(b);
    const double dimr = m.BarraDimr[b];
    f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("desb", "Barra Nro " + std::to_string(m.BarraNro[b]));
    f.Pon("l", l).Pon("l2", dimr > 1e-8 ? l / dimr : l);
    return f;
}

// The flags of the groups of SBN records, one field each, as CampoLeido; none for a kind without SBN.
template <class E>
auto BanderasSbn()
{
    if constexpr (requires { E::gruposSbn; })
        return CamposLeidos<std::size(E::gruposSbn)>([](std::size_t g) { return E::gruposSbn[g].bandera; });
    else
        return std::array<CampoLeido, 0>{};
}

// Reading a calculated project back. Each reader takes the records of its table in table order,
// the record's position giving the index, and holds each record against the records read before
// and against what a calculation leaves: index fields that give the record's position, node and
// bar numbers that grow, every bar on two nodes the tables hold, of a material and a section they
// hold, every result record of a slot and an entry the model has, each once, and none missing. A
// record that contradicts them raises TablasContradictorias: tables that no calculation wrote are
// not shown as its results. Termina makes the checks that need every table read.
template <class Modelo>
class LectorModelo {
    using E = EstructuraDatos<Modelo>;

public:
    explicit LectorModelo(Modelo& m) : m_(m) {}

    void IniciaNodos() { m_.NumNodos = 0; }
    void Nodo(const Fila& f)
    {
        const int i = siguiente(m_.NumNodos, Capacidad(m_.NodoX), "nodos");
        enSuLugar(f, nodo_, i, "del nodo");
        m_.NodoNro[i] = numeroCreciente(f, m_.NodoNro, i, "de los nodos");
        m_.NodoX[i] = static_cast<float>(corx_.Num(f));
        m_.NodoY[i] = static_cast<float>(cory_.Num(f));
        if constexpr (requires { m_.NodoZ; })
            m_.NodoZ[i] = static_cast<float>(corz_.Num(f));
        if constexpr (requires { m_.NodoX0; }) {
            m_.NodoX0[i] = m_.NodoX[i];
            m_.NodoY0[i] = m_.NodoY[i];
        }
        if constexpr (requires { m_.NodoZ0; })
            m_.NodoZ0[i] = m_.NodoZ[i];
        if constexpr (requires { m_.NodoArt; })
            m_.NodoArt[i] = rele_.Log(f) ? 1 : 0;
    }

    void IniciaBarras() { m_.NumBarras = 0; }
    void Barra(const Fila& f)
    {
        const int b = siguiente(m_.NumBarras, Capacidad(m_.BarraI), "barras");
        enSuLugar(f, barr_, b, "de la barra");
        const int nro = numeroCreciente(f, m_.BarraNro, b, "de las barras");
        m_.BarraNro[b] = static_cast<std::uint16_t>(nro);
        const int i = nodoDeBarra(f, nodi_, desi_, nro);
        const int j = nodoDeBarra(f, nodj_, desj_, nro);
        if (i == j)
            contradiccion("la barra " + std::to_string(nro) + " empieza y termina en el nodo "
                + std::to_string(m_.NodoNro[i]));
        m_.BarraI[b] = static_cast<std::uint16_t>(i);
        m_.BarraJ[b] = static_cast<std::uint16_t>(j);
        if constexpr (requires { m_.BarraRel; })
            m_.BarraRel[b] = static_cast<std::uint8_t>((reli_.Log(f) ? 2 : 0) + (relj_.Log(f) ? 1 : 0));
        // Held against the materials and sections once they are read.
        Guarda(m_.BarraMat[b], entre(f, mate_, 1, E::maxMateriales, {"de material de la barra", nro}));
        Guarda(m_.BarraSec[b], entre(f, secc_, 1, E::maxSecciones, {"de secci\xF3n de la barra", nro}));
        if constexpr (requires { m_.BarraDimr; })
            m_.BarraDimr[b] = static_cast<float>(dimr_.Num(f));
        if constexpr (requires { m_.BarraDiml; })
            m_.BarraDiml[b] = diml_.Log(f) ? 1 : 0;
    }

    void IniciaApoyos()
    {
        m_.NumApoyos = 0;
        m_.Cedimientos.Num = 0;
        m_.Resortes.Num = 0;
        restringidos_.assign(static_cast<std::size_t>(m_.NumNodos) + 1, false);
    }
    // Settlements and springs share the entry index of the restriction: their lists are rebuilt
    // with it, so that a project read back calculates as the one that was stored.
    void Apoyo(const Fila& f)
    {
        const int r = siguiente(m_.NumApoyos, Capacidad(m_.ApoyoNodo), "restricciones");
        enSuLugar(f, apoy_, r, "de la restricci\xF3n");
        const int numero = entre(f, desc_, 0, 65535, {"de nodo de una restricci\xF3n"});
        const int n = m_.BuscaNodo(static_cast<std::uint16_t>(numero));
        if (n == 0)
            contradiccion("hay una restricci\xF3n en el nodo " + std::to_string(numero) + ", que no existe");
        if (restringidos_[static_cast<std::size_t>(n)])
            contradiccion("el nodo " + std::to_string(numero) + " tiene dos restricciones");
        restringidos_[static_cast<std::size_t>(n)] = true;
        const auto nodo = static_cast<std::uint16_t>(n);
        m_.ApoyoNodo[r] = nodo;
        m_.ApoyoCod[r] = static_cast<std::uint8_t>(
            4 * restricciones_[0].Log(f) + 2 * restricciones_[1].Log(f) + restricciones_[2].Log(f));
        m_.Cedimientos.Nodo[r] = nodo;
        m_.Resortes.Nodo[r] = nodo;
        const auto valores = E::Apoyo(m_, r);
        for (int k = 0; k < 6; ++k)
            *valores[k] = static_cast<float>(k < 3 ? cedimientos_[k].Num(f) : resortes_[k - 3].Num(f));
        m_.Cedimientos.Num = m_.NumApoyos;
        m_.Resortes.Num = m_.NumApoyos;
    }

    void IniciaMateriales() { m_.Materiales.Num = 0; }
    void Material(const Fila& f)
    {
        const int k = siguiente(m_.Materiales.Num, E::maxMateriales, "materiales");
        enSuLugar(f, mate_, k, "del material");
        E::Material(LeeCampos(f), m_, k);
    }

    void IniciaSecciones() { m_.Secciones.Num = 0; }
    void Seccion(const Fila& f)
    {
        const int k = siguiente(m_.Secciones.Num, E::maxSecciones, "secciones");
        enSuLugar(f, secc_, k, "de la secci\xF3n");
        E::Seccion(LeeCampos(f), m_, k);
    }

    void IniciaAsignaciones() { m_.CargasBarra.Num = 0; }
    void Asignacion(const Fila& f)
    {
        const int k = siguiente(m_.CargasBarra.Num, m_.CargasBarra.capacidad, "cargas en barras");
        auto& a = m_.CargasBarra.Item[k];
        const int b = entre(f, barr_, 1, m_.NumBarras, {"de barra de una carga"});
        if (desc_.Ent(f) != m_.BarraNro[b])
            contradiccion("una carga dice estar en la barra " + std::to_string(desc_.Ent(f)) + " y est\xE1 en la "
                + std::to_string(m_.BarraNro[b]));
        a.Barra = static_cast<std::uint16_t>(b);
        a.Estado = static_cast<std::uint8_t>(
            entre(f, esta_, 1, Capacidad(m_.FactorHip[1]), {"de estado de carga de la barra", m_.BarraNro[b]}));
        a.Carga = static_cast<std::uint16_t>(
            entre(f, carg_, 0, MaxNumeroCarga, {"de carga de la barra", m_.BarraNro[b]}));
    }

    // The node loads are not part of the model, but a calculation reads them again: each is on a
    // node the tables hold, in a load state.
    void CargaNodo(const Fila& f)
    {
        const int n = entre(f, nodo_, 1, m_.NumNodos, {"de nodo de una carga en nodo"});
        if (desc_.Ent(f) != m_.NodoNro[n])
            contradiccion("una carga dice estar en el nodo " + std::to_string(desc_.Ent(f)) + " y est\xE1 en el "
                + std::to_string(m_.NodoNro[n]));
        entre(f, esta_, 1, Capacidad(m_.FactorHip[1]), {"de estado de carga del nodo", m_.NodoNro[n]});
    }

    // Allocates zeroed result blocks for the counts read (so a group never stored reads 0); false
    // when they could not be.
    bool IniciaResultados()
    {
        m_.LiberaResultados();
        if (!m_.ReservaResultados())
            return false;
        const auto slots = static_cast<std::size_t>(m_.ResReservados.slots);
        den_.assign(slots * m_.NumNodos, kNinguno);
        apor_.assign(slots * m_.NumApoyos, kNinguno);
        if constexpr (requires { E::gruposSbn; })
            sbn_.assign(slots * m_.NumBarras * std::size(E::gruposSbn), kNinguno);
        return true;
    }

    // The results of the tables of results, their records taken on several threads at once (LeeDen,
    // LeeSbn, LeeApor) or one after another (Den, Sbn, Apor). A table whose records contradict each
    // other is refused on the record a walk in table order refuses first, with what it would say
    // there, in whatever order the table hands them out. `tabla` is a TablaTrabajo, or anything else
    // with its Esquema and RecorreALaVez.
    template <class Tabla>
    void LeeDen(Tabla& tabla)
    {
        conoceLugares(Fila(tabla.Esquema()), hipo_, nodo_, desplazamientos_);
        leeALaVez(tabla, &LectorModelo::den);
    }
    template <class Tabla>
    void LeeSbn(Tabla& tabla)
    {
        conoceLugares(Fila(tabla.Esquema()), hipo_, barr_, banderas_, estaciones_);
        leeALaVez(tabla, &LectorModelo::sbn);
    }
    template <class Tabla>
    void LeeApor(Tabla& tabla)
    {
        conoceLugares(Fila(tabla.Esquema()), hipo_, apoy_, reacciones_);
        leeALaVez(tabla, &LectorModelo::apor);
    }
    void Den(const Fila& f) { deUno(&LectorModelo::den, f); }
    void Sbn(const Fila& f) { deUno(&LectorModelo::sbn, f); }
    void Apor(const Fila& f) { deUno(&LectorModelo::apor, f); }

    void IniciaHipotesis() { hipotesis_ = 0; }
    void Hipotesis(const Fila& f)
    {
        const int h = siguiente(hipotesis_, Capacidad(m_.FactorHip), "hip\xF3tesis");
        for (int e = 1; e <= Capacidad(m_.FactorHip[h]); ++e)
            m_.FactorHip[h][e] = static_cast<float>(f.Num("fac" + std::to_string(e)));
        E::Hipotesis(LeeCampos(f), m_, h);
    }

    // What holds only once every table is read: the bars' materials and sections exist, the
    // hypotheses are as many as the project says, and no result is missing.
    void Termina()
    {
        for (int b = 1; b <= m_.NumBarras; ++b) {
            if (m_.BarraMat[b] > m_.Materiales.Num)
                contradiccion("la barra " + std::to_string(m_.BarraNro[b]) + " es del material "
                    + std::to_string(m_.BarraMat[b]) + ", que no existe");
            if (m_.BarraSec[b] > m_.Secciones.Num)
                contradiccion("la barra " + std::to_string(m_.BarraNro[b]) + " es de la secci\xF3n "
                    + std::to_string(m_.BarraSec[b]) + ", que no existe");
        }
        if (hipotesis_ != m_.NumHipotesis)
            contradiccion("el proyecto tiene " + std::to_string(m_.NumHipotesis) + " hip\xF3tesis y sus factores son de "
                + std::to_string(hipotesis_));
        completos(den_, "de desplazamientos de nodos");
        completos(apor_, "de reacciones");
        if constexpr (requires { E::gruposSbn; }) {
            for (std::size_t k = 0; k < sbn_.size(); ++k)
                if (sbn_[k] == kNinguno && !E::gruposSbn[k % std::size(E::gruposSbn)].opcional)
                    contradiccion("faltan resultados de barras");
            marcaGruposSinResultados();
        }
    }

protected:
    [[noreturn]] static void contradiccion(const std::string& motivo) { throw TablasContradictorias(motivo); }

    static std::array<CampoLeido, 3> tres(const TresCampos& nombres)
    {
        return CamposLeidos<3>([&](std::size_t k) { return nombres[k]; });
    }

    // The index of the next entry of a list of `capacidad` entries, counted in.
    template <class N>
    static int siguiente(N& numero, int capacidad, const char* lista)
    {
        if (numero >= capacidad)
            contradiccion("tienen m\xE1s " + std::string(lista) + " de los que el programa admite");
        return ++numero;
    }

    // A record's index field gives its position.
    static void enSuLugar(const Fila& f, const CampoLeido& campo, int k, const char* que)
    {
        if (campo.Ent(f) != k)
            contradiccion("el registro " + std::to_string(k) + " " + que + " dice ser el "
                + std::to_string(campo.Ent(f)));
    }

    // What a number names, in the words of a contradiction ("de material de la barra" and the
    // bar's number): made into text only when a contradiction is told.
    struct Que {
        const char* texto;
        int numero = -1;
        std::string Dice() const { return numero < 0 ? texto : texto + (" " + std::to_string(numero)); }
    };

    // The field's whole number, within desde..hasta.
    static int entre(const Fila& f, const CampoLeido& campo, int desde, int hasta, const Que& que)
    {
        const int v = campo.Ent(f);
        if (v < desde || v > hasta)
            contradiccion("el n\xFAmero " + que.Dice() + " (" + std::to_string(v) + ") no existe");
        return v;
    }

    // A user number, above the one before it: the model finds its nodes and bars by their numbers
    // in ascending order.
    template <class Numeros>
    std::uint16_t numeroCreciente(const Fila& f, const Numeros& numeros, int k, const char* de) const
    {
        const int nro = entre(f, desc_, 0, 65535, {"de usuario del registro", k});
        if (k > 1 && nro <= numeros[k - 1])
            contradiccion(std::string("los n\xFAmeros ") + de + " no crecen: el " + std::to_string(nro)
                + " sigue al " + std::to_string(numeros[k - 1]));
        return static_cast<std::uint16_t>(nro);
    }

    // The index of an end node of bar `barra`, whose user number the record keeps beside it.
    int nodoDeBarra(const Fila& f, const CampoLeido& indice, const CampoLeido& numero, int barra) const
    {
        const int n = entre(f, indice, 1, m_.NumNodos, {"de nodo de la barra", barra});
        if (numero.Ent(f) != m_.NodoNro[n])
            contradiccion("la barra " + std::to_string(barra) + " dice llegar al nodo " + std::to_string(numero.Ent(f))
                + " y llega al " + std::to_string(m_.NodoNro[n]));
        return n;
    }

    int slot(const Fila& f) const
    {
        return entre(f, hipo_, 1, m_.ResReservados.slots, {"de hip\xF3tesis de un resultado"});
    }

    // The place of slot s and entry k among the results of every slot of every entry.
    std::size_t lugar(int s, int k) const
    {
        return static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(m_.ResReservados.slots)
            + static_cast<std::size_t>(s - 1);
    }

    static std::string dosVeces(const Que& de, int s)
    {
        return "los resultados " + de.Dice() + " en la hip\xF3tesis " + std::to_string(s) + " est\xE1n dos veces";
    }

    // The place of each field in the rows of a table, found before the rows are read on several
    // threads: a field found once is only read.
    template <class... Campos>
    static void conoceLugares(const Fila& muestra, const Campos&... campos)
    {
        const auto conoce = [&](const auto& c) {
            if constexpr (requires { c.Lugar(muestra); })
                c.Lugar(muestra);
            else
                for (const CampoLeido& campo : c)
                    campo.Lugar(muestra);
        };
        (conoce(campos), ...);
    }

    // The contradiction a walk in table order meets first, among those met by readers on several
    // threads: the lowest record, and in it the step its reading reaches first.
    class PrimeraContradiccion {
    public:
        void Anota(std::uint32_t orden, int paso, std::exception_ptr e)
        {
            const std::lock_guard<std::mutex> candado(mutex_);
            if (!e_ || std::pair(orden, paso) < std::pair(orden_, paso_)) {
                orden_ = orden;
                paso_ = paso;
                e_ = std::move(e);
            }
        }
        void Lanza() const
        {
            if (e_)
                std::rethrow_exception(e_);
        }

    private:
        std::mutex mutex_;
        std::uint32_t orden_ = 0;
        int paso_ = 0;
        std::exception_ptr e_;
    };

    static constexpr std::uint32_t kNinguno = std::numeric_limits<std::uint32_t>::max();

    // The reading of one record of a table of results, on any thread: the record's number orders it
    // among the others, and what it contradicts is noted rather than thrown.
    using LeeResultado = void (LectorModelo::*)(const Fila& f, std::uint32_t orden, PrimeraContradiccion& contradicciones);

    template <class Tabla>
    void leeALaVez(Tabla& tabla, LeeResultado lee)
    {
        PrimeraContradiccion contradicciones;
        tabla.RecorreALaVez([&]() -> TablaTrabajo::VisitaALaVez {
            return [&](const Fila& f, std::int64_t orden) { (this->*lee)(f, static_cast<std::uint32_t>(orden), contradicciones); };
        });
        contradicciones.Lanza();
    }

    void deUno(LeeResultado lee, const Fila& f)
    {
        PrimeraContradiccion contradicciones;
        (this->*lee)(f, siguiente_++, contradicciones);
        contradicciones.Lanza();
    }

    // Whether record `orden` is the first to take its place. `primero` keeps the lowest record
    // that took the place: whichever order the threads come in, every record after the lowest
    // meets a lower one, or is met by it. The results of a place are written by the first record
    // to take it; a second record of the place is a contradiction, told on the later of the two at
    // the step `paso` of its reading.
    static bool primeraVez(std::uint32_t& primero, std::uint32_t orden, const Que& de, int s, int paso,
        PrimeraContradiccion& contradicciones)
    {
        std::atomic_ref<std::uint32_t> lugar(primero);
        const std::uint32_t antes = platform::LowerAtomically(lugar, orden);
        if (antes == kNinguno)
            return true;
        contradicciones.Anota(std::max(antes, orden), paso, std::make_exception_ptr(TablasContradictorias(dosVeces(de, s))));
        return false;
    }

    void den(const Fila& f, std::uint32_t orden, PrimeraContradiccion& contradicciones)
    {
        try {
            const int s = slot(f);
            const int i = entre(f, nodo_, 1, m_.NumNodos, {"de nodo de un resultado"});
            if (!primeraVez(den_.at(lugar(s, i)), orden, {"del nodo", m_.NodoNro[i]}, s, 0, contradicciones))
                return;
            auto& r = m_.ResNodo(s, i);
            for (int k = 0; k < 3; ++k)
                r.values[k] = desplazamientos_[k].Num(f);
        } catch (const TablasContradictorias&) {
            contradicciones.Anota(orden, -1, std::current_exception());
        }
    }

    void apor(const Fila& f, std::uint32_t orden, PrimeraContradiccion& contradicciones)
    {
        try {
            const int s = slot(f);
            const int r = entre(f, apoy_, 1, m_.NumApoyos, {"de restricci\xF3n de una reacci\xF3n"});
            if (!primeraVez(apor_.at(lugar(s, r)), orden, {"de la restricci\xF3n del nodo", m_.NodoNro[m_.ApoyoNodo[r]]}, s, 0,
                    contradicciones))
                return;
            for (int k = 0; k < 3; ++k)
                m_.Reacciones.at(k + 1, s, r) = reacciones_[k].Num(f);
        } catch (const TablasContradictorias&) {
            contradicciones.Anota(orden, -1, std::current_exception());
        }
    }

    // One SBN record: a result of each group its flags name, as many as the kind stores in a record.
    void sbn(const Fila& f, std::uint32_t orden, PrimeraContradiccion& contradicciones)
    {
        int paso = -1;
        try {
            const int s = slot(f);
            const int b = entre(f, barr_, 1, m_.NumBarras, {"de barra de un resultado"});
            auto& r = m_.ResBarra(s, b);
            int grupos = 0;
            for (std::size_t g = 0; g < std::size(E::gruposSbn); ++g) {
                if (!banderas_[g].Log(f))
                    continue;
                ++grupos;
                paso = static_cast<int>(g);
                if (!primeraVez(sbn_.at(lugar(s, b) * std::size(E::gruposSbn) + g), orden, {"de la barra", m_.BarraNro[b]}, s,
                        paso, contradicciones))
                    continue;
                for (int st = 1; st <= 11; ++st)
                    r.at(E::gruposSbn[g].grupo, st) = estaciones_[static_cast<std::size_t>(st - 1)].Num(f);
            }
            paso = static_cast<int>(std::size(E::gruposSbn));
            if (grupos == 0 || (E::unGrupoPorRegistro && grupos > 1))
                contradiccion("un resultado de la barra " + std::to_string(m_.BarraNro[b]) + " no dice qu\xE9 guarda");
        } catch (const TablasContradictorias&) {
            contradicciones.Anota(orden, paso, std::current_exception());
        }
    }

    // A group of the bar blocks that the tables do not keep, or not for every bar and slot, holds
    // zeros that no calculation gave: the model is told which, so that they are not shown as results.
    void marcaGruposSinResultados()
    {
        using BloqueBarra = typename std::remove_cvref_t<decltype(m_.ResBarra)>::value_type;
        constexpr std::size_t registros = std::size(E::gruposSbn);
        for (int grupo = 1; grupo <= static_cast<int>(BloqueBarra::groups); ++grupo) {
            bool leido = false;
            for (std::size_t g = 0; g < registros; ++g) {
                if (E::gruposSbn[g].grupo != grupo)
                    continue;
                bool entero = true;
                for (std::size_t k = g; k < sbn_.size(); k += registros)
                    entero = entero && sbn_[k] != kNinguno;
                leido = leido || entero;
            }
            if (!leido)
                m_.GruposSinResultados |= 1u << grupo;
        }
    }

    static void completos(const std::vector<std::uint32_t>& primeros, const char* de)
    {
        if (std::find(primeros.begin(), primeros.end(), kNinguno) != primeros.end())
            contradiccion(std::string("faltan resultados ") + de);
    }

    Modelo& m_;
    // The fields read from every record, each found by name once for each table walked. A field of
    // one name serves every table that has it: the tables are walked one after another.
    const CampoLeido nodo_{"nodo"}, barr_{"barr"}, apoy_{"apoy"}, desc_{"desc"}, hipo_{"hipo"}, esta_{"esta"},
        carg_{"carg"}, mate_{"mate"}, secc_{"secc"};
    const CampoLeido corx_{"corx"}, cory_{"cory"}, corz_{"corz"}, rele_{"rele"};
    const CampoLeido nodi_{"nodi"}, nodj_{"nodj"}, desi_{"desi"}, desj_{"desj"}, reli_{"reli"}, relj_{"relj"},
        dimr_{"dimr"}, diml_{"diml"};
    const std::array<CampoLeido, 3> restricciones_ = tres(E::campos.restricciones),
        cedimientos_ = tres(E::campos.cedimientos), resortes_ = tres(E::campos.resortes),
        desplazamientos_ = tres(E::campos.desplazamientos), reacciones_ = tres(E::campos.reacciones);
    const std::array<CampoLeido, 11> estaciones_ =
        CamposLeidos<11>([](std::size_t k) { return CampoEstacion(static_cast<int>(k) + 1); });
    const decltype(BanderasSbn<E>()) banderas_ = BanderasSbn<E>();
    int hipotesis_ = 0;
    // The nodes restrained.
    std::vector<bool> restringidos_;
    // The first of the records of results read so far of each slot and entry (and group), kNinguno
    // for none; and the number of the next record read on its own.
    std::vector<std::uint32_t> den_, apor_, sbn_;
    std::uint32_t siguiente_ = 0;
};

} // namespace shared
