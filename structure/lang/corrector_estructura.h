#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "structure/lang/corrector.h"
#include "structure/lang/lenguaje_comun.h"
#include "structure/model/model_queries_of.h"
#include "structure/model/vistas_cargas.h"

namespace shared {

// One degree of freedom of a node, by its name in the text ("X", "YZ"): a translation, whose
// settlement is a length and whose spring a force per length, or a rotation (`giro`), whose
// settlement is in radians and whose spring a moment per radian.
struct GradoLibertad {
    const char* nombre;
    bool giro;
};

// One component of a node load: what it is in the user's words and its unit (a moment whose sign
// the model keeps opposite to the text's is MomentoOpuesto).
struct ComponenteCarga {
    enum Unidad { Fuerza, Momento, MomentoOpuesto };
    const char* que;
    Unidad unidad;
};

// What the shared section readers need to know of how a kind of structure is written in its text.
struct TextoEstructura {
    // Nodes in space: a node line is the number and X Y Z; else the number, X Y and an optional
    // flag.
    bool espacial;
    // The three degrees of freedom of a node, in the order the text gives them.
    std::array<GradoLibertad, 3> grados;
    // What the settlement of a rotation is called ("El cedimiento", "El giro impuesto").
    const char* giroImpuesto;
    // A restraint line may give a range of nodes (two numbers) before its flags.
    bool restriccionesPorRango;
    // The three components of a node load, in the order the text gives them.
    std::array<ComponenteCarga, 3> cargasNodo;
};

// A model that holds the loads of its bars by ranges of bars (the plane kinds).
template <class Modelo>
concept ConCargasDeBarra = requires(Modelo& modelo) { modelo.AsignaCargas(0, 0.0, 0.0, 0.0); };

// The section readers that the three programs' languages share, written once over the program's
// model (whose operations go by the same names in the three), how its kind of structure is written
// (`TextoDelPrograma`) and its language (`LenguajeDelPrograma`). A program derives from it,
// inherits its constructor and reads its own sections.
template <class Modelo, const TextoEstructura& (*TextoDelPrograma)(), const Lenguaje& (*LenguajeDelPrograma)()>
class CorrectorEstructura : public Corrector {
public:
    // `capacidad`: what the project tables can hold.
    CorrectorEstructura(Modelo& modelo, std::function<void()> copiaModelo, const CapacidadTablas& capacidad)
        : Corrector(LenguajeDelPrograma(), capacidad)
        , modelo_(modelo)
        , tipo_(TextoDelPrograma())
        , cedimientos_(NombresGrados(tipo_, true))
        , resortes_(NombresGrados(tipo_, false))
        , consultas_(modelo)
        , copiaModelo_(std::move(copiaModelo))
    {
    }

protected:
    // The types of a line's fields, by their short names.
    static constexpr TipoCampo Texto = TipoCampo::Texto;
    static constexpr TipoCampo Entero = TipoCampo::Entero;
    static constexpr TipoCampo Real = TipoCampo::Real;
    static constexpr TipoCampo Bandera = TipoCampo::Bandera;

    // The readers of the sections every kind has but reads its own way.
    virtual void LeeBarras() = 0;
    virtual void LeeMateriales() = 0;
    virtual void LeeSecciones() = 0;
    // The readers of the sections of some kinds only. A kind whose language has such a section
    // but reads nothing of it (the frame's steel design and joints) accepts its lines as they are.
    virtual void LeeCargas() {}
    virtual void LeeCalculo() {}
    virtual void LeeSismo() {}
    virtual void LeeDimensionamiento() {}
    virtual void LeeUniones() {}
    virtual void LeeHipotesisA() {}
    virtual void LeePesoPropio() {}
    virtual void LeeGNodos() {}
    virtual void LeeGBarras() {}
    virtual void LeeHipotesisD() {}

