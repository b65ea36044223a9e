#pragma once

#include "frame/data/tabla.h"
#include "frame/model/model_records.h"
#include "frame/model/modelo_plano.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

// What goes from a structure model into each work table and back, record by record, written once
// for every kind of structure. The data module moves these records through its tables; the rules
// themselves need no table.
//
// A kind of structure says what sets it apart in a specialization of `EstructuraDatos<Modelo>`
// beside its model:
//   Tabla, Esquema(Tabla)   its tables (every program names them alike: NOD, BAR, APO, ...);
//   campos                  what its tables call the three values of a node;
//   Cedimientos(m, r), Resortes(m, r)
//                           where its model keeps the settlements and springs of restriction r;
//   maxMateriales, maxSecciones
//                           the capacities of its lists of materials and sections;
//   FilaMaterial, LeeMaterial, FilaSeccion, LeeSeccion, FilaHipotesis, LeeHipotesis
//                           its own fields of those records;
//   gruposSbn, unGrupoPorRegistro
//                           for a kind whose bars keep results along them, the records of SBN.
// What a model has or lacks (hinged nodes and bars, a third coordinate, buckling lengths) its own
// members say. Every result block keeps its values in order in `values`.
namespace frame {

using VisitaFila = std::function<void(const Fila&)>;

template <class Modelo>
struct EstructuraDatos;

// The names of a node's three values in one table, in the order the model keeps them.
using TresCampos = std::array<const char*, 3>;

struct CamposNodo {
    TresCampos restricciones, cedimientos, resortes, desplazamientos, reacciones;
};

// The plane programs name the third value after the frame's rotation, whatever it means to them.
inline constexpr CamposNodo kCamposPlanos{{"resx", "resy", "resg"}, {"cedx", "cedy", "cedg"},
    {"elax", "elay", "elag"}, {"defx", "defy", "defg"}, {"reax", "reay", "reag"}};
inline constexpr CamposNodo kCamposEspaciales{{"resx", "resy", "resz"}, {"cedx", "cedy", "cedz"},
    {"elax", "elay", "elaz"}, {"defx", "defy", "defz"}, {"reax", "reay", "reaz"}};

// One group of a bar's station block and the flag of its records in SBN.
struct GrupoSbn {
    const char* bandera;
    int grupo;
};

std::uint16_t Acotado(int v, int maximo);
// "pt01".."pt11": the field of station k.
std::string CampoEstacion(int k);
// The type letter of a record; blank when it has none.
char LetraTipo(const Fila& f);
// The steel parameters as PRO keeps them.
void PonParAcero(Fila& f, const TParAcero& a);
void LeeParAcero(const Fila& f, TParAcero& a);
// The project state a state record stores: below 10 reads as 0 (uncalculated).
int EstadoLeido(const Fila& f);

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

// The concrete design fields of a section: its type letter and six dimensions.
template <class Seccion>
void PonDimensiones(Fila& f, const Seccion& s)
{
    f.Pon("tipo", std::string(1, s.Tipo));
    f.Pon("par1", double(s.b)).Pon("par2", double(s.d)).Pon("par3", double(s.b0)).Pon("par4", double(s.d0));
    f.Pon("par5", double(s.h)).Pon("par6", double(s.hp));
}

template <class Seccion>
void LeeDimensiones(const Fila& f, Seccion& s)
{
    s.Tipo = LetraTipo(f);
    s.b = static_cast<float>(f.Num("par1"));
    s.d = static_cast<float>(f.Num("par2"));
    s.b0 = static_cast<float>(f.Num("par3"));
    s.d0 = static_cast<float>(f.Num("par4"));
    s.h = static_cast<float>(f.Num("par5"));
    s.hp = static_cast<float>(f.Num("par6"));
}

// The seismic factors of hypothesis h, as HFA keeps them.
template <class Modelo>
void PonSismo(Fila& f, const Modelo& m, int h)
{
    f.Pon("sism", m.Sismo.Flag[h]).Pon("facm", double(m.Sismo.M_C[h])).Pon("facq", double(m.Sismo.Q_C[h]));
    f.Pon("favm", double(m.Sismo.M_V[h])).Pon("favq", double(m.Sismo.Q_V[h])).Pon("facz", double(m.Sismo.Z));
}

template <class Modelo>
void LeeSismo(const Fila& f, Modelo& m, int h)
{
    m.Sismo.Flag[h] = f.Ent("sism") != 0 ? 1 : 0;
    m.Sismo.M_C[h] = static_cast<float>(f.Num("facm"));
    m.Sismo.Q_C[h] = static_cast<float>(f.Num("facq"));
    m.Sismo.M_V[h] = static_cast<float>(f.Num("favm"));
    m.Sismo.Q_V[h] = static_cast<float>(f.Num("favq"));
    m.Sismo.Z = static_cast<float>(f.Num("facz"));
}

// The model into the tables the views show, one record per entry in index order.
template <class Modelo>
void FilasNodos(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int i = 1; i <= m.NumNodos; ++i) {
        Fila f(E::Esquema(E::Tabla::NOD));
        f.Pon("nodo", i).Pon("desc", m.NodoNro[i]).Pon("corx", double(m.NodoX[i])).Pon("cory", double(m.NodoY[i]));
        if constexpr (requires { m.NodoZ; })
            f.Pon("corz", double(m.NodoZ[i]));
        if constexpr (requires { m.NodoArt; })
            f.Pon("rele", m.NodoArt[i] == 1);
        visita(f);
    }
}

