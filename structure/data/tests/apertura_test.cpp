// Opening a calculated project and closing it again: what reaches the disk. A project closed
// without a change since it was opened leaves its archive as it found it; one changed is packed
// again. And the work of an opening grows with the project's tables, not with their records: the
// reads it asks of the system and the steps it takes on files are counted for a small frame and
// for one with many times its records.

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "testdata/support/files.h"
#include "testdata/support/proyectos_generados.h"
#include "testdata/support/sesion_ktx.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

using Sesion = sesion::Sesion<sesion::Ktx>;

// What tells one file on disk from another put in its place: inode, time and bytes.
struct Huella {
    ino_t inodo = 0;
    long long segundos = 0;
    long nanosegundos = 0;
    std::string bytes;
    bool operator==(const Huella&) const = default;
};

Huella HuellaDe(const fs::path& archivo)
{
    struct stat st {};
    EXPECT_EQ(::stat(archivo.c_str(), &st), 0) << archivo;
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, testsupport::readFile(archivo)};
}

// The tables left loose in the project folder.
int TablasSueltas(const fs::path& carpeta)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(carpeta))
        if (e.path().extension() == ".DBF")
            ++n;
    return n;
}

class Apertura : public ::testing::Test {
protected:
    void SetUp() override { shared::DirPrograma = programa_.str() + "/"; }

    // The frame calculated and its project closed: its archive packed.
    fs::path Calcula(const std::string& texto) { return Calcula(texto, carpeta_.str()); }
    static fs::path Calcula(const std::string& texto, const std::string& carpeta)
    {
        Sesion s(carpeta, "MARCO", texto);
        s.AbreProyecto();
        s.F11();
        s.Reposa();
        s.CierraProyecto();
        return platform::systemPath(s.Datos().ArchivoCalculo());
    }

    // The project opened, calculated from its archive, and closed with nothing changed.
    void AbreYCierra()
    {
        Sesion s(carpeta_.str(), "MARCO", std::string());
        s.AbreProyecto();
        EXPECT_GE(shared::EstadoProyecto, shared::EstadoCalculado);
        s.CierraProyecto();
    }

    testsupport::TempDir carpeta_, programa_;
    sesion::Motor motor_;
};

TEST_F(Apertura, ClosingAProjectUnchangedSinceItWasOpenedLeavesItsArchiveAsItWas)
{
    const fs::path archivo = Calcula(generados::TextoPortico(3, 2));
    const Huella antes = HuellaDe(archivo);
    for (int vez = 0; vez < 2; ++vez) {
        AbreYCierra();
        EXPECT_TRUE(HuellaDe(archivo) == antes) << "the archive was written again";
        EXPECT_EQ(TablasSueltas(carpeta_.path()), 0);
    }
}

TEST_F(Apertura, ClosingAProjectChangedSinceItWasOpenedPacksItsArchiveAgain)
{
    const fs::path archivo = Calcula(generados::TextoPortico(3, 2));
    const Huella antes = HuellaDe(archivo);
    // Calculated again from another text: the results change.
    Calcula(generados::TextoPortico(3, 3));
    const Huella despues = HuellaDe(archivo);
    EXPECT_NE(despues.inodo, antes.inodo);
    EXPECT_NE(despues.bytes, antes.bytes);
    // Opened and closed again unchanged: the new archive stays.
    AbreYCierra();
    EXPECT_TRUE(HuellaDe(archivo) == despues);
}

TEST_F(Apertura, ClosingAfterTheSameCalculationAgainPacksItsArchiveAgain)
{
    // The tables were written again, even with the same values: the archive is packed as before.
    const std::string texto = generados::TextoPortico(3, 2);
    const fs::path archivo = Calcula(texto);
    const Huella antes = HuellaDe(archivo);
    Calcula(texto);
    EXPECT_NE(HuellaDe(archivo).inodo, antes.inodo);
}

// The read calls this process has made so far, as the system counts them.
long LecturasDelProceso()
{
    std::ifstream io("/proc/self/io");
    std::string clave;
    long valor = 0;
    while (io >> clave >> valor)
        if (clave == "syscr:")
            return valor;
    return -1;
}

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
    const long antes = LecturasDelProceso();
    {
        platform::ScopedFileFaults cuenta(pasos);
        s.AbreProyecto();
    }
    coste.lecturas = LecturasDelProceso() - antes;
    coste.pasos = pasos.pasos;
    EXPECT_GE(shared::EstadoProyecto, shared::EstadoCalculado);
    for (const auto& e : fs::directory_iterator(carpeta))
        if (e.path().extension() == ".DBF")
            coste.registros += RegistrosDe(e.path());
    s.CierraProyecto();
    return coste;
}

TEST_F(Apertura, AnOpeningReadsAndWritesPerTableNotPerRecord)
{
    if (LecturasDelProceso() < 0)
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