    void LeeSeccion(int codigo) final
    {
        switch (codigo) {
        case SecNodos: LeeNodos(); break;
        case SecBarras: LeeBarras(); break;
        case SecRestricciones: LeeRestricciones(); break;
        case SecMateriales: LeeMateriales(); break;
        case SecSecciones: LeeSecciones(); break;
        case SecAsignaS: LeeAsignaS(); break;
        case SecAsignaM: LeeAsignaM(); break;
        case SecCargas: LeeCargas(); break;
        case SecEstado: LeeEstado(); break;
        case SecCargasB:
            if constexpr (ConCargasDeBarra<Modelo>)
                LeeCargasB();
            break;
        case SecCargasN: LeeCargasN(); break;
        case SecHipotesis: LeeHipotesis(); break;
        case SecSacaBarras: LeeSacaBarras(); break;
        case SecSacaNodos: LeeSacaNodos(); break;
        case SecCalculo: LeeCalculo(); break;
        case SecSismo: LeeSismo(); break;
        case SecDimensionamiento: LeeDimensionamiento(); break;
        case SecUniones: LeeUniones(); break;
        case SecHipotesisA: LeeHipotesisA(); break;
        case SecPesoPropio: LeePesoPropio(); break;
        case SecGNodos: LeeGNodos(); break;
        case SecGBarras: LeeGBarras(); break;
        case SecHipotesisD: LeeHipotesisD(); break;
        default: break;
        }
    }

    const ModelQueries* Consultas() const override { return &consultas_; }
    // The check is the only one to touch the model's nodes and the node loads from its start to its
    // copy.
    void Limpia() override
    {
        modelo_.Limpia();
        modelo_.IndexaNodos(true);
        if (auto* tablas = modelo_.TablasDelModelo())
            vistasCargas_.emplace(*tablas);
    }
    // The check ends where its copy starts: the views show the node loads it wrote, refreshed once.
    void CopiaModelo() override
    {
        modelo_.IndexaNodos(false);
        sueltaVistasCargas();
        if (copiaModelo_)
            copiaModelo_();
    }
    CuentasModelo Cuentas() const override { return { modelo_.NumNodos, modelo_.NumBarras, modelo_.NumApoyos }; }

    // The loads the data module kept back reach their table while its views are still held; the
    // views are let go whether that write fails or not.
    void sueltaVistasCargas()
    {
        if (!vistasCargas_)
            return;
        try {
            vistasCargas_->TerminaCargas();
        } catch (...) {
            vistasCargas_.reset();
            throw;
        }
        vistasCargas_.reset();
    }

    // Appends the model's error text to the line's report when the last operation failed.
    void VerificaModelo()
    {
        if (modelo_.Error.flag != 0)
            ErrorModelo(modelo_.TextoError());
    }

    void LeeNodos()
    {
        const bool espacial = tipo_.espacial;
        const bool correcto = espacial ? TipificaForma(1, { { Entero, Real, Real, Real } })
                                       : TipificaForma(1, { { Entero, Real, Real }, { Entero, Real, Real, Bandera } });
        if (!correcto)
            return;
        const double L = FactorL;
        const double x = V(2) * L, y = V(3) * L, z = espacial ? V(4) * L : 0.0;
        if (!Caben("del nodo", V(1),
                { { x, "TzNod", "corx", "La coordenada X" }, { y, "TzNod", "cory", "La coordenada Y" } }))
            return;
        if (espacial && !Caben("del nodo", V(1), { { z, "TzNod", "corz", "La coordenada Z" } }))
            return;
        modelo_.AgregaNodo(V(1), x, y, espacial ? z : V(4));
        VerificaModelo();
    }