template <class Modelo>
void FilasBarras(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int b = 1; b <= m.NumBarras; ++b) {
        Fila f(E::Esquema(E::Tabla::BAR));
        f.Pon("barr", b).Pon("desc", m.BarraNro[b]).Pon("nodi", m.BarraI[b]).Pon("nodj", m.BarraJ[b]);
        if constexpr (requires { m.BarraRel; })
            f.Pon("reli", m.BarraRel[b] > 1).Pon("relj", m.BarraRel[b] % 2 == 1);
        f.Pon("mate", m.BarraMat[b]).Pon("secc", m.BarraSec[b]);
        f.Pon("desi", m.NodoNro[m.BarraI[b]]).Pon("desj", m.NodoNro[m.BarraJ[b]]);
        if constexpr (requires { m.BarraDiml; })
            f.Pon("dimr", double(m.BarraDimr[b])).Pon("diml", m.BarraDiml[b] != 0);
        else if constexpr (requires { m.BarraDimr; })
            f.Pon("dimr", double(m.BarraDimr[b])).Pon("diml", false);
        if constexpr (requires { E::CompletaBarra(f); })
            E::CompletaBarra(f);
        visita(f);
    }
}

template <class Modelo>
void FilasApoyos(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int r = 1; r <= m.NumApoyos; ++r) {
        Fila f(E::Esquema(E::Tabla::APO));
        const int cod = m.ApoyoCod[r];
        f.Pon("apoy", r).Pon("desc", m.NodoNro[m.ApoyoNodo[r]]);
        const auto ced = E::Cedimientos(m, r);
        const auto ela = E::Resortes(m, r);
        for (int k = 0; k < 3; ++k)
            f.Pon(E::campos.restricciones[k], (cod & (4 >> k)) != 0);
        for (int k = 0; k < 3; ++k)
            f.Pon(E::campos.cedimientos[k], double(*ced[k]));
        for (int k = 0; k < 3; ++k)
            f.Pon(E::campos.resortes[k], double(*ela[k]));
        visita(f);
    }
}

template <class Modelo>
void FilasMateriales(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int k = 1; k <= m.Materiales.Num; ++k) {
        Fila f(E::Esquema(E::Tabla::MAT));
        f.Pon("mate", k);
        E::FilaMaterial(m, k, f);
        visita(f);
    }
}

template <class Modelo>
void FilasSecciones(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int k = 1; k <= m.Secciones.Num; ++k) {
        Fila f(E::Esquema(E::Tabla::SEC));
        f.Pon("secc", k);
        E::FilaSeccion(m, k, f);
        visita(f);
    }
}

template <class Modelo>
void FilasAsignaciones(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int k = 1; k <= m.CargasBarra.Num; ++k) {
        const auto& a = m.CargasBarra.Item[k];
        Fila f(E::Esquema(E::Tabla::BACE));
        f.Pon("barr", a.Barra).Pon("esta", a.Estado).Pon("carg", a.Carga).Pon("desc", m.BarraNro[a.Barra]);
        visita(f);
    }
}

template <class Modelo>
void FilasHipotesis(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    for (int h = 1; h <= m.NumHipotesis; ++h) {
        Fila f(E::Esquema(E::Tabla::HFA));
        for (int e = 1; e <= Capacidad(m.FactorHip[h]); ++e)
            f.Pon("fac" + std::to_string(e), double(m.FactorHip[h][e]));
        E::FilaHipotesis(m, h, f);
        visita(f);
    }
}

