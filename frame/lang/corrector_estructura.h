#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frame/lang/corrector.h"
#include "frame/model/consultas_modelo.h"

namespace frame {

// One degree of freedom of a node as a restraint line gives it: a translation (its settlement is
// a length, its spring a force per length) or a rotation (a settlement in radians, a moment per
// radian), the fields of TzApo that keep them and what they are in the user's words.
struct GradoLibertad {
    bool giro;
    const char* campoCedimiento;
    const char* cedimiento;
    const char* campoResorte;
    const char* resorte;
};

// One component of a node load: its field of TzCanE, what it is in the user's words and its unit
// (a moment whose sign the model keeps opposite to the text's is MomentoOpuesto).
struct ComponenteCarga {
    enum Unidad { Fuerza, Momento, MomentoOpuesto };
    const char* campo;
    const char* que;
    Unidad unidad;
};

// What the shared section readers need to know of a kind of structure.
struct TipoEstructura {
    // Nodes in space: a node line is the number and X Y Z; else the number, X Y and an optional
    // flag.
    bool espacial;
    // The three degrees of freedom of a node, in the order the text gives them.
    std::array<GradoLibertad, 3> grados;
    // A restraint line may give a range of nodes (two numbers) before its flags.
    bool restriccionesPorRango;
    // The three components of a node load, in the order the text gives them.
    std::array<ComponenteCarga, 3> cargasNodo;
};

// The section readers that the three programs' languages share, written once over the kind of
// structure (`tipo`) and the program's model, whose operations go by the same names in the three.
// A program derives from it, reads its own sections and dispatches every section to its reader.
template <class Modelo, class ConsultasDelModelo = ConsultasModelo<Modelo>>
class CorrectorEstructura : public Corrector {
public:
    CorrectorEstructura(const TipoEstructura& tipo, Modelo& modelo, std::function<void()> copiaModelo,
        Lenguaje lenguaje, const CapacidadTablas& capacidad)
        : Corrector(std::move(lenguaje), capacidad)
        , modelo_(modelo)
        , tipo_(tipo)
        , consultas_(modelo)
        , copiaModelo_(std::move(copiaModelo))
    {
    }

protected:
    const ModelQueries* Consultas() const override { return &consultas_; }
    void Limpia() override { modelo_.Limpia(); }
    void CopiaModelo() override
    {
        if (copiaModelo_)
            copiaModelo_();
    }
    CuentasModelo Cuentas() const override { return { modelo_.NumNodos, modelo_.NumBarras, modelo_.NumApoyos }; }

    // Appends the model's error text to the line's report when the last operation failed.
    void VerificaModelo()
    {
        if (modelo_.Error.flag != 0)
            ErrorModelo(modelo_.TextoError());
    }