    // A node, or a range of nodes where the kind allows it, then three flags, and optionally three
    // settlements and three springs.
    void LeeRestricciones()
    {
        const bool rango = tipo_.restriccionesPorRango && (NF() == 5 || NF() == 8 || NF() == 11);
        const int d = rango ? 1 : 0;
        if (NF() - d != 4 && NF() - d != 7 && NF() - d != 10) {
            Mensaje(7);
            return;
        }
        std::vector<TipoCampo> tipos { Entero };
        if (rango)
            tipos.push_back(Entero);
        tipos.insert(tipos.end(), { Bandera, Bandera, Bandera });
        tipos.resize(static_cast<std::size_t>(NF()), Real);
        if (!TipificaCampos(tipos))
            return;
        const double nodo = V(1);
        const double hasta = rango ? V(2) : nodo;
        const double L = FactorL;
        const double K = FactorF / FactorL;
        const double KG = FactorF * FactorL;
        // The table fields of the three degrees of freedom go by their place, the third one's by
        // whether the structure is in space.
        const int e = tipo_.espacial ? 1 : 0;
        static constexpr const char* CampoCedimiento[2][3] = { { "cedx", "cedy", "cedg" }, { "cedx", "cedy", "cedz" } };
        static constexpr const char* CampoResorte[2][3] = { { "elax", "elay", "elag" }, { "elax", "elay", "elaz" } };
        std::array<double, 3> c {}, k {};
        for (std::size_t g = 0; g < 3; ++g) {
            const bool giro = tipo_.grados[g].giro;
            const int campo = static_cast<int>(g) + d;
            c[g] = giro ? V(5 + campo) : V(5 + campo) * L;
            k[g] = V(8 + campo) * (giro ? KG : K);
        }
        if (!Caben("del nodo", nodo,
                { { c[0], "TzApo", CampoCedimiento[e][0], cedimientos_[0].c_str() },
                    { c[1], "TzApo", CampoCedimiento[e][1], cedimientos_[1].c_str() },
                    { c[2], "TzApo", CampoCedimiento[e][2], cedimientos_[2].c_str() },
                    { k[0], "TzApo", CampoResorte[e][0], resortes_[0].c_str() },
                    { k[1], "TzApo", CampoResorte[e][1], resortes_[1].c_str() },
                    { k[2], "TzApo", CampoResorte[e][2], resortes_[2].c_str() } }))
            return;
        const auto restringe = [&](double n) {
            modelo_.AgregaRestriccion(n, V(2 + d), V(3 + d), V(4 + d), c[0], c[1], c[2], k[0], k[1], k[2]);
        };
        restringe(nodo);
        if (modelo_.Error.flag != 0 || !rango) {
            VerificaModelo();
            return;
        }
        // A range of one node has no other node to walk to.
        if (std::trunc(hasta) <= std::trunc(nodo))
            return;
        // The range walks the nodes that exist, so numbers missing from it are passed over and a
        // range of any width takes no longer than the node list.
        for (int i = 1; i <= modelo_.NumNodos; ++i) {
            const double numero = modelo_.NodoNro[i];
            if (numero <= std::trunc(nodo) || numero > std::trunc(hasta))
                continue;
            restringe(numero);
            VerificaModelo();
        }
    }

    // What a bar line gives besides its number and nodes.
    struct DatosBarra {
        double artI = 0, artJ = 0;
        double dimr = 1; // length coefficient
    };
    // A bar line: the number, nodes I and J, then, where the kind has them, the two hinge flags
    // (`articulaciones`) and the length coefficient (`coeficiente`), each group optional; false
    // when the line fails.
    bool LeeBarra(bool articulaciones, bool coeficiente, DatosBarra& barra)
    {
        const int extra = NF() - 3;
        const bool conArt = articulaciones && extra >= 2;
        const bool conCoef = coeficiente && extra - (conArt ? 2 : 0) == 1;
        if (extra != (conArt ? 2 : 0) + (conCoef ? 1 : 0)) {
            Mensaje(2);
            return false;
        }
        // Every bar line has one of these shapes: they are told apart without building a list.
        static constexpr TipoCampo Tipos[] = { Entero, Entero, Entero, Bandera, Bandera, Real };
        static constexpr TipoCampo TiposSinArt[] = { Entero, Entero, Entero, Real };
        const std::span<const TipoCampo> forma = conArt ? std::span<const TipoCampo>(Tipos) : TiposSinArt;
        const auto tipos = forma.first(static_cast<std::size_t>(3 + extra));
        if (!TipificaCampos(tipos))
            return false;
        if (conArt) {
            barra.artI = V(4);
            barra.artJ = V(5);
        }
        if (conCoef)
            barra.dimr = V(NF());
        return !coeficiente
            || Caben("de la barra", V(1), { { barra.dimr, "TzBar", "dimr", "El coeficiente de longitud" } });
    }

    // The checks of a concrete material ('H') of the plane kinds: both strengths Br and Bs (message
    // `msgHormigon`) and a plastic reduction factor above 0 and up to 1 (message `msgReduccion`). A
    // factor of 0 is refused for any type: a bar of that material would have no bending stiffness and
    // the calculation could only call it a mechanism at one of its nodes. False when the line is
    // refused.
    bool ValidaHormigon(char tipo, double br, double bs, double crp, int msgHormigon, int msgReduccion)
    {
        if (tipo == 'H' && (br < 1e-8 || bs < 1e-8)) {
            Mensaje(msgHormigon);
            return false;
        }
        if (crp < 1e-8 || (tipo == 'H' && crp > 1.0)) {
            Mensaje(msgReduccion);
            return false;
        }
        return true;
    }

    // Whether the modulus E of `material` ("del material 1") is positive, as every bar needs some
    // stiffness; the line's error when it is not.
    bool ModuloPositivo(double E, const std::string& material)
    {
        if (E > 0)
            return true;
        ErrorLinea("El m\xF3" "dulo E " + material + " debe ser mayor que cero");
        return false;
    }