// Results of every slot 1..n+2: DEN per node then slot, SBN per bar then slot (one record per
// group the kind keeps), APOR per restriction then slot.
template <class Modelo>
void FilasDen(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    const int slots = m.NumHipotesis + 2;
    for (int i = 1; i <= m.NumNodos; ++i)
        for (int s = 1; s <= slots; ++s) {
            const auto& r = m.ResNodo(s, i);
            Fila f(E::Esquema(E::Tabla::DEN));
            f.Pon("hipo", s).Pon("nodo", i);
            for (int k = 0; k < 3; ++k)
                f.Pon(E::campos.desplazamientos[k], r.values[k]);
            visita(f);
        }
}

template <class Modelo>
void FilasSbn(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    const int slots = m.NumHipotesis + 2;
    for (int b = 1; b <= m.NumBarras; ++b)
        for (int s = 1; s <= slots; ++s) {
            const auto& r = m.ResBarra(s, b);
            for (const GrupoSbn& g : E::gruposSbn) {
                Fila f(E::Esquema(E::Tabla::SBN));
                f.Pon("hipo", s).Pon("barr", b);
                for (int st = 1; st <= 11; ++st)
                    f.Pon(CampoEstacion(st), r.at(g.grupo, st));
                f.Pon(g.bandera, true);
                visita(f);
            }
        }
}

