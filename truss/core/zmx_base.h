#pragma once

#include "structure/model/agrupados.h"
#include "structure/model/indexed_array.h"
#include "structure/model/model_records.h"
#include "structure/model/modelo_base.h"
#include "structure/model/result_store.h"
#include "truss/core/zmx_indice_barras.h"
#include "truss/core/zmx_tablas.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace zmx {

// Capacities of the space-truss model: those of every model and these.
using namespace shared::capacidades;
inline constexpr int MaxNodos = 1500;
inline constexpr int MaxBarras = 4000;
inline constexpr int MaxApoyos = 400;
inline constexpr int MaxSecciones = 500;

// The result of one bar.
struct TResBarra : shared::ValueBlock<1> {
    double& N() { return values[0]; } // axial force (t), tension positive
    double N() const { return values[0]; }
};

// Translations of one node.
struct TResNodo : shared::ValueBlock<3> {
    double& DX() { return values[0]; } // along X (m)
    double& DY() { return values[1]; } // along Y (m)
    double& DZ() { return values[2]; } // along Z (m)
    double DX() const { return values[0]; }
    double DY() const { return values[1]; }
    double DZ() const { return values[2]; }
};

// Reactions of slot s and restraint r.
struct TReacciones : shared::ReactionTable<3, MaxResultados, MaxApoyos> {
    double& RX(int s, int r) { return at(1, s, r); } // force along X (t)
    double& RY(int s, int r) { return at(2, s, r); } // force along Y (t)
    double& RZ(int s, int r) { return at(3, s, r); } // force along Z (t)
    double RX(int s, int r) const { return at(1, s, r); }
    double RY(int s, int r) const { return at(2, s, r); }
    double RZ(int s, int r) const { return at(3, s, r); }
};

// Settlements of a restraint along X, Y and Z (m).
struct TCedimientos : shared::ListaPorApoyo<MaxApoyos> { shared::Array1<float, MaxApoyos> CX, CY, CZ; };
// Springs of a restraint along X, Y and Z (t/m).
struct TResortes : shared::ListaPorApoyo<MaxApoyos> { shared::Array1<float, MaxApoyos> KX, KY, KZ; };

struct TSecciones {
    std::uint16_t Num = 0;
    shared::Array1<float, MaxSecciones> F;            // area (m^2)
    shared::Array1<std::int32_t, MaxSecciones> Grupo;  // steel profile type, 0 when the area was given
    shared::Array1<std::int32_t, MaxSecciones> Codigo; // steel profile code
};

struct TMateriales {
    std::uint16_t Num = 0;
    shared::Array1<float, MaxMateriales> E;   // t/m^2
    shared::Array1<float, MaxMateriales> Pe;  // t/m^3
    shared::Array1<float, MaxMateriales> SFl; // t/m^2
    shared::Array1<char, MaxMateriales> Tipo; // 'A' steel
};

// The second-order setting of the CALCULO line; the iteration itself is judged by the run.
struct TConvergencia {
    double tolerance = 0; // fraction
};

// Codes of TKantra::Error, shown to the user: the shared ones and the truss's own. 0..24 are the
// checker's long-standing messages, with the plane programs' from the missing profile on one later
// behind the truss's own 23; the later ones guard the capacities and the fields' ranges.
using enum shared::ErroresModelo;
enum ErroresArmadura : std::int32_t {
    ErrVacio = 20,
    ErrNodosGeneracion = 23,
    ErrPerfilNoExiste = shared::ErrPerfilNoExiste + 1,
    ErrMaxApoyos = shared::ErrMaxApoyos + 1,
    ErrMaxSecciones = shared::ErrMaxSecciones + 1,
    ErrMaxMateriales = shared::ErrMaxMateriales + 1,
    ErrAreaNula = 30,
};

// The bytes something was made from, to tell whether it must be made again: the runs of bytes that
// a walk hands to its `tramo`, in their order.
class DatosTomados {
public:
    template <class Recorre>
    bool Iguales(Recorre recorre) const
    {
        if (bytes_.empty())
            return false;
        std::size_t desde = 0;
        bool iguales = true;
        recorre([&](const void* datos, std::size_t n) {
            iguales = iguales && n <= bytes_.size() - desde && std::memcmp(bytes_.data() + desde, datos, n) == 0;
            desde += n;
        });
        return iguales && desde == bytes_.size();
    }
    template <class Recorre>
    void Toma(Recorre recorre)
    {
        bytes_.clear();
        recorre([this](const void* datos, std::size_t n) {
            const auto* b = static_cast<const unsigned char*>(datos);
            bytes_.insert(bytes_.end(), b, b + n);
        });
    }
    void Olvida() { bytes_.clear(); }

