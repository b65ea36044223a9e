/*
 * Tests the steps of an animation, the names of its AVI files and the files GrabaAvi writes.
 * Cuadros paints frames whose pixels can be predicted, and the files made from them are read back
 * in two ways: by ffprobe and ffmpeg, as an outside judge, and by AviReader for the header fields.
 * The tests that write files work in a temporary folder of their own. The outside checks need both
 * commands to be available where the tests run.
 */
#include "output/anima_avi.h"

#include "output/dibitmap.h"
#include "platform/core/avi_file.h"
#include "platform/core/file_io.h"
#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using shared::PasosAnimacion;
using platform::RGB;
using platform::TColor;

// Keeps just the factors, in playing order, so that a whole run can be compared with a list.
std::vector<int> Factores(int cuadros, int amplitud)
{
    std::vector<int> v;
    for (const auto& p : PasosAnimacion(cuadros, amplitud))
        v.push_back(p.Factor);
    return v;
}

struct CasoPasos {
    int cuadros, amplitud;
    std::vector<int> factores;
};

TEST(PasosAnimacion, FromRestToTheFullAmplitudeAndBackWithoutRepeatingTheEnds)
{
    // The run climbs in half the frames and comes back, stopping one step short of rest so that a
    // repeated run does not show the rest twice. An odd count gives one step fewer: 7 frames make
    // the same six steps as 6, with 100 / 3 rounded to 33 and 67.
    const CasoPasos casos[] = {
        {20, 100, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
        {5, 100, {0, 50, 100, 50}},
        {7, 100, {0, 33, 67, 100, 67, 33}},
        {6, 100, {0, 33, 67, 100, 67, 33}},
        {20, 0, std::vector<int>(20, 0)},
        {8, 10, {0, 2, 5, 8, 10, 8, 5, 2}}, // 2.5 and 7.5 round to even
    };
    for (const CasoPasos& c : casos)
        EXPECT_EQ(Factores(c.cuadros, c.amplitud), c.factores) << c.cuadros << " " << c.amplitud;
    EXPECT_EQ(PasosAnimacion(40, 1000).size(), 40u);
    // Step 20 of 40 is the turning point, where the factor is the amplitude itself.
    EXPECT_EQ(PasosAnimacion(40, 1000)[20].Factor, 1000);
}

TEST(PasosAnimacion, LabelsCountUpToTheRequestedNumber)
{
    std::vector<int> etiquetas;
    for (const auto& p : PasosAnimacion(7, 100))
        etiquetas.push_back(p.Etiqueta);
    // Seven frames asked for make six steps, yet the labels still end at 6, so one number, 4, is
    // left out.
    EXPECT_EQ(etiquetas, (std::vector<int>{0, 1, 2, 3, 5, 6}));
}

TEST(NombreAvi, EveryHypothesisHasItsOwnFileInTheProjectFolder)
{
    // The folder is passed with its closing separator, and the hypothesis number is written
    // without leading zeros.
    EXPECT_EQ(shared::NombreAviPorDefecto("C:\\Obras\\", "PORTICO", 3), "C:\\Obras\\PORTICO_H3.AVI");
    EXPECT_EQ(shared::NombreAviPorDefecto("/tmp/p/", "NAVE", 10), "/tmp/p/NAVE_H10.AVI");
    // CarpetaDe keeps the closing separator, so folder and name joined give the path again. Both
    // kinds of slash count, and a bare name has an empty folder.
    EXPECT_EQ(shared::CarpetaDe("C:\\Obras\\PORTICO_H3.AVI"), "C:\\Obras\\");
    EXPECT_EQ(shared::NombreDe("C:\\Obras\\PORTICO_H3.AVI"), "PORTICO_H3.AVI");
    EXPECT_EQ(shared::CarpetaDe("/tmp/p/a.AVI"), "/tmp/p/");
    EXPECT_EQ(shared::NombreDe("a.AVI"), "a.AVI");
    EXPECT_EQ(shared::CarpetaDe("a.AVI"), "");
}

TEST(NombreAvi, AChosenExtensionOfUpToThreeLettersBecomesAvi)
{
    // A dot with nothing after it counts as an extension and is completed. Names without a dot,
    // with four letters after it or with two dots stay as they were chosen, even in the case of
    // their letters.
    const std::pair<const char*, const char*> casos[] = {
        {"anim.avi", "anim.AVI"}, {"anim.bak", "anim.AVI"}, {"anim.av", "anim.AVI"}, {"anim.", "anim.AVI"},
        {"anim", "anim"},         {"anim.mpeg", "anim.mpeg"}, {"a.b.avi", "a.b.avi"},
    };
    for (const auto& [elegido, guardado] : casos)
        EXPECT_EQ(shared::NombreConExtensionAvi(elegido), guardado) << elegido;
}

// Frames of 247 x 160 pixels, frame k filled with standard colour k % 16 and a vertical bar in a
// colour near (not equal to) bright red.
std::vector<shared::Cuadro> Cuadros(int n)
{
    std::vector<shared::Cuadro> cuadros;
    for (int k = 0; k < n; ++k) {
        // The bar stands at x = k, so it moves one pixel per frame and tells the frames apart
        // beyond their fill colour.
        shared::Cuadro c{std::to_string(k), std::make_unique<platform::TBitmap>()};
        c.Imagen->SetPixelFormat(platform::TPixelFormat::pf24bit);
        c.Imagen->SetSize(247, 160);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 247; ++x)
                c.Imagen->SetPixel(x, y, x == k ? RGB(240, 20, 10) : shared::Colores16()[std::size_t(k % 16)]);
        cuadros.push_back(std::move(c));
    }
    return cuadros;
}

