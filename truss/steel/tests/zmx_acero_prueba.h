#pragma once

// Steel trusses of the tests, calculated in a temporary project with a profile table and a bolts
// table: the hand-built two-bar truss whose section is to be chosen from a type with gaps in its
// codes, and the tower of the examples with its members to be chosen from angles.

#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/files.h"
#include "truss/core/zmx_corrector.h"
#include "truss/data/tests/zmx_proyecto.h"
#include "truss/steel/zmx_dima.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace aceroprueba {

struct Perfil {
    int grupo, nomb;
    const char* desc;
    double f, jmax, jmin, jmed, t;
    int stip;
    double b, gr, sdmi, sdma;
};

// Type 1 of the two-bar truss, in table order; by area the order is 5, 2, 9, 1.
//   5: 3 cm2, radii 0.41 cm: L/r over 600, far beyond every limit.
//   2: 12 cm2, r.min = r.med = 2.5 cm: the member passes (L/r 100, capacity 18.7 t against 15 t),
//      but it admits bolts of 2.3 to 2.5 cm only and the list has none: no connection.
//   9: 14 cm2, r.min 2.5 cm, r.med 2.67 cm: passes with four bolts of 2.22 cm.
//   1: 20 cm2: passes.
inline const std::vector<Perfil> kAngulos = {
    {1, 1, "L 4 x 5/8", 20, 300, 125, 150, 0.8, 1, 8, 4.5, 1.0, 2.5},
    {1, 2, "L 3 x 1/2", 12, 120, 75, 75, 0.8, 1, 8, 4.5, 2.3, 2.5},
    {1, 5, "L 1 x 1/8", 3, 10, 0.5, 0.5, 0.3, 1, 2.5, 1.4, 0.6, 0.9},
    {1, 9, "L 3 x 5/8", 14, 200, 87.5, 100, 0.8, 1, 8, 4.5, 1.0, 2.5},
};

// Equal angles and tubes for the tower (typical catalogue values, cm).
inline const std::vector<Perfil> kCatalogo = {
    {1, 1, "L 1 1/2 x 3/16", 3.44, 7.3, 1.9, 4.6, 0.48, 1, 3.8, 2.2, 1.0, 1.6},
    {1, 2, "L 2 x 3/16", 4.61, 18.1, 4.7, 11.4, 0.48, 1, 5.1, 2.9, 1.0, 1.9},
    {1, 3, "L 2 1/2 x 1/4", 7.68, 46.2, 12.0, 29.1, 0.64, 1, 6.4, 3.5, 1.2, 2.2},
    {1, 4, "L 3 x 1/4", 9.29, 82.0, 21.2, 51.6, 0.64, 1, 7.6, 4.4, 1.2, 2.5},
    {1, 5, "L 4 x 5/16", 15.5, 245, 62, 154, 0.79, 1, 10.2, 5.7, 1.2, 2.5},
    {1, 6, "L 5 x 3/8", 23.3, 583, 143, 363, 0.95, 1, 12.7, 7.0, 1.2, 2.5},
    {1, 7, "L 6 x 1/2", 37.1, 1326, 330, 828, 1.27, 1, 15.2, 8.9, 1.2, 2.5},
    {2, 1, "TUBO 48.3 x 3.2", 4.53, 11.6, 11.6, 11.6, 0.32, 2, 4.83, 2.4, 1.0, 1.3},
    {2, 2, "TUBO 60.3 x 3.2", 5.74, 23.5, 23.5, 23.5, 0.32, 2, 6.03, 3.0, 1.0, 1.6},
};

inline const std::vector<double> kBulones = {1.27, 1.59, 1.91, 2.22};

inline const Perfil& PerfilDe(const std::vector<Perfil>& perfiles, int grupo, int nomb)
{
    for (const Perfil& p : perfiles)
        if (p.grupo == grupo && p.nomb == nomb)
            return p;
    throw std::logic_error("no such profile");
}

inline void AgregaPerfiles(shared::TablaTrabajo& ace, const std::vector<Perfil>& perfiles)
{
    for (const Perfil& p : perfiles) {
        shared::Fila f(ace.Esquema());
        f.Pon("grupo", p.grupo).Pon("nomb", p.nomb).Pon("desc", p.desc).Pon("f", p.f).Pon("jmax", p.jmax);
        f.Pon("jmin", p.jmin).Pon("jmed", p.jmed).Pon("t", p.t).Pon("stip", p.stip).Pon("b", p.b).Pon("gr", p.gr);
        f.Pon("sdmi", p.sdmi).Pon("sdma", p.sdma);
        ace.Agrega(f);
    }
}

inline void AgregaBulones(shared::TablaTrabajo& bul, const std::vector<double>& diametros)
{
    for (double d : diametros) {
        shared::Fila f(bul.Esquema());
        f.Pon("nomb", "M" + std::to_string(static_cast<int>(d * 10 + 0.5))).Pon("diam", d);
        bul.Agrega(f);
    }
}

