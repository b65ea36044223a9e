// F11 writes the truss's bars once: the check leaves them to the results, which write them with
// their forces. However the run ends without results (a text with errors, a mechanism, a result
// table the disk refuses), the bar table is then the very file a check alone writes of that text.

#include "platform/core/file_io.h"
#include "structure/data/tests/caidas.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_zmx.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Sesion = sesion::Sesion<sesion::Zmx>;

const char* const kNombre = "BOVEDA";

// Every record of the bar table, as the table gives it back.
std::vector<std::string> Barras(Sesion& s)
{
    std::vector<std::string> filas;
    s.Datos().Tabla(zmx::TablaZmx::BAR).Recorre([&](const shared::Fila& f) { filas.push_back(caidas::TextoFila(f)); });
    return filas;
}

std::string Calculable() { return generados::TextoBoveda(6, 9); }

// The vault held by the first and last nodes of its first arch only: its other arches swing free.
std::string Mecanismo()
{
    std::string t = Calculable();
    const std::size_t desde = t.find("Restricciones\r\n") + 15;
    const std::size_t hasta = t.find("\r\nMateriales");
    return t.replace(desde, hasta - desde, "   1   1   1   1\r\n   6   1   1   1\r\n");
}

// A bar whose end is no node of the text.
std::string ConError()
{
    std::string t = Calculable();
    return t.insert(t.find("Barras\r\n") + 8, "   99   1   777\r\n");
}

// The renumbering's random start comes from the clock: fixed, the results are always the same.
void FijaReloj(Sesion& s) { s.Calculo().Reloj = [] { return 12345u; }; }

// The bar table a check alone writes of `texto`, in a project of its own.
std::vector<std::string> BarrasDeUnaCorreccion(const std::string& texto)
{
    testsupport::TempDir carpeta;
    Sesion s(carpeta.str(), kNombre, texto);
    FijaReloj(s);
    s.AbreProyecto();
    s.Corrige();
    std::vector<std::string> barras = Barras(s);
    s.CierraProyecto();
    return barras;
}

struct SinResultados {
    const char* caso;
    std::string texto;
    // The bar table's first write refused for want of room: the results are not stored whole.
    bool barrasSinLugar;
};

TEST(BarrasF11Zmx, ARunWithoutResultsLeavesTheBarsACheckAloneWrites)
{
    testsupport::TempDir programa;
    shared::DirPrograma = programa.str() + "/";
    sesion::Motor motor;
    const SinResultados casos[] = {
        {"texto con errores", ConError(), false},
        {"mecanismo", Mecanismo(), false},
        {"barras sin lugar en el disco", Calculable(), true},
    };
    for (const SinResultados& c : casos) {
        SCOPED_TRACE(c.caso);
        const std::vector<std::string> esperadas = BarrasDeUnaCorreccion(c.texto);
        // A project calculated before: its bars hold the forces of another text.
        testsupport::TempDir carpeta;
        Sesion s(carpeta.str(), kNombre, generados::TextoBoveda(5, 7));
        FijaReloj(s);
        s.AbreProyecto();
        s.F11();
        ASSERT_NE(Barras(s), esperadas);
        s.CambiaTexto(c.texto);
        platform::FaultPlan disco;
        disco.OnlyFilesContaining("_BAR.DBF");
        if (c.barrasSinLugar)
            disco.FailAt(1, ENOSPC, static_cast<unsigned>(platform::FileStep::Write));
        {
            platform::ScopedFileFaults fallos(disco);
            EXPECT_ANY_THROW(s.F11());
            s.Reposa();
        }
        EXPECT_EQ(disco.Struck(), c.barrasSinLugar);
        EXPECT_LT(shared::EstadoProyecto, shared::EstadoCalculado);
        EXPECT_EQ(Barras(s), esperadas);
        s.CierraProyecto();
    }
}

// Counts the bar table's replacements: every emptying of it puts a new file in its place.
class ReemplazosDeBarras : public platform::FileFaults {
public:
    int Before(platform::FileStep paso, std::string_view destino) override
    {
        if (paso == platform::FileStep::Rename && destino.ends_with("_BAR.DBF"))
            ++cuenta;
        return 0;
    }
    int cuenta = 0;
};

TEST(BarrasF11Zmx, F11ReplacesTheBarTableOnceAndACheckAloneStillWritesTheBars)
{
    testsupport::TempDir programa, carpeta;
    shared::DirPrograma = programa.str() + "/";
    sesion::Motor motor;
    Sesion s(carpeta.str(), kNombre, Calculable());
    FijaReloj(s);
    s.AbreProyecto();
    ReemplazosDeBarras reemplazos;
    {
        platform::ScopedFileFaults cuenta(reemplazos);
        s.F11();
    }
    EXPECT_EQ(reemplazos.cuenta, 1);
    const std::vector<std::string> calculadas = Barras(s);
    {
        platform::ScopedFileFaults cuenta(reemplazos);
        s.Corrige();
    }
    EXPECT_EQ(reemplazos.cuenta, 2);
    // The check wrote every bar, without its forces.
    const std::vector<std::string> corregidas = Barras(s);
    s.CierraProyecto();
    EXPECT_EQ(corregidas, BarrasDeUnaCorreccion(Calculable()));
    EXPECT_EQ(corregidas.size(), calculadas.size());
    EXPECT_NE(corregidas, calculadas);
}

} // namespace