TEST(GrabaAvi, AMediaProberReadsTwentyFramesAtTwiceTheSpeed)
{
    testsupport::TempDir dir;
    const std::string archivo = dir.file("PORTICO_H1.AVI");
    ASSERT_TRUE(shared::GrabaAvi(Cuadros(20), archivo, 5));
    // With -count_frames ffprobe reads the stream and counts, so nb_read_frames does not rest on a
    // number in the file's header.
    const std::string probe = testsupport::runCommand(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_type,width,height,r_frame_rate,nb_read_frames -of default=noprint_wrappers=1 '"
        + archivo + "'");
    EXPECT_NE(probe.find("codec_type=video"), std::string::npos) << probe;
    EXPECT_NE(probe.find("width=247"), std::string::npos) << probe;
    EXPECT_NE(probe.find("height=160"), std::string::npos) << probe;
    // The speed passed was 5, and the file runs at twice that, 10 frames per second; below, 15
    // gives 30.
    EXPECT_NE(probe.find("r_frame_rate=10/1"), std::string::npos) << probe;
    EXPECT_NE(probe.find("nb_read_frames=20"), std::string::npos) << probe;

    // Written over the first file: finding 4 frames rather than 20 also shows that the old
    // contents were replaced.
    ASSERT_TRUE(shared::GrabaAvi(Cuadros(4), archivo, 15));
    const std::string rapido = testsupport::runCommand(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=r_frame_rate,nb_read_frames "
        "-of default=noprint_wrappers=1 '" + archivo + "'");
    EXPECT_NE(rapido.find("r_frame_rate=30/1"), std::string::npos) << rapido;
    EXPECT_NE(rapido.find("nb_read_frames=4"), std::string::npos) << rapido;
}

TEST(GrabaAvi, ADecoderShowsTheFramesInTheNearestStandardColours)
{
    testsupport::TempDir dir;
    const std::string archivo = dir.file("A.AVI");
    const int n = 3;
    ASSERT_TRUE(shared::GrabaAvi(Cuadros(n), archivo, 5));
    const std::string rgb
        = testsupport::runCommand("ffmpeg -v error -i '" + archivo + "' -f rawvideo -pix_fmt rgb24 -");
    // Raw rgb24 has no header and no row padding, so the size alone proves the number of frames
    // and their measures: 3 x 247 x 160 x 3 = 355680 bytes.
    ASSERT_EQ(rgb.size(), std::size_t(n) * 247 * 160 * 3);
    // The rows looked at are 0, 53, 106 and 159, first and last included, each over its full
    // width.
    for (int k = 0; k < n; ++k)
        for (int y = 0; y < 160; y += 53)
            for (int x = 0; x < 247; ++x) {
                // The bar was painted RGB(240, 20, 10) and must come back as pure red, the nearest
                // colour of the table; the fill is a table colour already and must not change.
                const TColor esperado = x == k ? RGB(0xFF, 0, 0) : shared::Colores16()[std::size_t(k)];
                // Offset of the red byte, with green and blue after it: frame 1, row 0, column 2
                // is at (160 x 247 + 2) x 3 = 118566.
                const std::size_t at = ((std::size_t(k) * 160 + y) * 247 + x) * 3;
                ASSERT_EQ(std::uint8_t(rgb[at]), platform::GetRValue(esperado)) << k << " " << x << " " << y;
                ASSERT_EQ(std::uint8_t(rgb[at + 1]), platform::GetGValue(esperado)) << k << " " << x << " " << y;
                ASSERT_EQ(std::uint8_t(rgb[at + 2]), platform::GetBValue(esperado)) << k << " " << x << " " << y;
            }
}

