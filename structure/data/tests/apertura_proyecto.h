#pragma once

// Opening a calculated project and closing it again: what reaches the disk, the same for every
// program. A project closed without a change since it was opened leaves its archive as it found
// it; one changed is packed again. Each program instantiates the suite with a case that gives its
// session program (`Programa`) and two texts of different results (`Texto(0)`, `Texto(1)`).

#include "platform/core/file_io.h"
#include "platform/core/file_paths.h"
#include "testdata/support/files.h"
#include "testdata/support/sesion_f11.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace apertura {

// What tells one file on disk from another put in its place: inode, time and bytes.
struct Huella {
    ino_t inodo = 0;
    long long segundos = 0;
    long nanosegundos = 0;
    std::string bytes;
    bool operator==(const Huella&) const = default;
};

inline Huella HuellaDe(const std::filesystem::path& archivo)
{
    struct stat st {};
    EXPECT_EQ(::stat(archivo.c_str(), &st), 0) << archivo;
    return {st.st_ino, static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec, testsupport::readFile(archivo)};
}

// The tables left loose in the project folder.
inline int TablasSueltas(const std::filesystem::path& carpeta)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        if (e.path().extension() == ".DBF")
            ++n;
    return n;
}

template <class Caso> class Cierre : public ::testing::Test {
protected:
    using Sesion = sesion::Sesion<typename Caso::Programa>;

    void SetUp() override { shared::DirPrograma = programa_.str() + "/"; }

    // The project calculated and closed: its archive packed.
    std::filesystem::path Calcula(const std::string& texto) { return Calcula(texto, carpeta_.str()); }
    static std::filesystem::path Calcula(const std::string& texto, const std::string& carpeta)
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

TYPED_TEST_SUITE_P(Cierre);

TYPED_TEST_P(Cierre, ClosingAProjectUnchangedSinceItWasOpenedLeavesItsArchiveAsItWas)
{
    const std::filesystem::path archivo = this->Calcula(TypeParam::Texto(0));
    const Huella antes = HuellaDe(archivo);
    for (int vez = 0; vez < 2; ++vez) {
        this->AbreYCierra();
        EXPECT_TRUE(HuellaDe(archivo) == antes) << "the archive was written again";
        EXPECT_EQ(TablasSueltas(this->carpeta_.path()), 0);
    }
}

TYPED_TEST_P(Cierre, ClosingAProjectChangedSinceItWasOpenedPacksItsArchiveAgain)
{
    const std::filesystem::path archivo = this->Calcula(TypeParam::Texto(0));
    const Huella antes = HuellaDe(archivo);
    // Calculated again from another text: the results change.
    this->Calcula(TypeParam::Texto(1));
    const Huella despues = HuellaDe(archivo);
    EXPECT_NE(despues.inodo, antes.inodo);
    EXPECT_NE(despues.bytes, antes.bytes);
    // Opened and closed again unchanged: the new archive stays.
    this->AbreYCierra();
    EXPECT_TRUE(HuellaDe(archivo) == despues);
}

TYPED_TEST_P(Cierre, ClosingAfterTheSameCalculationAgainPacksItsArchiveAgain)
{
    // The tables were written again, even with the same values: the archive is packed as before.
    const std::filesystem::path archivo = this->Calcula(TypeParam::Texto(0));
    const Huella antes = HuellaDe(archivo);
    this->Calcula(TypeParam::Texto(0));
    EXPECT_NE(HuellaDe(archivo).inodo, antes.inodo);
}

TYPED_TEST_P(Cierre, AnOpeningTheDiskRefusesAtAnyStepIsToldInSpanishAndLosesNoResults)
{
    const std::filesystem::path archivo = this->Calcula(TypeParam::Texto(0));
    const std::string bytes = HuellaDe(archivo).bytes;
    int fallidos = 0;
    for (int paso = 1;; ++paso) {
        platform::FaultPlan plan;
        plan.FailAt(paso, ENOSPC);
        std::vector<std::string>& mensajes = this->motor_.mensajes.textos;
        mensajes.clear();
        int estado = 0;
        {
            typename TestFixture::Sesion s(this->carpeta_.str(), "MARCO", std::string());
            try {
                platform::ScopedFileFaults falla(plan);
                s.AbreProyecto();
                estado = shared::EstadoProyecto;
            } catch (const std::exception& e) {
                mensajes.push_back(e.what());
            }
            if (!plan.Struck())
                break;
            ++fallidos;
            s.CierraProyecto();
        }
        // Opened with its results, or told why not in the program's words.
        if (estado < shared::EstadoCalculado) {
            ASSERT_FALSE(mensajes.empty()) << "step " << paso;
            for (const std::string& m : mensajes)
                EXPECT_TRUE(m.rfind("No se pudo ", 0) == 0 || m.rfind("No hay lugar en el disco ", 0) == 0)
                    << "step " << paso << ": " << m;
        }
        // The archive is as the calculation left it, and the next opening has its results.
        ASSERT_EQ(HuellaDe(archivo).bytes, bytes) << "step " << paso << " estado " << estado << " msgs: " << ::testing::PrintToString(mensajes);
        this->AbreYCierra();
    }
    EXPECT_GT(fallidos, 10);
}

// A rename of the opening that finds no folder, at any rename it makes: the failure is the
// program's, not the archive's. The user is told in Spanish that it could not be unpacked, never
// that it is damaged, and it stays as it was. A project that opened uncalculated so is calculated
// again and closed: the archive goes aside whole, under a name of its own the user is told, before
// the new one takes its place, and the next opening has the new results.
TYPED_TEST_P(Cierre, ARenameThatFindsNoFolderLeavesTheArchiveWholeAndNeverCallsItDamaged)
{
    namespace fs = std::filesystem;
    const fs::path archivo = this->Calcula(TypeParam::Texto(0));
    const std::string bytes = HuellaDe(archivo).bytes;
    const fs::path aparte = archivo.string() + ".anterior";
    std::vector<std::string>& mensajes = this->motor_.mensajes.textos;
    int desempaquesFallidos = 0;
    for (int paso = 1;; ++paso) {
        SCOPED_TRACE("rename " + std::to_string(paso));
        platform::FaultPlan plan;
        plan.FailAt(paso, ENOENT, static_cast<unsigned>(platform::FileStep::Rename));
        mensajes.clear();
        bool desempacado = true;
        {
            typename TestFixture::Sesion s(this->carpeta_.str(), "MARCO", TypeParam::Texto(0));
            try {
                platform::ScopedFileFaults falla(plan);
                s.AbreProyecto();
            } catch (const std::exception& e) {
                mensajes.push_back(e.what());
            }
            if (!plan.Struck())
                break;
            for (const std::string& m : mensajes) {
                EXPECT_EQ(m.find("da\xF1" "ado"), std::string::npos) << m;
                EXPECT_EQ(m.rfind("No se pudo ", 0), 0u) << m;
                desempacado = desempacado && m.rfind("No se pudo desempaquetar ", 0) != 0;
            }
            ASSERT_EQ(HuellaDe(archivo).bytes, bytes);
            if (!desempacado) {
                ++desempaquesFallidos;
                EXPECT_LT(shared::EstadoProyecto, shared::EstadoCalculado);
                mensajes.clear();
                s.F11();
                s.Reposa();
            }
            s.CierraProyecto();
        }
        if (!desempacado) {
            ASSERT_TRUE(fs::exists(aparte));
            EXPECT_EQ(HuellaDe(aparte).bytes, bytes);
            EXPECT_EQ(mensajes, std::vector<std::string>{"El archivo de c\xE1lculo " + platform::fromNativePath(archivo.string())
                + ", que no se pudo desempaquetar al abrir el proyecto, se conserva como "
                + platform::fromNativePath(aparte.string()) + "; el c\xE1lculo de ahora queda en "
                + platform::fromNativePath(archivo.string()) + "."});
            this->AbreYCierra();
            fs::remove(aparte);
            testsupport::writeFile(archivo, bytes);
        }
        EXPECT_FALSE(fs::exists(aparte));
        EXPECT_EQ(HuellaDe(archivo).bytes, bytes);
    }
    EXPECT_GT(desempaquesFallidos, 5);
}

REGISTER_TYPED_TEST_SUITE_P(Cierre, ClosingAProjectUnchangedSinceItWasOpenedLeavesItsArchiveAsItWas,
    ClosingAProjectChangedSinceItWasOpenedPacksItsArchiveAgain, ClosingAfterTheSameCalculationAgainPacksItsArchiveAgain,
    AnOpeningTheDiskRefusesAtAnyStepIsToldInSpanishAndLosesNoResults,
    ARenameThatFindsNoFolderLeavesTheArchiveWholeAndNeverCallsItDamaged);

} // namespace apertura