    // What a bar-load definition line gives: its type, the span (percent of the bar), the two
    // values in model units and the raw value of its direction field (0 when it has none).
    struct CargaLeida {
        double tipo = 0;
        double l1 = 0, l2 = 100, q1 = 0, q2 = 0;
        double direccion = 0;
    };
    // A bar-load definition line of the plane kinds: number, type and the type's values; a moment
    // line has `camposMomento` fields. False when the line fails.
    bool LeeCargaBarra(int camposMomento, CargaLeida& carga)
    {
        if (!TipificaForma(11,
                { { Entero, Entero, Real, Real }, { Entero, Entero, Real, Real, Real },
                    { Entero, Entero, Real, Real, Real, Real, Real } }))
            return false;
        const double tipo = std::trunc(V(2));
        const int campos
            = tipo == 1 ? 4 : tipo == 2 ? 7 : tipo == 3 ? 5 : tipo == 4 ? camposMomento : tipo == 5 ? 4 : 0;
        if (campos == 0) {
            Mensaje(17);
            return false;
        }
        if (NF() != campos) {
            Mensaje(11 + static_cast<int>(tipo));
            return false;
        }
        const double F = FactorF, L = FactorL;
        carga.tipo = tipo;
        switch (static_cast<int>(tipo)) {
        case 1:
            carga.q1 = carga.q2 = V(3) * F / L;
            carga.direccion = V(4);
            break;
        case 2:
            carga.l1 = V(3);
            carga.l2 = V(4);
            carga.q1 = V(5) * F / L;
            carga.q2 = V(6) * F / L;
            carga.direccion = V(7);
            break;
        case 3:
            carga.l1 = V(3);
            carga.q1 = V(4) * F;
            carga.direccion = V(5);
            break;
        case 4:
            carga.l1 = V(3);
            carga.q1 = V(4) * F * L;
            carga.direccion = V(5);
            break;
        default:
            carga.q1 = V(3);
            carga.q2 = V(4);
            break;
        }
        return true;
    }

    // The checks of a bar-load definition: its span within the bar, a trapezoid of no length refused
    // where `sinTrapecioNulo`; no negative value of a distributed or point load; not both values
    // nil, of any type or, where `nulasSoloFuerzas`, of those loads only; the values fit their
    // fields. False when the line is refused.
    bool ValidaCarga(const CargaLeida& c, bool sinTrapecioNulo, bool nulasSoloFuerzas)
    {
        if (c.l1 < 0 || c.l1 > 100 || c.l2 < 0 || c.l2 > 100 || c.l1 > c.l2
            || (sinTrapecioNulo && c.tipo == 2 && c.l1 == c.l2)) {
            Mensaje(27);
            return false;
        }
        if (c.tipo <= 3 && (c.q1 < 0 || c.q2 < 0)) {
            Mensaje(28);
            return false;
        }
        if ((!nulasSoloFuerzas || c.tipo <= 3) && c.q1 < 1e-8 && c.q2 < 1e-8) {
            Mensaje(32);
            return false;
        }
        return Caben("de la carga", V(1),
            { { c.q1, "TzCar", "vqu1", "El valor q1" }, { c.q2, "TzCar", "vqu2", "El valor q2" } });
    }

    // The shape of a section line of the plane kinds: none ('0'), a rectangle ('R') of width b and
    // depth d, or a T ('T') whose web b d hangs from a flange b0 d0; h and hp are the depths of the
    // reinforcement from either face.
    struct FormaSeccion {
        char tipo = '0';
        double b = 0, d = 0, b0 = 0, d0 = 0, h = 0, hp = 0;
    };

    // The type letter in field `campo`, one of `letras`; false, with message `mensaje`, when the
    // field is anything else.
    bool LeeLetra(int campo, std::string_view letras, int mensaje, char& letra)
    {
        const std::string& texto = Campo(campo);
        if (texto.size() != 1 || letras.find(texto[0]) == std::string_view::npos) {
            Mensaje(mensaje);
            return false;
        }
        letra = texto[0];
        return true;
    }

    // The shape of the current section line of type `tipo`, in the text's units.
    FormaSeccion LeeForma(char tipo) const
    {
        FormaSeccion f;
        f.tipo = tipo;
        if (tipo != 'R' && tipo != 'T')
            return f;
        f.b = V(3);
        f.d = V(4);
        if (tipo == 'R') {
            if (NF() >= 6) {
                f.h = V(5);
                f.hp = V(6);
            }
            return f;
        }
        if (NF() >= 6) {
            f.b0 = V(5);
            f.d0 = V(6);
        }
        if (NF() == 8) {
            f.h = V(7);
            f.hp = V(8);
        }
        return f;
    }