TEST(GrabaAvi, StreamHeaderFormatAndKeyFrames)
{
    testsupport::TempDir dir;
    const std::string archivo = dir.file("B.AVI");
    ASSERT_TRUE(shared::GrabaAvi(Cuadros(6), archivo, 7));
    platform::AviReader avi;
    ASSERT_TRUE(avi.Open(archivo));
    EXPECT_EQ(std::string(avi.Info().type.data(), 4), "vids");
    EXPECT_EQ(avi.Info().handler, 0u);
    EXPECT_EQ(avi.Info().scale, 1u);
    EXPECT_EQ(avi.Info().rate, 14u);
    // One whole frame: 247 pixels at 4 bits take 124 bytes with padding, times 160 rows.
    EXPECT_EQ(avi.Info().suggestedBufferSize, 19840u);
    EXPECT_EQ(avi.Info().left, 0);
    EXPECT_EQ(avi.Info().top, 0);
    EXPECT_EQ(avi.Info().right, 247);
    EXPECT_EQ(avi.Info().bottom, 160);
    // A header of 40 bytes and 16 colours of 4 bytes each.
    ASSERT_EQ(avi.Format().size(), 104u);
    const auto cabecera = shared::LeeCabecera(avi.Format());
    ASSERT_TRUE(cabecera);
    EXPECT_EQ(cabecera->biBitCount, 4);
    EXPECT_EQ(cabecera->biClrUsed, 16u);
    EXPECT_EQ(cabecera->biSizeImage, 19840u);
    ASSERT_EQ(avi.FrameCount(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i) {
        // Each frame is stored whole, at full size and marked as a key frame, so it can be shown
        // without the ones before it.
        EXPECT_EQ(avi.FrameFlags(i), platform::kAviKeyFrame);
        EXPECT_EQ(avi.Frame(i).size(), 19840u);
    }
}

TEST(GrabaAvi, AFileThatCannotBeCreatedIsReported)
{
    testsupport::TempDir dir;
    // A missing folder and an empty list of frames are both answered with false, not with an
    // exception.
    EXPECT_FALSE(shared::GrabaAvi(Cuadros(2), dir.file("no/existe/A.AVI"), 5));
    EXPECT_FALSE(shared::GrabaAvi({}, dir.file("B.AVI"), 5));
    // Compared byte for byte: the accented letter is the single byte F3, not its two bytes in
    // UTF-8.
    EXPECT_EQ(shared::MensajeAviNoGrabado("X.AVI"), "No se pudo grabar el archivo de animaci\xF3n X.AVI");
}

// A disk that fills up while the animation is written, or refuses to put it in place: the
// animation is reported not saved, the file of that name is the one the user had, and no part
// of the new one is left in the folder.
TEST(GrabaAvi, AFullDiskLeavesTheOldFileAndNoHalfOfTheNewOne)
{
    for (const platform::FileStep paso : {platform::FileStep::Write, platform::FileStep::Rename}) {
        testsupport::TempDir dir;
        const std::string archivo = dir.file("PORTICO_H1.AVI");
        testsupport::writeFile(archivo, "animacion anterior");
        platform::FaultPlan plan;
        plan.FailFrom(1, ENOSPC, static_cast<unsigned>(paso));
        {
            // The faults last for this block only, so that the checks after it read the folder
            // undisturbed.
            platform::ScopedFileFaults disco(plan);
            EXPECT_FALSE(shared::GrabaAvi(Cuadros(4), archivo, 5));
        }
        // Shows that the planned fault really happened; otherwise a false returned for another
        // reason would pass the test.
        EXPECT_TRUE(plan.Struck());
        EXPECT_EQ(testsupport::readFile(archivo), "animacion anterior");
        std::vector<std::string> nombres;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            nombres.push_back(e.path().filename().string());
        // The old file must be the sole entry, which also rules out a temporary file left behind.
        EXPECT_EQ(nombres, std::vector<std::string>{"PORTICO_H1.AVI"});
    }
}

TEST(GrabaAvi, AFrameOfAnotherSizeIsRefusedNotCut)
{
    testsupport::TempDir dir;
    auto cuadros = Cuadros(3);
    // Only the third frame differs, so two good ones are written before the refusal.
    cuadros[2].Imagen->SetSize(300, 160);
    const std::string archivo = dir.file("C.AVI");
    // EXPECT_THROW checks the type but swallows the exception, so a second call is needed to look
    // at its text. Both calls write the same file.
    EXPECT_THROW(shared::GrabaAvi(cuadros, archivo, 5), shared::EAviFrame);
    try {
        shared::GrabaAvi(cuadros, archivo, 5);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Could not add frame");
    }
    // The file was closed with the frames written before.
    platform::AviReader avi;
    ASSERT_TRUE(avi.Open(archivo));
    EXPECT_EQ(avi.FrameCount(), 2u);
}

} // namespace