    // Hands `tramo` the first `num` items of a list indexed from 1, as many as it holds.
    template <class Tramo, class Lista>
    static void TramoDeLista(Tramo& tramo, const Lista& a, int num)
    {
        const std::size_t n = std::min(static_cast<std::size_t>(std::max(num, 0)), a.capacity);
        if (n > 0)
            tramo(&a[1], n * sizeof a[1]);
    }

private:
    std::vector<unsigned char> bytes_;
};

// The space truss as a kind of structure: translations X, Y and Z per node.
struct Armadura : shared::TipoEstructura<
                      shared::ResultLayout<TResBarra, shared::NoBlock, TResNodo, 3, MaxResultados, MaxBarras, MaxNodos,
                          MaxApoyos>,
                      TReacciones, TCedimientos, TResortes, TSecciones, TMateriales, ModelTables, std::uint16_t,
                      ErrMaxApoyos> {
    static constexpr std::array Cedimiento{&TCedimientos::CX, &TCedimientos::CY, &TCedimientos::CZ};
    static constexpr std::array Resorte{&TResortes::KX, &TResortes::KY, &TResortes::KZ};
};

// The structure model of the space-truss program with its results: pin-jointed bars between nodes
// in space, three translations per node, axial force only. Nodes and bars are kept sorted by user
// number whatever order they arrive in; supports, settlements, springs and the node loads already
// written follow their nodes when an insertion or removal moves node indices. Every add, assign,
// define and remove operation clears the error, checks its arguments and reports failure only
// through `Error` (read `TextoError` after each call); a failing operation stores nothing.
// Section and material numbers are 16-bit so that every one of the 500 sections can be assigned.
class TKantra : public shared::ModeloBase<Armadura> {
public:
    explicit TKantra(ModelTables* tablas = nullptr);

    // Nodes
    shared::Array1<float, MaxNodos> NodoZ;
    std::uint16_t NumNodosOriginal = 0;

    // Bars, BarraI < BarraJ.
    shared::Array1<float, MaxBarras> BarraDimr;
    shared::Array1<std::uint8_t, MaxBarras> BarraDiml;
    std::uint16_t NumBarrasOriginal = 0;

    // Restrictions: ApoyoCod 4 = X, 2 = Y, 1 = Z.
    std::uint16_t NumRestriccionesOriginal = 0;

    shared::Array1<float, MaxHipotesis> FactorHipAcero;

    // Solver numbering and second order
    shared::Array1<std::int32_t, MaxNodos> Numeracion;        // equation position of node index k
    shared::Array1<std::int32_t, MaxNodos> NumeracionInversa; // node index at position p
    std::int32_t Iteracion = 0;
    std::int32_t MaxIteraciones = 0;
    shared::Array1<float, MaxNodos> NodoX0, NodoY0, NodoZ0;
    TConvergencia Convergencia;

    shared::TParAcero ParAcero;

    // Planar-node tolerance (the project context's value): two bars span a plane when the sine of
    // their angle exceeds it. Whether a bar lies in that plane does not depend on it: only a rise
    // within rounding is taken as planar, since a stabiliser on a node that stands off its plane
    // would carry real load.
    double ToleranciaPlanos = 0.001;

    std::string TextoError() const;

    // While a check reads a text into the model, a bar between the same two nodes as an earlier one
    // is found through an index, which the model's own operations keep; outside a check every bar
    // is looked at, so that bars others changed are never missed.
    void IndexaBarras(bool activo)
    {
        if (activo)
            indiceBarras_.Activa();
        else
            indiceBarras_.Desactiva();
    }

    void Limpia();
    void AgregaNodo(double Nro, double X, double Y, double Z);
    void AgregaBarra(double Nro, double NodoI, double NodoJ, double Dimr, double Diml);
    void SacaBarra(double Nro);
    void SacaNodo(double Nro);
    void AgregaRestriccion(double Nodo, double RX, double RY, double RZ, double CX, double CY, double CZ, double KX,
        double KY, double KZ);
    void AgregaMaterial(double Nro, double E, double Pe, double SFl, char Tipo);
    void AgregaSeccion(double Nro, double F, double Codigo, std::int32_t Grupo);
    void AsignaSeccion(double Desde, double Hasta, double Sec);
    void AsignaMaterial(double Desde, double Hasta, double Mat);
    void CargasNodos(int Estado, double Desde, double Hasta, double FX, double FY, double FZ);