    // Completes a section of the plane kinds: its two properties, already in model units, must not
    // be nil (message `msgNulas`); the dimensions of a shape, taken to model units, must be 5 cm at
    // least (message `msgMinima`) and a T's flange no narrower and no deeper than its web (message
    // `msgT`), and reinforcement depths missing or beyond the depth sit 3 cm from either face. False
    // when the line is refused or a value does not fit its field.
    bool CompletaSeccion(FormaSeccion& f, const ValorGuardado& p1, const ValorGuardado& p2, int msgNulas,
        int msgMinima, int msgT)
    {
        const double L = FactorL;
        f.b *= L;
        f.d *= L;
        f.b0 *= L;
        f.d0 *= L;
        f.h *= L;
        f.hp *= L;
        if (p1.valor < 1e-8 || p2.valor < 1e-8) {
            Mensaje(msgNulas);
            return false;
        }
        if (f.tipo == 'R' || f.tipo == 'T') {
            if (f.b < 0.05 || f.d < 0.05 || (f.tipo == 'T' && (f.b0 < 0.05 || f.d0 < 0.05))) {
                Mensaje(msgMinima);
                return false;
            }
            const double canto = f.tipo == 'R' ? f.d : f.d0;
            if (f.h < 1e-8 || f.h > canto)
                f.h = canto - 0.03;
            if (f.hp < 1e-8 || f.hp > canto)
                f.hp = 0.03;
            if (f.tipo == 'T' && (f.b < f.b0 || f.d0 < f.d)) {
                Mensaje(msgT);
                return false;
            }
        }
        return Caben("de la secci\xF3n", V(1),
            { p1, p2, { f.b, "TzSec", "par1", "El ancho b" }, { f.d, "TzSec", "par2", "El canto d" },
                { f.b0, "TzSec", "par3", "El ancho b0" }, { f.d0, "TzSec", "par4", "El canto d0" },
                { f.h, "TzSec", "par5", "El valor h" }, { f.hp, "TzSec", "par6", "El valor hp" } });
    }

    void LeeAsignaS()
    {
        double desde = 0, hasta = 0, numero = 0;
        if (!LeeRango(10, false, desde, hasta, numero))
            return;
        modelo_.AsignaSeccion(desde, hasta, numero);
        VerificaModelo();
    }

    void LeeAsignaM()
    {
        double desde = 0, hasta = 0, numero = 0;
        if (!LeeRango(10, false, desde, hasta, numero))
            return;
        modelo_.AsignaMaterial(desde, hasta, numero);
        VerificaModelo();
    }

    // A load state line; the state it opens becomes the model's current one.
    void LeeEstado()
    {
        if (Corrector::LeeEstado())
            modelo_.EstadoActual = static_cast<std::uint16_t>(estadoCarga);
    }

    void LeeCargasB()
    {
        double desde = 0, hasta = 0, carga = 0;
        if (!LeeRango(10, true, desde, hasta, carga))
            return;
        modelo_.AsignaCargas(estadoCarga, desde, hasta, carga);
        VerificaModelo();
    }

    // A node, or a range "Desde Hasta", and the three components of its load in the current state.
    void LeeCargasN()
    {
        bool correcto = false;
        bool cuenta = true;
        double desde = 0, hasta = 0;
        std::array<double, 3> q {};
        switch (NF()) {
        case 4:
            correcto = TipificaCampos({ Entero, Real, Real, Real });
            desde = hasta = V(1);
            q = { V(2), V(3), V(4) };
            break;
        case 5:
            correcto = TipificaCampos({ Entero, Entero, Real, Real, Real });
            desde = V(1);
            hasta = V(2);
            q = { V(3), V(4), V(5) };
            break;
        default:
            Mensaje(26);
            cuenta = false;
        }
        if (estadoCarga == 0) {
            Mensaje(20);
            return;
        }
        if (!cuenta || !correcto)
            return;
        const double momento = FactorF * FactorL;
        const auto& cq = tipo_.cargasNodo;
        for (std::size_t i = 0; i < 3; ++i)
            q[i] *= cq[i].unidad == ComponenteCarga::Fuerza ? FactorF
                : cq[i].unidad == ComponenteCarga::Momento  ? momento
                                                            : -momento;
        if (!Caben("del nodo", desde,
                { { q[0], "TzCanE", "carx", cq[0].que }, { q[1], "TzCanE", "cary", cq[1].que },
                    { q[2], "TzCanE", tipo_.espacial ? "carz" : "carg", cq[2].que } }))
            return;
        modelo_.CargasNodos(estadoCarga, desde, hasta, q[0], q[1], q[2]);
        VerificaModelo();
    }