class ProyectoAcero : public zmtest::Proyecto {
protected:
    void TearDown() override
    {
        testsupport::CierraProyecto(*dm);
        zmtest::Proyecto::TearDown();
    }

    platform::TDataSet& dima() { return dm->Tabla(zmx::TablaZmx::DIMA).DataSet(); }
    double num(const char* campo) { return dima().FieldByName(campo).AsFloat(); }
    int ent(const char* campo) { return static_cast<int>(dima().FieldByName(campo).AsInteger()); }
    bool log(const char* campo) { return dima().FieldByName(campo).AsBoolean(); }

    void Abre(const std::vector<Perfil>& perfiles)
    {
        testsupport::AbreProyecto(*dm);
        AgregaPerfiles(dm->Tabla(zmx::TablaZmx::ACE), perfiles);
        AgregaBulones(dm->Tabla(zmx::TablaZmx::BUL), kBulones);
    }
};

// The two-bar truss of the data tests (bars of 2.5 m, -10 t in hypothesis 1 with factor 1.5, +5 t
// in hypothesis 2 with factor 1.2; bar 2 with the intermediate radius and a weak-axis length of
// 5 m), designed by norm 1 with end code 22, one bolted face and one shear plane, tau 10000 t/m2,
// project bolts 1.2 to 2.6 cm with 0.2 cm clearance; its one section is to be chosen in type 1.
class DosBarrasAcero : public ProyectoAcero {
protected:
    void Prepara()
    {
        Abre(kAngulos);
        DosBarras();
        zmx::TKantra& m = modelo();
        m.Secciones.Grupo[1] = 1;
        m.Secciones.Codigo[1] = 0;
        shared::TParAcero& a = m.ParAcero;
        a.NORM = 1;
        a.VEXT = 22;
        a.UTIP = 1;
        a.CARB = 1;
        a.SECC = 1;
        a.TAUB = 10000;
        a.DMI = 0.012;
        a.DMA = 0.026;
        a.HOLG = 0.002;
        dm->CopiaModelo();
        Calcula();
        ASSERT_EQ(dm->ArmaDimA(), 2);
    }
};

// The tower of the examples, its text checked as the editor checks it: the legs and diagonals
// (section 1) to be chosen among the angles of type 1 of this catalogue (not those of the example's
// type 4), the head ring (section 2) given as tube 2-2; norm 1 with end code 12, bolts as in the
// two-bar truss (lines added after the example's own), steel factors 1.5, 1.5 and 1.2.
class TorreAcero : public ProyectoAcero {
protected:
    static std::vector<std::string> Texto()
    {
        const shared::TextoLineas ejemplo(testsupport::readFile(std::string(KTX_SOURCE_DIR) + "/examples/TORRE.ZMX"));
        std::vector<std::string> lineas;
        for (std::size_t i = 0; i < ejemplo.NumLineas(); ++i) {
            const std::string l = ejemplo.Linea(i);
            if (l.rfind("   1     4      0       12.5", 0) == 0) {
                lineas.push_back("   1     1    0    12.5");
                lineas.push_back("   2     2    2");
            } else {
                lineas.push_back(l);
            }
            if (l == "   1      13            1" && lineas.size() > 1 && lineas[lineas.size() - 2] == "*  Barra  (Barra_Hasta) Nro_de_Secci\xF3n")
                lineas.push_back("   5      8             2");
        }
        for (const char* l : {"Dimensionamiento", "   1    12", "Uniones", "   1    10000    0.012    0.026    0.002    1    1",
                 "Hipotesis.D", "   1.5    1.5    1.2"})
            lineas.push_back(l);
        return lineas;
    }

    void Prepara()
    {
        Abre(kCatalogo);
        zmx::Corrector corrector(modelo(), [this] { dm->CopiaModelo(); }, zmx::CapacidadZmx());
        shared::Ocupado ocupado;
        shared::InformeMemoria informe;
        const std::optional<int> estado = corrector.Corregir(ocupado, shared::TextoLineas(Texto()), informe);
        ASSERT_TRUE(estado.has_value());
        shared::EstadoProyecto = *estado;
        ASSERT_EQ(shared::EstadoProyecto, shared::EstadoVerificado) << Informe(informe);
        ASSERT_EQ(modelo().Secciones.Num, 2);
        ASSERT_EQ(modelo().BarraSec[modelo().BuscaBarra(6)], 2);
        Calcula();
        ASSERT_EQ(dm->ArmaDimA(), 13);
    }

    static std::string Informe(const shared::InformeMemoria& informe)
    {
        std::string t;
        for (const auto& m : informe.mensajes)
            t += m.texto + "\n";
        return t;
    }
};

} // namespace aceroprueba
