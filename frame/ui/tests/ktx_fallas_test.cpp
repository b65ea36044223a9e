#include "desktop/tests/programa_fixture.h"

#include "platform/core/file_io.h"

#include <QAction>
#include <QPlainTextEdit>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

// Ordinary faults of the disk while the program runs: each is told in Spanish, saying what to do,
// nothing on the disk is left cut, and the program goes on.
namespace {

using prueba::LeeArchivo;
using prueba::ProgramaPrueba;

constexpr unsigned kEscrituras = static_cast<unsigned>(platform::FileStep::Write);

// The files of the project folder that are temporary files of the project text.
int TemporalesDelTexto(const std::filesystem::path& carpeta)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(carpeta))
        n += platform::IsTemporaryFor(e.path().filename().string(), "PORTICO.KTX") ? 1 : 0;
    return n;
}

// Closing the editor saves the text. On a full disk the text on disk stays whole (its hypotheses
// too), the user reads why and what to do, and the editor stays open with the text.
TEST_F(ProgramaPrueba, SavingTheTextOnAFullDiskKeepsTheOldTextWhole)
{
    Muestra();
    const std::string viejo = LeeArchivo(proyectos / "PORTICO.KTX");
    ASSERT_NE(viejo.find("Hipotesis"), std::string::npos);
    Edt().RTexto->appendPlainText(QStringLiteral("* agregado"));
    platform::FaultPlan disco;
    disco.OnlyFilesContaining("PORTICO.KTX");
    disco.FailFrom(1, ENOSPC, kEscrituras);
    {
        platform::ScopedFileFaults fallas(disco);
        Principal().EEdt->trigger();
    }
    EXPECT_TRUE(disco.Struck());
    EXPECT_EQ(LeeArchivo(proyectos / "PORTICO.KTX"), viejo);
    EXPECT_EQ(TemporalesDelTexto(proyectos), 0);
    EXPECT_EQ(Ultimo(), "No se pudo grabar el texto del proyecto en " + (proyectos / "PORTICO.KTX").string() +
                            ": el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo.");
    ASSERT_NE(shared::FEdt, nullptr);
    EXPECT_TRUE(Edt().RTexto->toPlainText().endsWith(QStringLiteral("* agregado")));
    EXPECT_FALSE(shared::CodigoDetencion());

    // With space again the same close saves the whole text.
    Principal().EEdt->trigger();
    EXPECT_EQ(shared::FEdt, nullptr);
    EXPECT_NE(LeeArchivo(proyectos / "PORTICO.KTX").find("Hipotesis"), std::string::npos);
    EXPECT_NE(LeeArchivo(proyectos / "PORTICO.KTX").find("\r\n* agregado\r\n"), std::string::npos);
}

// The program killed at any step of saving the text: what is on the disk is the old text or the
// new one, whole.
TEST_F(ProgramaPrueba, KilledWhileSavingTheTextLeavesTheOldOrTheNewText)
{
    Muestra();
    const std::string viejo = LeeArchivo(proyectos / "PORTICO.KTX");
    Edt().RTexto->appendPlainText(QStringLiteral("* agregado"));
    platform::FaultPlan cuenta;
    cuenta.OnlyFilesContaining("PORTICO.KTX");
    {
        platform::ScopedFileFaults fallas(cuenta);
        Edt().GuardaTexto(shared::ArchivoTextoProyecto());
    }
    const std::string nuevo = LeeArchivo(proyectos / "PORTICO.KTX");
    ASSERT_NE(nuevo, viejo);
    ASSERT_GE(cuenta.Steps(), 4);
    for (int paso = 1; paso <= cuenta.Steps(); ++paso) {
        std::ofstream(proyectos / "PORTICO.KTX", std::ios::binary | std::ios::trunc) << viejo;
        platform::FaultPlan corte;
        corte.OnlyFilesContaining("PORTICO.KTX");
        corte.CrashAt(paso);
        {
            platform::ScopedFileFaults fallas(corte);
            EXPECT_THROW(Edt().GuardaTexto(shared::ArchivoTextoProyecto()), std::runtime_error) << paso;
        }
        const std::string queda = LeeArchivo(proyectos / "PORTICO.KTX");
        EXPECT_TRUE(queda == viejo || queda == nuevo) << "paso " << paso;
    }
}

TEST_F(ProgramaPrueba, CalculatingOnAFullDiskIsToldAndLeavesNoCalculation)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaConDiscoLleno());
}

TEST_F(ProgramaPrueba, ResultsTheDiskCannotPutInPlaceAreToldWithTheViewsOpen)
{
    Muestra();
    ASSERT_NO_FATAL_FAILURE(CalculaSinGuardarConLasVistasAbiertas());
}

TEST_F(ProgramaPrueba, AFullDiskFromAnyStepOfOpeningACalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(true, true));
}

TEST_F(ProgramaPrueba, AFullDiskAtAnyOneStepOfOpeningACalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(true, false));
}

TEST_F(ProgramaPrueba, AFullDiskFromAnyStepOfOpeningAnUncalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(false, true));
}

TEST_F(ProgramaPrueba, AFullDiskAtAnyOneStepOfOpeningAnUncalculatedProjectIsToldInSpanishAndTheProgramGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(AbreConDiscoLleno(false, false));
}

TEST_F(ProgramaPrueba, AViewAskedForAfterAFailedOpeningOpensTheProjectOnceThereIsSpace)
{
    ASSERT_NO_FATAL_FAILURE(VistaTrasAperturaFallida());
}

TEST_F(ProgramaPrueba, ClosingWithATextTheDiskRefusesAsksWhetherToLeaveWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(SaleSinPoderGrabarElTexto());
}

} // namespace
