// Opening a calculated project: the plane frame's case of what reaches the disk when the project is
// closed again, and the work of an opening, which grows with the project's tables, not with their
// records: the reads it asks of the system and the steps it takes on files are counted for a small
// frame and for one with many times its records.

#include "platform/core/file_io.h"
#include "structure/data/tests/apertura_proyecto.h"
#include "testdata/support/process_reads.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_ktx.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace {

struct CierreKtx {
    using Programa = sesion::Ktx;
    static std::string Texto(int variante) { return generados::TextoPortico(3, 2 + variante); }
};

} // namespace

namespace apertura {

INSTANTIATE_TYPED_TEST_SUITE_P(Ktx, Cierre, CierreKtx);

} // namespace apertura

namespace {

namespace fs = std::filesystem;

using Sesion = sesion::Sesion<sesion::Ktx>;

// Counts every step taken on files, of every kind, and fails none.
class CuentaPasos : public platform::FileFaults {
public:
    int Before(platform::FileStep paso, std::string_view) override
    {
        ++pasos[static_cast<unsigned>(paso)];
        return 0;
    }
    std::map<unsigned, int> pasos;
};

// The record count a table's header gives.
int RegistrosDe(const fs::path& tabla)
{
    const std::string bytes = testsupport::readFile(tabla);
    if (bytes.size() < 8)
        return 0;
    int n = 0;
    for (int i = 7; i >= 4; --i)
        n = n * 256 + static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return n;
}

struct CosteApertura {
    long lecturas = 0;
    std::map<unsigned, int> pasos;
    int registros = 0;
};

CosteApertura MideApertura(const std::string& carpeta)
{
    CosteApertura coste;
    Sesion s(carpeta, "MARCO", std::string());
    CuentaPasos pasos;
    const long antes = testsupport::ReadCallsOfThisProcess();
    {
        platform::ScopedFileFaults cuenta(pasos);
        s.AbreProyecto();
    }
    coste.lecturas = testsupport::ReadCallsOfThisProcess() - antes;
    coste.pasos = pasos.pasos;
    EXPECT_GE(shared::EstadoProyecto, shared::EstadoCalculado);
    for (const auto& e : fs::directory_iterator(carpeta))
        if (e.path().extension() == ".DBF")
            coste.registros += RegistrosDe(e.path());
    s.CierraProyecto();
    return coste;
}

using Apertura = apertura::Cierre<CierreKtx>;

TEST_F(Apertura, AnOpeningReadsAndWritesPerTableNotPerRecord)
{
    if (testsupport::ReadCallsOfThisProcess() < 0)
        GTEST_SKIP() << "the system does not count this process's reads";
    testsupport::TempDir otra;
    Calcula(generados::TextoPortico(2, 1));
    const CosteApertura pequeno = MideApertura(carpeta_.str());
    Calcula(generados::TextoPortico(8, 8), otra.str());
    const CosteApertura grande = MideApertura(otra.str());
    // The same tables, each taken whole, a block of records at a time: the larger frame's many more
    // records add a few reads of a megabyte and of its larger archive, no read of their own.
    const int masRegistros = grande.registros - pequeno.registros;
    ASSERT_GT(masRegistros, 5000);
    EXPECT_LT(grande.lecturas - pequeno.lecturas, masRegistros / 10)
        << "small " << pequeno.lecturas << " reads for " << pequeno.registros << " records, large "
        << grande.lecturas << " for " << grande.registros;
    EXPECT_EQ(grande.pasos, pequeno.pasos);
}

} // namespace