    // Generation, self weight and planar nodes.
    void GeneraNodos(double Ni, double Nf, double Cant, double Nro_1, double Delta_Nro);
    void GeneraBarras(double Ni, double Nf, double Delta_Ni, double Delta_Nf, double Cant, double Nro_1,
        double Delta_Nro);
    void PesoPropio(const std::string& Direccion, int Estado);

    // The bars meeting at each node, by index in ascending order, a bar once for each of its ends
    // there. Taken once for a pass over every node, it stays true for a node as long as no bar was
    // added or moved at it since.
    class BarrasEnNodos {
    public:
        explicit BarrasEnNodos(const TKantra& m);
        std::span<const int> De(int n) const
        {
            if (n < 1 || static_cast<std::size_t>(n) >= inicio_.size())
                return {};
            const auto i = static_cast<std::size_t>(n);
            return std::span<const int>(barras_).subspan(inicio_[i - 1], inicio_[i] - inicio_[i - 1]);
        }

    private:
        std::vector<std::size_t> inicio_;
        std::vector<int> barras_;
    };

    bool NodoMalSustentado(int n) const { return NodoMalSustentado(n, BarrasEnNodos(*this)); }
    bool NodoMalSustentado(int n, const BarrasEnNodos& barras) const;
    // Ties a free node whose bars all lie in one plane, within rounding, to the ground with a 1 m
    // bar along the plane's normal. False, with the capacity error set, when the node, bar or restraint would not fit.
    bool NodoPlano(int n) { return NodoPlano(n, BarrasEnNodos(*this)); }
    bool NodoPlano(int n, const BarrasEnNodos& barras);
    // A bar added by NodoPlano (beyond the bars of the text).
    bool EsEstabilizador(int b) const { return b > NumBarrasOriginal && b <= NumBarras; }

    // Geometry queries on the current coordinates; bar and node arguments are indices.
    double LongBarra(int b) const;
    double AnguloBarra(int b) const;
    double AnguloBarraXZ(int b) const;
    void Extremos(double& XMin, double& YMin, double& ZMin, double& XMax, double& YMax, double& ZMax) const;

    // The node loads of the hypothesis being solved (none without a data module).
    std::vector<CargaNodoHipotesis> CargasDeHipotesis() const;
    // The reactions of hypothesis h from its bar forces and `cargas`, its node loads.
    void CalculaReacciones(int h, const std::vector<CargaNodoHipotesis>& cargas);
    // Second order: every node at its undeformed place plus its displacement in hypothesis h; the
    // far end of a bar added for a planar node goes with that node.
    void ActualizaGeometria(int h);

private:
    void limpiaError() { Error.Limpia(); }
    void fallo(std::int32_t code) { Error.Falla(code); }
    void fallo(std::int32_t code, std::int32_t argument) { Error.Falla(code, argument); }
    int buscaNodoReal(double Nro) const { return nodoDelNumero(Nro); }
    void insertaNodo(int p, std::uint16_t nro, float x, float y, float z);
    void insertaBarra(int p, std::uint16_t nro, int ni, int nj, float dimr, std::uint8_t diml);
    bool hayLugarEstabilizador();
    // Whether a restraint holds node index n.
    bool nodoApoyado(int n) const;
    // The first bar by index, other than index `salvo`, from node index ni to nj as stored; 0 when
    // there is none.
    int barraEntre(int ni, int nj, int salvo);
    void indexaBarra(int b) { indiceBarras_.Agrega(NodoNro[BarraI[b]], NodoNro[BarraJ[b]], BarraNro[b]); }
    void desindexaBarra(int b) { indiceBarras_.Saca(NodoNro[BarraI[b]], NodoNro[BarraJ[b]], BarraNro[b]); }

    // What the reactions take from the model besides the bar forces and the loads: the supports of
    // each node and, for every end of a bar on a support, the bar's direction from its current
    // length, in the order of the bars and of their ends. Made again only when the nodes, bars or
    // supports it was made from changed, as the geometry of second order does.
    struct AporteBarra {
        int apoyo;
        int barra;
        double signo;
        double cx, cy, cz;
    };
    template <class Tramo>
    void recorreDatosDeReacciones(Tramo tramo) const;
    void tomaReacciones();
    bool nodoEnElModelo(int k) const;
    // The supports of node index k in their order; none for a node outside the model.
    std::span<const int> apoyosEn(int k) const;

    IndiceBarras indiceBarras_;
    DatosTomados datosReacciones_;
    shared::Agrupados<int> apoyosPorNodo_;
    std::vector<AporteBarra> aportesBarras_;
};

} // namespace zmx
