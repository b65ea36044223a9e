// The bar table a calculation leaves: every record as the check's copy wrote it, the forces of its
// bar written over it. The oracle reads the table back after the copy and writes the forces over
// each record it finds, as the table's own content says.

#include "platform/core/file_io.h"
#include "structure/lang/informe.h"
#include "structure/lang/lineas.h"
#include "testdata/support/estado_proyecto.h"
#include "testdata/support/proyectos_generados.h"
#include "truss/core/zmx_corrector.h"
#include "truss/data/tests/zmx_proyecto.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using zmx::TablaZmx;

// The values of records as their table gives them back once written: each number rounded as its
// field stores it.
std::vector<std::vector<shared::Valor>> Guardados(const std::vector<shared::Fila>& filas, const shared::EsquemaTabla& e)
{
    std::vector<std::vector<shared::Valor>> v;
    for (const shared::Fila& f : filas) {
        v.emplace_back();
        for (std::size_t i = 0; i < f.Tamano(); ++i) {
            shared::Valor valor = f.En(i);
            if (const double* x = std::get_if<double>(&valor))
                valor = shared::ValorGuardado(*x, e.campos.at(i));
            v.back().push_back(valor);
        }
    }
    return v;
}

class ResultadosBarras : public zmtest::Proyecto {};

TEST_F(ResultadosBarras, EveryBarRecordIsTheCopiedOneWithTheForcesOfItsBar)
{
    testsupport::AbreProyecto(*dm);
    const std::string archivo = (carpeta.path() / "BOVEDA.ZMX").string();
    ASSERT_EQ(platform::ReplaceFile(archivo, generados::TextoBoveda(5, 7)), 0);
    zmx::Corrector corrector(modelo(), [&] { dm->CopiaModelo(); }, zmx::CapacidadZmx());
    shared::Ocupado ocupado;
    shared::InformeMemoria informe;
    ASSERT_EQ(corrector.Corregir(ocupado, shared::LeeTextoProyecto(archivo), informe), shared::EstadoVerificado);
    const std::vector<shared::Fila> copiadas = datatest::Filas(dm->Tabla(TablaZmx::BAR));
    ASSERT_GT(copiadas.size(), 20u);
    Calcula();
    std::vector<shared::Fila> esperadas;
    for (const shared::Fila& f : copiadas)
        esperadas.push_back(zmx::ConEsfuerzos(modelo(), f));
    const shared::EsquemaTabla& esquema = dm->Tabla(TablaZmx::BAR).Esquema();
    const auto escritas = Guardados(datatest::Filas(dm->Tabla(TablaZmx::BAR)), esquema);
    ASSERT_EQ(escritas.size(), esperadas.size());
    for (std::size_t k = 0; k < escritas.size(); ++k)
        ASSERT_EQ(escritas[k], Guardados({esperadas[k]}, esquema)[0]) << "record " << k + 1;
    // The forces are there: the oracle did not just give back the copied records.
    EXPECT_NE(escritas, Guardados(copiadas, esquema));
    testsupport::CierraProyecto(*dm);
}

} // namespace