template <class Modelo>
void FilasApor(const Modelo& m, const VisitaFila& visita)
{
    using E = EstructuraDatos<Modelo>;
    const int slots = m.NumHipotesis + 2;
    for (int r = 1; r <= m.NumApoyos; ++r)
        for (int s = 1; s <= slots; ++s) {
            Fila f(E::Esquema(E::Tabla::APOR));
            f.Pon("hipo", s).Pon("apoy", r);
            for (int k = 0; k < 3; ++k)
                f.Pon(E::campos.reacciones[k], m.Reacciones.at(k + 1, s, r));
            visita(f);
        }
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
            PonDimensiones(f, m.Secciones.Sec[sec]);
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

// Reading a calculated project back. Each reader takes the records of its table in table order,
// the record's position giving the index, and ignores what lies beyond the model's capacities or
// names an entry the model does not hold.
template <class Modelo>
class LectorModelo {
    using E = EstructuraDatos<Modelo>;

public:
    explicit LectorModelo(Modelo& m) : m_(m) {}

    void IniciaNodos() { m_.NumNodos = 0; }
    void Nodo(const Fila& f)
    {
        if (m_.NumNodos >= Capacidad(m_.NodoX))
            return;
        const int i = ++m_.NumNodos;
        m_.NodoNro[i] = Acotado(f.Ent("desc"), 65535);
        m_.NodoX[i] = static_cast<float>(f.Num("corx"));
        m_.NodoY[i] = static_cast<float>(f.Num("cory"));
        if constexpr (requires { m_.NodoZ; })
            m_.NodoZ[i] = static_cast<float>(f.Num("corz"));
        if constexpr (requires { m_.NodoX0; }) {
            m_.NodoX0[i] = m_.NodoX[i];
            m_.NodoY0[i] = m_.NodoY[i];
        }
        if constexpr (requires { m_.NodoZ0; })
            m_.NodoZ0[i] = m_.NodoZ[i];
        if constexpr (requires { m_.NodoArt; })
            m_.NodoArt[i] = f.Log("rele") ? 1 : 0;
    }

    void IniciaBarras() { m_.NumBarras = 0; }
    void Barra(const Fila& f)
    {
        if (m_.NumBarras >= Capacidad(m_.BarraI))
            return;
        const int b = ++m_.NumBarras;
        m_.BarraNro[b] = Acotado(f.Ent("desc"), 65535);
        m_.BarraI[b] = Acotado(f.Ent("nodi"), Capacidad(m_.NodoX));
        m_.BarraJ[b] = Acotado(f.Ent("nodj"), Capacidad(m_.NodoX));
        if constexpr (requires { m_.BarraRel; })
            m_.BarraRel[b] = static_cast<std::uint8_t>((f.Log("reli") ? 2 : 0) + (f.Log("relj") ? 1 : 0));
        Guarda(m_.BarraMat[b], Acotado(f.Ent("mate"), E::maxMateriales));
        Guarda(m_.BarraSec[b], Acotado(f.Ent("secc"), E::maxSecciones));
        if constexpr (requires { m_.BarraDimr; })
            m_.BarraDimr[b] = static_cast<float>(f.Num("dimr"));
        if constexpr (requires { m_.BarraDiml; })
            m_.BarraDiml[b] = f.Log("diml") ? 1 : 0;
    }

    void IniciaApoyos()
    {
        m_.NumApoyos = 0;
        m_.Cedimientos.Num = 0;
        m_.Resortes.Num = 0;
    }
    // Settlements and springs share the entry index of the restriction: their lists are rebuilt
    // with it, so that a project read back calculates as the one that was stored.
    void Apoyo(const Fila& f)
    {
        if (m_.NumApoyos >= Capacidad(m_.ApoyoNodo))
            return;
        const int r = ++m_.NumApoyos;
        const auto nodo = static_cast<std::uint16_t>(m_.BuscaNodo(Acotado(f.Ent("desc"), 65535)));
        m_.ApoyoNodo[r] = nodo;
        m_.ApoyoCod[r] = static_cast<std::uint8_t>(4 * f.Log(E::campos.restricciones[0])
            + 2 * f.Log(E::campos.restricciones[1]) + f.Log(E::campos.restricciones[2]));
        m_.Cedimientos.Nodo[r] = nodo;
        const auto ced = E::Cedimientos(m_, r);
        for (int k = 0; k < 3; ++k)
            *ced[k] = static_cast<float>(f.Num(E::campos.cedimientos[k]));
        m_.Resortes.Nodo[r] = nodo;
        const auto ela = E::Resortes(m_, r);
        for (int k = 0; k < 3; ++k)
            *ela[k] = static_cast<float>(f.Num(E::campos.resortes[k]));
        m_.Cedimientos.Num = m_.NumApoyos;
        m_.Resortes.Num = m_.NumApoyos;
    }

    void IniciaMateriales() { m_.Materiales.Num = 0; }
    void Material(const Fila& f)
    {
        if (m_.Materiales.Num >= E::maxMateriales)
            return;
        E::LeeMaterial(f, m_, ++m_.Materiales.Num);
    }

    void IniciaSecciones() { m_.Secciones.Num = 0; }
    void Seccion(const Fila& f)
    {
        if (m_.Secciones.Num >= E::maxSecciones)
            return;
        E::LeeSeccion(f, m_, ++m_.Secciones.Num);
    }

    void IniciaAsignaciones() { m_.CargasBarra.Num = 0; }
    void Asignacion(const Fila& f)
    {
        if (m_.CargasBarra.Num >= m_.CargasBarra.capacidad)
            return;
        auto& a = m_.CargasBarra.Item[++m_.CargasBarra.Num];
        a.Barra = Acotado(f.Ent("barr"), Capacidad(m_.BarraI));
        a.Estado = static_cast<std::uint8_t>(Acotado(f.Ent("esta"), Capacidad(m_.FactorHip[1])));
        a.Carga = Acotado(f.Ent("carg"), MaxNumeroCarga);
    }

    // Allocates zeroed result blocks for the counts read (so a group never stored reads 0); false
    // when they could not be.
    bool IniciaResultados()
    {
        m_.LiberaResultados();
        return m_.ReservaResultados();
    }

    // Records whose slot or index lies outside the model read back are skipped.
    void Den(const Fila& f)
    {
        const int s = f.Ent("hipo");
        const int i = f.Ent("nodo");
        if (!slotValido(s) || i < 1 || i > m_.NumNodos)
            return;
        auto& r = m_.ResNodo(s, i);
        for (int k = 0; k < 3; ++k)
            r.values[k] = f.Num(E::campos.desplazamientos[k]);
    }

    void Sbn(const Fila& f)
    {
        const int s = f.Ent("hipo");
        const int b = f.Ent("barr");
        if (!slotValido(s) || b < 1 || b > m_.NumBarras)
            return;
        auto& r = m_.ResBarra(s, b);
        for (const GrupoSbn& g : E::gruposSbn) {
            if (!f.Log(g.bandera))
                continue;
            for (int st = 1; st <= 11; ++st)
                r.at(g.grupo, st) = f.Num(CampoEstacion(st));
            if constexpr (E::unGrupoPorRegistro)
                return;
        }
    }

    void Apor(const Fila& f)
    {
        const int s = f.Ent("hipo");
        const int r = f.Ent("apoy");
        if (!slotValido(s) || r < 1 || r > m_.NumApoyos)
            return;
        for (int k = 0; k < 3; ++k)
            m_.Reacciones.at(k + 1, s, r) = f.Num(E::campos.reacciones[k]);
    }

    void IniciaHipotesis() { hipotesis_ = 0; }
    void Hipotesis(const Fila& f)
    {
        if (hipotesis_ >= Capacidad(m_.FactorHip))
            return;
        const int h = ++hipotesis_;
        for (int e = 1; e <= Capacidad(m_.FactorHip[h]); ++e)
            m_.FactorHip[h][e] = static_cast<float>(f.Num("fac" + std::to_string(e)));
        E::LeeHipotesis(f, m_, h);
    }

protected:
    bool slotValido(int s) const { return s >= 1 && s <= m_.ResReservados.slots; }

    Modelo& m_;
    int hipotesis_ = 0;
};

} // namespace frame