    void LeeNodos()
    {
        const bool espacial = tipo_.espacial;
        bool correcto = false;
        if (NF() == 4)
            correcto = TipificaCampos({ TipoCampo::Entero, TipoCampo::Real, TipoCampo::Real,
                espacial ? TipoCampo::Real : TipoCampo::Bandera });
        else if (NF() == 3 && !espacial)
            correcto = TipificaCampos({ TipoCampo::Entero, TipoCampo::Real, TipoCampo::Real });
        else {
            Mensaje(1);
            return;
        }
        if (!correcto)
            return;
        const double L = FactorL;
        const double x = V(2) * L, y = V(3) * L, z = espacial ? V(4) * L : 0.0;
        const std::string nodo = De("del nodo", V(1));
        if (!Caben(nodo, { { x, "TzNod", "corx", "La coordenada X" }, { y, "TzNod", "cory", "La coordenada Y" } }))
            return;
        if (espacial && !Caben(nodo, { { z, "TzNod", "corz", "La coordenada Z" } }))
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
        std::vector<TipoCampo> tipos { TipoCampo::Entero };
        if (rango)
            tipos.push_back(TipoCampo::Entero);
        tipos.insert(tipos.end(), { TipoCampo::Bandera, TipoCampo::Bandera, TipoCampo::Bandera });
        tipos.resize(static_cast<std::size_t>(NF()), TipoCampo::Real);
        if (!TipificaCampos(tipos))
            return;
        const double nodo = V(1);
        const double hasta = rango ? V(2) : nodo;
        const double L = FactorL;
        const double K = FactorF / FactorL;
        const double KG = FactorF * FactorL;
        std::array<double, 3> c {}, k {};
        for (std::size_t g = 0; g < 3; ++g) {
            const int campo = static_cast<int>(g) + d;
            c[g] = tipo_.grados[g].giro ? V(5 + campo) : V(5 + campo) * L;
            k[g] = V(8 + campo) * (tipo_.grados[g].giro ? KG : K);
        }
        const auto& gl = tipo_.grados;
        if (!Caben(De("del nodo", nodo),
                { { c[0], "TzApo", gl[0].campoCedimiento, gl[0].cedimiento },
                    { c[1], "TzApo", gl[1].campoCedimiento, gl[1].cedimiento },
                    { c[2], "TzApo", gl[2].campoCedimiento, gl[2].cedimiento },
                    { k[0], "TzApo", gl[0].campoResorte, gl[0].resorte },
                    { k[1], "TzApo", gl[1].campoResorte, gl[1].resorte },
                    { k[2], "TzApo", gl[2].campoResorte, gl[2].resorte } }))
            return;
        const auto restringe = [&](double n) {
            modelo_.AgregaRestriccion(n, V(2 + d), V(3 + d), V(4 + d), c[0], c[1], c[2], k[0], k[1], k[2]);
        };
        restringe(nodo);
        if (modelo_.Error.flag != 0 || !rango) {
            VerificaModelo();
            return;
        }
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
        std::vector<TipoCampo> tipos { TipoCampo::Entero, TipoCampo::Entero, TipoCampo::Entero };
        if (conArt)
            tipos.insert(tipos.end(), { TipoCampo::Bandera, TipoCampo::Bandera });
        if (conCoef)
            tipos.push_back(TipoCampo::Real);
        if (!TipificaCampos(tipos))
            return false;
        if (conArt) {
            barra.artI = V(4);
            barra.artJ = V(5);
        }
        if (conCoef)
            barra.dimr = V(NF());
        return !coeficiente
            || Caben(De("de la barra", V(1)), { { barra.dimr, "TzBar", "dimr", "El coeficiente de longitud" } });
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
        bool correcto = false;
        const TipoCampo E = TipoCampo::Entero, R = TipoCampo::Real;
        switch (NF()) {
        case 4: correcto = TipificaCampos({ E, E, R, R }); break;
        case 5: correcto = TipificaCampos({ E, E, R, R, R }); break;
        case 7: correcto = TipificaCampos({ E, E, R, R, R, R, R }); break;
        default: Mensaje(11); return false;
        }
        if (!correcto)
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
            correcto = TipificaCampos({ TipoCampo::Entero, TipoCampo::Real, TipoCampo::Real, TipoCampo::Real });
            desde = hasta = V(1);
            q = { V(2), V(3), V(4) };
            break;
        case 5:
            correcto = TipificaCampos(
                { TipoCampo::Entero, TipoCampo::Entero, TipoCampo::Real, TipoCampo::Real, TipoCampo::Real });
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
        if (!Caben(De("del nodo", desde),
                { { q[0], "TzCanE", cq[0].campo, cq[0].que }, { q[1], "TzCanE", cq[1].campo, cq[1].que },
                    { q[2], "TzCanE", cq[2].campo, cq[2].que } }))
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

    // The logical check of a plane structure's nodes: each must belong to some bar.
    void ChequeaNodosEnBarras()
    {
        for (int i = 1; i <= modelo_.NumNodos; ++i)
            if (modelo_.BarraDelNodo(i) == 0)
                ErrorLogico("El Nodo " + std::to_string(modelo_.NodoNro[i]) + " No pertenece a ninguna Barra");
    }

    // The logical checks every kind makes after its nodes': bars of some length with a section
    // and a material, some restrained node and some hypothesis.
    void ChequeaBarrasYApoyos()
    {
        for (int b = 1; b <= modelo_.NumBarras; ++b) {
            const std::string barra = "La Barra " + std::to_string(modelo_.BarraNro[b]);
            if (modelo_.LongBarra(b) < 1e-8)
                ErrorLogico(barra + " Tiene longitud cero");
            if (modelo_.BarraSec[b] == 0)
                ErrorLogico(barra + " NO tiene una secci\xF3n asignada");
            if (modelo_.BarraMat[b] == 0)
                ErrorLogico(barra + " NO tiene un Material asignado");
        }
        if (modelo_.NumApoyos == 0)
            ErrorLogico("Debe haber alg\xFAn nodo restringido");
        if (modelo_.NumHipotesis == 0)
            ErrorLogico("No hay Hip\xF3tesis definidas");
    }

    Modelo& modelo_;

private:
    const TipoEstructura& tipo_;
    ConsultasDelModelo consultas_;
    std::function<void()> copiaModelo_;
};

} // namespace frame
