#include "platform/core/file_lock.h"

#include "platform/core/file_io.h"
#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::LockFile;
using platform::PrivateFolder;
using testsupport::TempDir;

// Who holds a lock is read from its file while it is held, whatever an earlier holder left there,
// and the file goes with the lock.
TEST(LockFile, TheFileTellsWhoHoldsTheLock)
{
    TempDir dir;
    const std::string lck = dir.file("PORTICO.LCK");
    testsupport::writeFile(lck, "GVX\n/una/ruta/mucho/mas/larga/que/la/nueva/PORTICO.GVX\n");
    LockFile primero;
    ASSERT_EQ(primero.Take(lck, "KTX\n/obras/PORTICO.KTX\n"), 0);
    EXPECT_EQ(LockFile::Holder(lck), "KTX\n/obras/PORTICO.KTX\n");
    LockFile segundo;
    EXPECT_EQ(segundo.Take(lck, "GVX\n/obras/PORTICO.GVX\n"), EWOULDBLOCK);
    EXPECT_EQ(LockFile::Holder(lck), "KTX\n/obras/PORTICO.KTX\n");
    primero.Release();
    EXPECT_FALSE(fs::exists(lck));
    EXPECT_EQ(LockFile::Holder(lck), "");
    ASSERT_EQ(segundo.Take(lck, "GVX\n/obras/PORTICO.GVX\n"), 0);
    EXPECT_EQ(LockFile::Holder(lck), "GVX\n/obras/PORTICO.GVX\n");
}

// A disk that refuses the holder's text still gives the lock: the file then tells nothing of it.
TEST(LockFile, AHolderTextTheDiskRefusesLeavesTheLockTakenAndTheFileEmpty)
{
    TempDir dir;
    const std::string lck = dir.file("PORTICO.LCK");
    testsupport::writeFile(lck, "texto de otro");
    for (auto paso : {platform::FileStep::Truncate, platform::FileStep::Write}) {
        platform::FaultPlan plan;
        plan.FailFrom(1, ENOSPC, static_cast<unsigned>(paso));
        platform::ScopedFileFaults fallas(plan);
        LockFile bloqueo;
        EXPECT_EQ(bloqueo.Take(lck, "KTX\n/obras/PORTICO.KTX\n"), 0);
        EXPECT_TRUE(plan.Struck());
        EXPECT_TRUE(bloqueo.Held());
        const std::string escrito = LockFile::Holder(lck);
        EXPECT_TRUE(escrito.empty() || escrito == "texto de otro") << escrito;
        testsupport::writeFile(lck, "texto de otro");
    }
}

// A private folder made by a process that ends without removing it, as a killed one does; its path.
std::string CarpetaDeUnProcesoMuerto(const std::string& prefijo)
{
    int tuberia[2];
    if (::pipe(tuberia) != 0)
        return "";
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tuberia[0]);
        PrivateFolder carpeta;
        if (carpeta.Create(prefijo) == 0) {
            testsupport::writeFile(carpeta.Path() + "/PORTICO_NOD.DBF", "tabla");
            const std::string ruta = carpeta.Path();
            [[maybe_unused]] const auto escrito = ::write(tuberia[1], ruta.data(), ruta.size());
        }
        ::_exit(0);
    }
    ::close(tuberia[1]);
    std::string ruta;
    char bloque[256];
    for (ssize_t n; (n = ::read(tuberia[0], bloque, sizeof bloque)) > 0;)
        ruta.append(bloque, static_cast<std::size_t>(n));
    ::close(tuberia[0]);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    return ruta;
}

// A folder a killed process left is removed by the next one to look; a folder still held, and
// everything that only looks like one of ours, is not.
TEST(PrivateFolder, OnlyTheFoldersOfEndedProcessesAreRemoved)
{
    testsupport::SystemTempDir temporal;
    const std::string prefijo = "prueba-lectura-";
    PrivateFolder viva;
    ASSERT_EQ(viva.Create(prefijo), 0);
    const fs::path propia = viva.Path();
    EXPECT_EQ(propia.parent_path(), temporal.path());
    EXPECT_EQ(propia.filename().string().size(), prefijo.size() + 6);
    testsupport::writeFile((propia / "PORTICO_NOD.DBF").string(), "tabla");

    const fs::path abandonada = CarpetaDeUnProcesoMuerto(prefijo);
    ASSERT_FALSE(abandonada.empty());
    ASSERT_TRUE(fs::exists(abandonada / "PORTICO_NOD.DBF"));

    // What is not ours: a link to a folder, a file, other names, and the folder a link points to.
    const fs::path destino = temporal.path() / "destino";
    fs::create_directory(destino);
    testsupport::writeFile((destino / "OBRA.KTX").string(), "texto");
    fs::create_directory_symlink(destino, temporal.path() / (prefijo + "enlace"));
    testsupport::writeFile((temporal.path() / (prefijo + "archiv")).string(), "x");
    fs::create_directory(temporal.path() / (prefijo + "demasiado"));
    fs::create_directory(temporal.path() / "otra-lectura-abcdef");
    fs::create_directory(temporal.path() / ("~" + prefijo + "abcdef"));
    std::optional<fs::path> ajena;
    if (::geteuid() == 0) {
        ajena = temporal.path() / (prefijo + "ajenaa");
        fs::create_directory(*ajena);
        ASSERT_EQ(::chown(ajena->c_str(), 65534, 65534), 0);
    }

    EXPECT_EQ(PrivateFolder::RemoveAbandoned(prefijo), 1);
    EXPECT_FALSE(fs::exists(abandonada));
    EXPECT_TRUE(fs::exists(propia / "PORTICO_NOD.DBF"));
    EXPECT_TRUE(fs::exists(destino / "OBRA.KTX"));
    EXPECT_TRUE(fs::is_symlink(temporal.path() / (prefijo + "enlace")));
    EXPECT_TRUE(fs::exists(temporal.path() / (prefijo + "archiv")));
    EXPECT_TRUE(fs::exists(temporal.path() / (prefijo + "demasiado")));
    EXPECT_TRUE(fs::exists(temporal.path() / "otra-lectura-abcdef"));
    EXPECT_TRUE(fs::exists(temporal.path() / ("~" + prefijo + "abcdef")));
    if (ajena)
        EXPECT_TRUE(fs::exists(*ajena));

    viva.Remove();
    EXPECT_FALSE(fs::exists(propia));
    EXPECT_EQ(PrivateFolder::RemoveAbandoned(prefijo), 0);
}

} // namespace