    void LeeHipotesis()
    {
        if (!LeeNumeroYValores(21, 10))
            return;
        std::array<double, EstadosDeCarga> factores {};
        for (int k = 2; k <= NF(); ++k)
            factores[static_cast<std::size_t>(k - 2)] = V(k);
        if (!CabenFactores())
            return;
        modelo_.AgregaHipotesis(V(1), factores);
        VerificaModelo();
    }

    void LeeSacaBarras()
    {
        if (!LeeNumero(29))
            return;
        modelo_.SacaBarra(V(1));
        VerificaModelo();
    }

    void LeeSacaNodos()
    {
        if (!LeeNumero(30))
            return;
        modelo_.SacaNodo(V(1));
        VerificaModelo();
    }

    // The logical check of a plane structure's nodes: each must belong to some bar. The ends of the
    // bars are marked in one pass, so that the check grows with nodes plus bars, not their product.
    void ChequeaNodosEnBarras()
    {
        const int nodos = modelo_.NumNodos;
        std::vector<bool> enBarra(static_cast<std::size_t>(nodos) + 1, false);
        const auto marca = [&](int n) {
            if (n >= 1 && n <= nodos)
                enBarra[static_cast<std::size_t>(n)] = true;
        };
        for (int b = 1; b <= modelo_.NumBarras; ++b) {
            marca(modelo_.BarraI[b]);
            marca(modelo_.BarraJ[b]);
        }
        for (int i = 1; i <= nodos; ++i)
            if (!enBarra[static_cast<std::size_t>(i)])
                ErrorLogico("El Nodo " + std::to_string(modelo_.NodoNro[i]) + " No pertenece a ninguna Barra");
    }

    // The logical checks every kind makes after its nodes': bars of some length with a section
    // and a material, some restrained node and some hypothesis.
    void ChequeaBarrasYApoyos()
    {
        for (int b = 1; b <= modelo_.NumBarras; ++b) {
            const bool sinLongitud = modelo_.LongBarra(b) < 1e-8;
            const bool sinSeccion = modelo_.BarraSec[b] == 0;
            const bool sinMaterial = modelo_.BarraMat[b] == 0;
            // Most bars pass: their name is written only for a bar that fails.
            if (!sinLongitud && !sinSeccion && !sinMaterial)
                continue;
            const std::string barra = "La Barra " + std::to_string(modelo_.BarraNro[b]);
            if (sinLongitud)
                ErrorLogico(barra + " Tiene longitud cero");
            if (sinSeccion)
                ErrorLogico(barra + " NO tiene una secci\xF3n asignada");
            if (sinMaterial)
                ErrorLogico(barra + " NO tiene un Material asignado");
        }
        if (modelo_.NumApoyos == 0)
            ErrorLogico("Debe haber alg\xFAn nodo restringido");
        if (modelo_.NumHipotesis == 0)
            ErrorLogico("No hay Hip\xF3tesis definidas");
    }

    Modelo& modelo_;

private:
    // What the settlement (`cedimiento`) or the spring of each degree of freedom of `tipo` is called
    // in the messages ("El cedimiento X", "El resorte YZ").
    static std::array<std::string, 3> NombresGrados(const TextoEstructura& tipo, bool cedimiento)
    {
        std::array<std::string, 3> nombres;
        for (std::size_t g = 0; g < 3; ++g) {
            const GradoLibertad& grado = tipo.grados[g];
            const char* que = !cedimiento ? "El resorte" : grado.giro ? tipo.giroImpuesto : "El cedimiento";
            nombres[g] = std::string(que) + " " + grado.nombre;
        }
        return nombres;
    }

    const TextoEstructura& tipo_;
    // The names of the settlements and springs, made once for every restraint line.
    const std::array<std::string, 3> cedimientos_;
    const std::array<std::string, 3> resortes_;
    ModelQueriesOf<Modelo> consultas_;
    std::function<void()> copiaModelo_;
    // From the start of the check to its copy; the check always ends with the copy, also when it fails.
    std::optional<VistasCargasDetenidas> vistasCargas_;
};

} // namespace shared
