#include "platform/core/file_io.h"

#include "platform/core/dos_error.h"
#include "platform/core/shared_file.h"
#include "platform/core/zip_engine.h"
#include "testdata/support/files.h"
#include "testdata/support/process_reads.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::FaultPlan;
using platform::FileStep;
using platform::ScopedFileFaults;
using testsupport::TempDir;

// What an extraction says, as the tests below expect it: each new file, each message and the end.
void AnotaEvento(std::vector<std::string>& dichos, const platform::ZipEngineEvent& e)
{
    if (e.action == platform::ZipAction::NewFile)
        dichos.push_back("new " + e.text);
    else if (e.action == platform::ZipAction::Message)
        dichos.push_back("message " + e.text);
    else if (e.action == platform::ZipAction::Progress)
        dichos.push_back("done");
}

// Texts of the given lengths in the first `letras` small letters, drawn from `semilla`: they
// compress, as tables do, yet no two are alike.
std::vector<std::string> LetrasAlAzar(unsigned semilla, unsigned letras, std::initializer_list<std::size_t> largos)
{
    std::vector<std::string> textos;
    for (const std::size_t largo : largos) {
        std::string c;
        while (c.size() < largo) {
            semilla = semilla * 1103515245u + 12345u;
            c += static_cast<char>('a' + (semilla >> 16) % letras);
        }
        textos.push_back(std::move(c));
    }
    return textos;
}

// An archive of the given entries, written by the library.
void EscribeArchivoZip(const std::string& archivo, const std::vector<std::string>& nombres,
                       const std::vector<std::string>& contenidos)
{
    int error = 0;
    zip_t* zip = zip_open(archivo.c_str(), ZIP_CREATE, &error);
    for (std::size_t i = 0; i < nombres.size(); ++i)
        zip_file_add(zip, nombres[i].c_str(), zip_source_buffer(zip, contenidos[i].data(), contenidos[i].size(), 0),
                     ZIP_FL_ENC_RAW);
    zip_close(zip);
}

TEST(ReplaceFile, PutsTheNewContentInPlaceAndLeavesNothingElse)
{
    TempDir dir;
    testsupport::writeFile(dir.file("CASA.KTX"), "viejo");
    ASSERT_EQ(platform::ReplaceFile(dir.file("CASA.KTX"), "nuevo texto"), 0);
    EXPECT_EQ(testsupport::readFile(dir.file("CASA.KTX")), "nuevo texto");
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), std::vector<std::string>{"CASA.KTX"});
}

// A file its owner made read-only is not replaced behind their back: the save is refused and says
// why. Any other keeps its own permissions in its new version.
TEST(ReplaceFile, KeepsTheTargetsPermissionsAndRefusesAReadOnlyOne)
{
    TempDir dir;
    const std::string texto = dir.file("CASA.KTX");
    for (const fs::perms modo : {fs::perms::owner_read | fs::perms::owner_write, fs::perms(0640), fs::perms(0664)}) {
        testsupport::writeFile(texto, "viejo");
        fs::permissions(texto, modo);
        ASSERT_EQ(platform::ReplaceFile(texto, "nuevo"), 0);
        EXPECT_EQ(testsupport::readFile(texto), "nuevo");
        EXPECT_EQ(fs::status(texto).permissions(), modo);
    }
    fs::permissions(texto, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(platform::ReplaceFile(texto, "otro"), EPERM);
    EXPECT_EQ(testsupport::readFile(texto), "nuevo");
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), std::vector<std::string>{"CASA.KTX"});
    EXPECT_EQ(platform::FileErrorText(EPERM), "el archivo es de s\xF3lo lectura");
    fs::permissions(texto, fs::perms::owner_all);
}

// Whatever step fails, the old file is whole and no temporary file is left behind.
TEST(ReplaceFile, AFailedStepKeepsTheOldFileWhole)
{
    struct Case {
        FileStep step;
        int err;
    };
    for (const Case& c : {Case{FileStep::Create, EACCES}, Case{FileStep::Write, ENOSPC}, Case{FileStep::Sync, EIO},
                          Case{FileStep::Rename, EIO}}) {
        TempDir dir;
        testsupport::writeFile(dir.file("CASA.KTX"), "viejo");
        FaultPlan plan;
        plan.FailAt(1, c.err, static_cast<unsigned>(c.step));
        ScopedFileFaults seam(plan);
        EXPECT_EQ(platform::ReplaceFile(dir.file("CASA.KTX"), "nuevo"), c.err) << static_cast<unsigned>(c.step);
        EXPECT_TRUE(plan.Struck());
        EXPECT_EQ(testsupport::readFile(dir.file("CASA.KTX")), "viejo");
        EXPECT_EQ(testsupport::fileNamesIn(dir.path()), std::vector<std::string>{"CASA.KTX"});
    }
}

// A process killed at any step leaves the old content or the new one, never a mixture; what it
// may leave besides is a temporary file that the next start can recognise.
TEST(ReplaceFile, ACrashAtAnyStepLeavesTheOldOrTheNewContent)
{
    FaultPlan counter;
    {
        TempDir dir;
        testsupport::writeFile(dir.file("CASA.KTX"), "viejo");
        ScopedFileFaults seam(counter);
        ASSERT_EQ(platform::ReplaceFile(dir.file("CASA.KTX"), "nuevo"), 0);
    }
    const int steps = counter.Steps();
    ASSERT_GE(steps, 5); // create, write, sync, rename, folder sync
    for (int n = 1; n <= steps; ++n) {
        TempDir dir;
        testsupport::writeFile(dir.file("CASA.KTX"), "viejo");
        FaultPlan plan;
        plan.CrashAt(n);
        {
            ScopedFileFaults seam(plan);
            platform::ReplaceFile(dir.file("CASA.KTX"), "nuevo");
        }
        const std::string content = testsupport::readFile(dir.file("CASA.KTX"));
        EXPECT_TRUE(content == "viejo" || content == "nuevo") << "step " << n << ": " << content;
        for (const std::string& name : testsupport::fileNamesIn(dir.path()))
            EXPECT_TRUE(name == "CASA.KTX" || platform::IsTemporaryFor(name, "CASA.KTX")) << name;
    }
}

TEST(FaultPlan, CountsOnlyTheWatchedKindsAndFiles)
{
    TempDir dir;
    FaultPlan plan;
    plan.OnlyFilesContaining("B.TXT");
    plan.FailAt(2, ENOSPC, static_cast<unsigned>(FileStep::Write));
    ScopedFileFaults seam(plan);
    EXPECT_EQ(platform::ReplaceFile(dir.file("A.TXT"), "a"), 0);
    EXPECT_EQ(platform::ReplaceFile(dir.file("B.TXT"), "b"), 0);
    EXPECT_EQ(plan.Steps(), 1);
    EXPECT_EQ(platform::ReplaceFile(dir.file("B.TXT"), "bb"), ENOSPC);
    EXPECT_EQ(testsupport::readFile(dir.file("B.TXT")), "b");
}

// A rename that leaves the folder to its caller takes one step on the seam, the renaming; the
// other also syncs the folder. A refused renaming leaves both files as they were.
TEST(RenameFile, RenamesWithOrWithoutSyncingTheFolder)
{
    using Rename = int (*)(const std::string&, const std::string&);
    struct Case {
        Rename rename;
        std::vector<std::pair<FileStep, std::string>> steps;
    };
    TempDir dir;
    const std::string folder = fs::path(dir.file("A.TXT")).parent_path().string();
    for (const Case& c : {Case{platform::RenameFile, {{FileStep::Rename, dir.file("B.TXT")}, {FileStep::Sync, folder}}},
                          Case{platform::RenameFileUnsynced, {{FileStep::Rename, dir.file("B.TXT")}}}}) {
        testsupport::writeFile(dir.file("A.TXT"), "new");
        testsupport::writeFile(dir.file("B.TXT"), "old");
        struct Recorder : platform::FileFaults {
            std::vector<std::pair<FileStep, std::string>> steps;
            int Before(FileStep step, std::string_view path) override
            {
                steps.emplace_back(step, std::string(path));
                return 0;
            }
        } recorder;
        {
            ScopedFileFaults seam(recorder);
            EXPECT_EQ(c.rename(dir.file("A.TXT"), dir.file("B.TXT")), 0);
        }
        EXPECT_EQ(recorder.steps, c.steps);
        EXPECT_FALSE(fs::exists(dir.file("A.TXT")));
        EXPECT_EQ(testsupport::readFile(dir.file("B.TXT")), "new");

        testsupport::writeFile(dir.file("A.TXT"), "newer");
        FaultPlan refused;
        refused.FailAt(1, EIO, static_cast<unsigned>(FileStep::Rename));
        ScopedFileFaults seam(refused);
        EXPECT_EQ(c.rename(dir.file("A.TXT"), dir.file("B.TXT")), EIO);
        EXPECT_EQ(testsupport::readFile(dir.file("A.TXT")), "newer");
        EXPECT_EQ(testsupport::readFile(dir.file("B.TXT")), "new");
        fs::remove(dir.file("A.TXT"));
    }
}

// The contents of the files of `folder` that this process holds open though they have no name
// any more, read through the descriptors that hold them.
std::vector<std::string> NamelessFilesHeld(const std::string& folder)
{
    std::vector<std::string> contents;
    for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = fs::read_symlink(e.path(), ec).string();
        if (!ec && target.rfind(folder + "/", 0) == 0 && target.ends_with(" (deleted)"))
            contents.push_back(testsupport::readFile(e.path()));
    }
    std::sort(contents.begin(), contents.end());
    return contents;
}

// A kept file loses its name as it would without being kept, removed or replaced, but its content
// stays allocated until it is let go; a file that is not there is not kept.
TEST(KeepUntilLetGo, HoldsRemovedAndReplacedFilesUntilLetGo)
{
    TempDir dir;
    const std::string folder = fs::path(dir.file("A.DBF")).parent_path().string();
    testsupport::writeFile(dir.file("A.DBF"), "old results");
    testsupport::writeFile(dir.file("B.DBF"), "old table");
    testsupport::writeFile(dir.file("B.DBF.$$$"), "empty table");

    platform::KeepUntilLetGo(dir.file("A.DBF"));
    ASSERT_EQ(platform::RemoveFile(dir.file("A.DBF")), 0);
    platform::KeepUntilLetGo(dir.file("B.DBF"));
    ASSERT_EQ(platform::RenameFileUnsynced(dir.file("B.DBF.$$$"), dir.file("B.DBF")), 0);
    platform::KeepUntilLetGo(dir.file("MISSING.DBF"));

    EXPECT_FALSE(fs::exists(dir.file("A.DBF")));
    EXPECT_EQ(testsupport::readFile(dir.file("B.DBF")), "empty table");
    EXPECT_EQ(platform::KeptFiles(), 2u);
    EXPECT_EQ(NamelessFilesHeld(folder), (std::vector<std::string>{"old results", "old table"}));

    platform::LetGoKeptFiles();
    EXPECT_EQ(platform::KeptFiles(), 0u);
    EXPECT_TRUE(NamelessFilesHeld(folder).empty());
}

// However often nobody lets them go, no more than kMostKeptFiles stay open: the newest.
TEST(KeepUntilLetGo, KeepsNoMoreThanTheNewestFew)
{
    TempDir dir;
    const std::string folder = fs::path(dir.file("T0.DBF")).parent_path().string();
    const std::size_t kept = platform::kMostKeptFiles + 5;
    for (std::size_t i = 0; i < kept; ++i) {
        const std::string file = dir.file("T" + std::to_string(i) + ".DBF");
        testsupport::writeFile(file, std::to_string(1000 + i));
        platform::KeepUntilLetGo(file);
        ASSERT_EQ(platform::RemoveFile(file), 0);
    }
    std::vector<std::string> newest;
    for (std::size_t i = kept - platform::kMostKeptFiles; i < kept; ++i)
        newest.push_back(std::to_string(1000 + i));
    EXPECT_EQ(platform::KeptFiles(), platform::kMostKeptFiles);
    EXPECT_EQ(NamelessFilesHeld(folder), newest);
    platform::LetGoKeptFiles();
    EXPECT_TRUE(NamelessFilesHeld(folder).empty());
}

// Files synced together answer as the same files synced one by one would: the first failure in
// their order, whichever of them the system or the fault seam fails. A folder among them is synced
// as one of them, as SyncFolderOf syncs it.
TEST(SyncPaths, AnswersTheFirstFailureInTheOrderGiven)
{
    struct Case {
        std::vector<std::string> archivos; // "-" in front: a file that is not there; "/": the folder
        int fallaSeam;                     // the sync step the seam fails (0: none)
        int err;
        std::size_t fallido;
        int pasos; // the syncs the seam sees
    };
    const std::vector<Case> casos{
        {{}, 0, 0, 0, 0},
        {{"A", "B", "C"}, 0, 0, 3, 3},
        {{"A", "-B", "-C"}, 0, ENOENT, 1, 2},
        {{"A", "B", "C", "D"}, 3, EIO, 2, 3},
        {{"A", "-B", "C"}, 3, ENOENT, 1, 2},
        {{"A", "/", "B"}, 0, 0, 3, 3},
        {{"A", "/", "B"}, 2, EIO, 1, 2},
    };
    for (const Case& c : casos) {
        TempDir dir;
        std::vector<std::string> rutas;
        for (const std::string& a : c.archivos) {
            if (a == "/") {
                rutas.push_back(platform::FolderOf(dir.file("A")));
                continue;
            }
            if (a[0] != '-')
                testsupport::writeFile(dir.file(a), "datos de " + a);
            rutas.push_back(dir.file(a[0] == '-' ? a.substr(1) : a));
        }
        FaultPlan plan;
        if (c.fallaSeam)
            plan.FailAt(c.fallaSeam, EIO, static_cast<unsigned>(FileStep::Sync));
        ScopedFileFaults seam(plan);
        std::size_t fallido = 99;
        EXPECT_EQ(platform::SyncPaths(rutas, fallido), c.err) << rutas.size();
        EXPECT_EQ(fallido, c.fallido) << rutas.size();
        // The seam sees every sync up to the first that fails, in order, and none after it.
        EXPECT_EQ(plan.Steps(), c.pasos) << rutas.size();
        for (const std::string& a : c.archivos) {
            if (a[0] != '-' && a != "/") {
                EXPECT_EQ(testsupport::readFile(dir.file(a)), "datos de " + a);
            }
        }
    }
}

// The work given for the disk's wait is done once, by the calling thread, after the syncs of every
// file were asked for and before SyncPaths returns. A SyncPaths that cannot open a file does not do
// it; one given no work does none.
TEST(SyncPaths, DoesTheWorkItIsGivenOnceWhileTheDiskSyncs)
{
    TempDir dir;
    std::vector<std::string> rutas;
    for (const char* a : {"A", "B", "C"}) {
        testsupport::writeFile(dir.file(a), a);
        rutas.push_back(dir.file(a));
    }
    std::vector<std::string> conFalta = rutas;
    conFalta[1] = dir.file("no-esta");
    FaultPlan plan;
    ScopedFileFaults seam(plan);
    const std::thread::id principal = std::this_thread::get_id();
    std::vector<std::pair<char, int>> hechos; // which work, and the syncs asked for before it
    const auto trabajo = [&](char cual) {
        return std::function<void()>([&, cual] {
            hechos.emplace_back(cual, plan.Steps());
            EXPECT_EQ(std::this_thread::get_id(), principal);
        });
    };
    std::size_t fallido = 99;
    EXPECT_EQ(platform::SyncPaths(conFalta, fallido, trabajo('F')), ENOENT);
    EXPECT_TRUE(hechos.empty());
    ASSERT_EQ(platform::SyncPaths(rutas, fallido, trabajo('D')), 0);
    ASSERT_EQ(platform::SyncPaths(rutas, fallido), 0);
    // The seam counts 2 syncs for the missing file, then 3 for each sync.
    const std::vector<std::pair<char, int>> esperados{{'D', 2 + 3}};
    EXPECT_EQ(hechos, esperados);

    // A batch does the work as the syncs do, while its files sync.
    platform::DurableReplacements lote;
    std::string fallo;
    hechos.clear();
    ASSERT_EQ(lote.Complete(rutas, fallo, trabajo('L')), 0);
    const std::vector<std::pair<char, int>> delLote{{'L', 2 + 3 + 3 + 3}};
    EXPECT_EQ(hechos, delLote);
}

// Starting a file on its way to the disk is no step of the seam, changes no byte of it, and a file
// that is not there is left to the sync that will report it.
TEST(StartWritebackOf, ChangesNothingTheSeamOrTheFileSees)
{
    TempDir dir;
    const std::string bytes(3 << 20, 'x');
    testsupport::writeFile(dir.file("A"), bytes);
    FaultPlan plan;
    plan.FailFrom(1, EIO);
    ScopedFileFaults seam(plan);
    platform::StartWritebackOf(dir.file("A"));
    platform::StartWritebackOf(dir.file("B"));
    EXPECT_EQ(plan.Steps(), 0);
    EXPECT_FALSE(plan.Struck());
    EXPECT_EQ(testsupport::readFile(dir.file("A")), bytes);
    EXPECT_FALSE(fs::exists(dir.file("B")));
}

// The threads that wait for one wave of syncs stay for the next: a wave as large as an earlier one
// starts none, and waves from several threads at once each get their own answers.
TEST(SyncPaths, KeepsItsThreadsForTheNextWave)
{
    TempDir dir;
    std::vector<std::string> rutas;
    for (const char* a : {"A", "B", "C", "D", "E", "F"}) {
        testsupport::writeFile(dir.file(a), a);
        rutas.push_back(dir.file(a));
    }
    std::size_t fallido = 99;
    ASSERT_EQ(platform::SyncPaths(rutas, fallido), 0);
    const std::size_t tras = testsupport::ThreadsOfThisProcess();
    EXPECT_GE(tras, rutas.size());
    for (int ola = 0; ola < 3; ++ola) {
        ASSERT_EQ(platform::SyncPaths(rutas, fallido), 0);
        EXPECT_EQ(fallido, rutas.size());
    }
    EXPECT_EQ(testsupport::ThreadsOfThisProcess(), tras);

    std::vector<std::string> conFalta = rutas;
    conFalta[3] = dir.file("no-esta");
    std::vector<std::pair<int, std::size_t>> respuestas(4);
    {
        std::vector<std::jthread> hilos;
        for (std::size_t h = 0; h < respuestas.size(); ++h)
            hilos.emplace_back([&, h] {
                std::size_t f = 99;
                const int err = platform::SyncPaths(h % 2 ? conFalta : rutas, f);
                respuestas[h] = {err, f};
            });
    }
    for (std::size_t h = 0; h < respuestas.size(); ++h)
        EXPECT_EQ(respuestas[h], h % 2 ? std::make_pair(ENOENT, std::size_t{3}) : std::make_pair(0, rutas.size())) << h;
}

// Records every step the seam is asked about, and fails the n-th of one kind once.
struct StepRecorder : platform::FileFaults {
    std::vector<std::pair<FileStep, std::string>> steps;
    FileStep failKind = FileStep::Sync;
    int failAt = 0;
    int err = EIO;
    int Before(FileStep step, std::string_view path) override
    {
        steps.emplace_back(step, fs::path(path).filename().string());
        if (step == failKind && --failAt == 0)
            return err;
        return 0;
    }
};

// A batch syncs every new version together with the other files, a file being replaced only as its
// new version, and renames none before all are synced; the folder is left to the caller.
TEST(DurableReplacements, SyncsEveryNewVersionBeforeRenamingAny)
{
    TempDir dir;
    for (const char* name : {"A.DBF", "B.DBF", "C.DBF", "A.DBF.$$$", "B.DBF.$$$"})
        testsupport::writeFile(dir.file(name), std::string("datos de ") + name);
    StepRecorder recorder;
    int kept = 0;
    {
        platform::DurableReplacements batch;
        batch.Add(dir.file("A.DBF.$$$"), dir.file("A.DBF"), [&] { ++kept; });
        batch.Add(dir.file("B.DBF.$$$"), dir.file("B.DBF"), [&] { ++kept; });
        batch.Add(dir.file("A.DBF.$$$"), dir.file("A.DBF"), [&] { ++kept; });
        ScopedFileFaults seam(recorder);
        std::string failed = "none";
        EXPECT_EQ(batch.Complete({dir.file("A.DBF"), dir.file("C.DBF"), dir.file("B.DBF")}, failed), 0);
        EXPECT_EQ(failed, "none");
    }
    EXPECT_EQ(kept, 0);
    const std::vector<std::pair<FileStep, std::string>> expected{
        {FileStep::Sync, "A.DBF.$$$"}, {FileStep::Sync, "B.DBF.$$$"}, {FileStep::Sync, "C.DBF"},
        {FileStep::Rename, "A.DBF"}, {FileStep::Rename, "B.DBF"}};
    EXPECT_EQ(recorder.steps, expected);
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), (std::vector<std::string>{"A.DBF", "B.DBF", "C.DBF"}));
    EXPECT_EQ(testsupport::readFile(dir.file("A.DBF")), "datos de A.DBF.$$$");
    EXPECT_EQ(testsupport::readFile(dir.file("B.DBF")), "datos de B.DBF.$$$");
    EXPECT_EQ(testsupport::readFile(dir.file("C.DBF")), "datos de C.DBF");
}

// Whatever step of the batch fails, each file holds either its old content or, renamed after every
// sync succeeded, its new one; the new versions not put in place are removed and their writers
// told; the failure names the file it concerns.
TEST(DurableReplacements, AFailureLeavesEachFileOldOrNewAndTellsTheWritersOfTheRest)
{
    struct Case {
        FileStep kind;
        int at;
        std::string failed;
        std::vector<std::string> newContent; // the files renamed into place
        std::vector<std::string> kept;       // the writers told
    };
    const std::vector<Case> cases{
        {FileStep::Sync, 1, "A.DBF", {}, {"A", "B"}},
        {FileStep::Sync, 2, "B.DBF", {}, {"A", "B"}},
        {FileStep::Sync, 3, "C.DBF", {}, {"A", "B"}},
        {FileStep::Rename, 1, "A.DBF", {}, {"A", "B"}},
        {FileStep::Rename, 2, "B.DBF", {"A.DBF"}, {"B"}},
        {FileStep::Create, 0, "", {}, {"A", "B"}}, // never completed
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) {
            testsupport::writeFile(dir.file(name), "viejo");
            testsupport::writeFile(dir.file(name) + ".$$$", "nuevo");
        }
        std::vector<std::string> kept;
        std::string failed;
        {
            platform::DurableReplacements batch;
            batch.Add(dir.file("A.DBF.$$$"), dir.file("A.DBF"), [&] { kept.push_back("A"); });
            batch.Add(dir.file("B.DBF.$$$"), dir.file("B.DBF"), [&] { kept.push_back("B"); });
            StepRecorder recorder;
            recorder.failKind = c.kind;
            recorder.failAt = c.at;
            ScopedFileFaults seam(recorder);
            if (c.at > 0) {
                EXPECT_EQ(batch.Complete({dir.file("A.DBF"), dir.file("B.DBF"), dir.file("C.DBF")}, failed), EIO);
            }
        }
        EXPECT_EQ(fs::path(failed).filename().string(), c.failed);
        EXPECT_EQ(kept, c.kept);
        for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) {
            const bool renamed = std::count(c.newContent.begin(), c.newContent.end(), name) > 0;
            EXPECT_EQ(testsupport::readFile(dir.file(name)), renamed ? "nuevo" : "viejo") << name;
        }
        // The temporaries the batch held are gone; C's was never handed to it.
        EXPECT_EQ(testsupport::fileNamesIn(dir.path()), (std::vector<std::string>{"A.DBF", "B.DBF", "C.DBF", "C.DBF.$$$"}));
    }
}

TEST(IsTemporaryFor, RecognisesOnlyTheTemporariesOfTheTarget)
{
    EXPECT_TRUE(platform::IsTemporaryFor("CASA.KRW.~aB3xY9", "CASA.KRW"));
    EXPECT_FALSE(platform::IsTemporaryFor("CASA.KRW", "CASA.KRW"));
    EXPECT_FALSE(platform::IsTemporaryFor("CASA.KRW.~aB3", "CASA.KRW"));
    EXPECT_FALSE(platform::IsTemporaryFor("OTRA.KRW.~aB3xY9", "CASA.KRW"));
    EXPECT_FALSE(platform::IsTemporaryFor("CASA.KRW.new", "CASA.KRW"));
}

TEST(SharedFile, WritesTruncationsAndSyncsGoThroughTheSeam)
{
    TempDir dir;
    platform::SharedFile file;
    ASSERT_EQ(file.create(dir.file("T.DBF")), 0);
    FaultPlan plan;
    plan.FailFrom(1, ENOSPC);
    ScopedFileFaults seam(plan);
    const char bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(file.writeAt(0, bytes, sizeof bytes), platform::DosDiskFull);
    EXPECT_EQ(file.truncate(0), platform::DosDiskFull);
    EXPECT_EQ(file.flush(), platform::DosDiskFull);
    uint64_t size = 99;
    ASSERT_EQ(file.size(size), 0);
    EXPECT_EQ(size, 0u);
}

TEST(ZipEngine, AnArchiveThatCannotBeWrittenLeavesTheOldOneWhole)
{
    TempDir dir;
    testsupport::writeFile(dir.file("A.DBF"), "primera");
    const platform::ZipAddRequest add{dir.file("P.KRW"), {dir.file("A.DBF")}};
    ASSERT_EQ(platform::ZipEngExec(add, nullptr), 1);
    const std::string good = testsupport::readFile(dir.file("P.KRW"));
    testsupport::writeFile(dir.file("A.DBF"), "segunda, m\xE1s larga");
    FaultPlan plan;
    plan.FailAt(1, ENOSPC, static_cast<unsigned>(FileStep::Write));
    std::vector<std::string> messages;
    {
        ScopedFileFaults seam(plan);
        EXPECT_EQ(platform::ZipEngExec(add, [&](const platform::ZipEngineEvent& e) {
                      if (e.action == platform::ZipAction::Message)
                          messages.push_back(e.text);
                      return true;
                  }),
                  0);
    }
    EXPECT_EQ(testsupport::readFile(dir.file("P.KRW")), good);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Cannot write zip file"), std::string::npos);
    EXPECT_EQ(testsupport::fileNamesIn(dir.path()), (std::vector<std::string>{"A.DBF", "P.KRW"}));
}

TEST(ZipEngine, AddsToAnExistingArchiveAndExtractsThroughTheSeam)
{
    TempDir dir;
    testsupport::writeFile(dir.file("A.DBF"), "aaa");
    testsupport::writeFile(dir.file("B.DBF"), "bbbb");
    ASSERT_EQ(platform::ZipEngExec({dir.file("P.KRW"), {dir.file("A.DBF")}}, nullptr), 1);
    ASSERT_EQ(platform::ZipEngExec({dir.file("P.KRW"), {dir.file("B.DBF")}}, nullptr), 1);
    fs::create_directory(dir.path() / "out");
    platform::UnzRequest unz{dir.file("P.KRW"), {"*.*"}, dir.file("out")};
    ASSERT_EQ(platform::UnzEngExec(unz, nullptr), 2);
    EXPECT_EQ(testsupport::readFile(dir.file("out/A.DBF")), "aaa");
    EXPECT_EQ(testsupport::readFile(dir.file("out/B.DBF")), "bbbb");

    FaultPlan plan;
    plan.FailAt(1, ENOSPC, static_cast<unsigned>(FileStep::Write));
    ScopedFileFaults seam(plan);
    unz.overwrite = true;
    testsupport::writeFile(dir.file("out/A.DBF"), "old");
    EXPECT_EQ(platform::UnzEngExec(unz, nullptr), 1);
    EXPECT_EQ(testsupport::readFile(dir.file("out/A.DBF")), "old");
}

// A pattern takes entries in folders by their bare names; a name without wildcards is the whole
// name of one entry, and an entry of that name in a folder is not it.
TEST(ZipEngine, ANameWithoutWildcardsIsTheWholeNameOfAnEntry)
{
    TempDir dir;
    int error = 0;
    zip_t* zip = zip_open(dir.file("P.KRW").c_str(), ZIP_CREATE, &error);
    ASSERT_NE(zip, nullptr);
    const std::vector<std::pair<std::string, std::string>> entries{
        {"A.DBF", "good"}, {"sub/A.DBF", "sub"}, {"../A.DBF", "up"}, {"sub/B.DBF", "b"}};
    for (const auto& [name, data] : entries) {
        zip_source_t* source = zip_source_buffer(zip, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_RAW), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0);
    fs::create_directory(dir.path() / "out");
    platform::UnzRequest unz{dir.file("P.KRW"), {"A.DBF", "B.DBF"}, dir.file("out")};
    unz.overwrite = true;
    EXPECT_EQ(platform::UnzEngExec(unz, nullptr), 1);
    EXPECT_EQ(testsupport::readFile(dir.file("out/A.DBF")), "good");
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "B.DBF"));
    unz.specs = {"*.DBF"};
    EXPECT_EQ(platform::UnzEngExec(unz, nullptr), 4);
    EXPECT_EQ(testsupport::readFile(dir.file("out/B.DBF")), "b");
}

// An archive of `count` entries E00.DBF, E01.DBF ..., the contents of each its own: some of them
// large enough to take a while to inflate, so that the threads reading them finish out of order.
std::vector<std::string> ArchivoDeMuchas(const std::string& archivo, int count)
{
    std::vector<std::string> contenidos;
    unsigned semilla = 7;
    for (int i = 0; i < count; ++i) {
        std::string c = "entrada " + std::to_string(i) + "\n";
        const std::size_t largo = i % 3 == 0 ? 400000 : 2000;
        while (c.size() < largo) {
            semilla = semilla * 1103515245u + 12345u;
            c += static_cast<char>('a' + (semilla >> 16) % 7);
        }
        contenidos.push_back(std::move(c));
    }
    int error = 0;
    zip_t* zip = zip_open(archivo.c_str(), ZIP_CREATE, &error);
    for (int i = 0; i < count; ++i) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "E%02d.DBF", i);
        zip_source_t* source = zip_source_buffer(zip, contenidos[static_cast<std::size_t>(i)].data(),
                                                 contenidos[static_cast<std::size_t>(i)].size(), 0);
        zip_file_add(zip, nombre, source, ZIP_FL_ENC_RAW);
    }
    zip_close(zip);
    return contenidos;
}

// The entries are read on several threads at once, but each is told and written in the archive's
// order: a damaged one among them is told where it lies and the rest still come out whole, and
// a stop asked for at one entry leaves every later entry unwritten.
TEST(ZipEngine, EntriesReadAtOnceAreToldAndWrittenInTheirOrder)
{
    TempDir dir;
    const int count = 24;
    const std::vector<std::string> contenidos = ArchivoDeMuchas(dir.file("P.KRW"), count);
    // The compressed bytes of E11.DBF, behind its local header, damaged.
    std::string bytes = testsupport::readFile(dir.file("P.KRW"));
    const std::size_t cabecera = bytes.find("E11.DBF") - 30;
    const std::size_t datos = cabecera + 30 + 7 + static_cast<unsigned char>(bytes[cabecera + 28]);
    for (std::size_t i = 0; i < 16; ++i)
        bytes[datos + 8 + i] = static_cast<char>(~bytes[datos + 8 + i]);
    testsupport::writeFile(dir.file("P.KRW"), bytes);

    fs::create_directory(dir.path() / "out");
    const platform::UnzRequest unz{dir.file("P.KRW"), {"*.DBF"}, dir.file("out")};
    std::vector<std::string> dichos, esperados;
    const auto anota = [&](const platform::ZipEngineEvent& e) { AnotaEvento(dichos, e); };
    // Each sound entry is also handed on, as read, from whichever thread read it.
    std::mutex leidosMutex;
    std::map<std::string, std::string> leidos;
    platform::UnzRequest leyendo = unz;
    leyendo.onRead = [&](const std::string& nombre, const std::string& contenido) {
        const std::lock_guard lock(leidosMutex);
        EXPECT_TRUE(leidos.emplace(nombre, contenido).second) << nombre;
    };
    EXPECT_EQ(platform::UnzEngExec(leyendo, [&](const platform::ZipEngineEvent& e) { anota(e); return true; }), count - 1);
    for (int i = 0; i < count; ++i) {
        char nombre[16];
        std::snprintf(nombre, sizeof nombre, "E%02d.DBF", i);
        esperados.push_back(std::string("new ") + nombre);
        esperados.push_back(i == 11 ? std::string("message Damaged entry: ") + nombre : "done");
        if (i == 11)
            continue;
        EXPECT_EQ(testsupport::readFile(dir.file(std::string("out/") + nombre)), contenidos[static_cast<std::size_t>(i)]);
        EXPECT_EQ(leidos[nombre], contenidos[static_cast<std::size_t>(i)]) << nombre;
    }
    EXPECT_EQ(dichos, esperados);
    EXPECT_EQ(leidos.size(), static_cast<std::size_t>(count - 1));
    EXPECT_FALSE(fs::exists(dir.path() / "out" / "E11.DBF"));

    fs::remove_all(dir.path() / "out");
    fs::create_directory(dir.path() / "out");
    dichos.clear();
    EXPECT_EQ(platform::UnzEngExec(unz, [&](const platform::ZipEngineEvent& e) {
                  anota(e);
                  return !(e.action == platform::ZipAction::NewFile && e.text == "E05.DBF");
              }),
              6);
    EXPECT_EQ(testsupport::fileNamesIn(dir.path() / "out"),
              (std::vector<std::string>{"E00.DBF", "E01.DBF", "E02.DBF", "E03.DBF", "E04.DBF", "E05.DBF"}));
    ASSERT_GE(dichos.size(), 2u);
    EXPECT_EQ(dichos[dichos.size() - 2], "done");
    EXPECT_EQ(dichos.back(), "message Stopped by the user");
}

// An entry of many megabytes, when the request takes pieces, is handed on and written piece by
// piece: the pieces make up its contents, it is told whole once, after its last piece, and only
// when sound; a damaged one, or one whose writing fails, leaves no file, whole or partial, an old
// file in its place as it was, and the others come out as they do read whole.
TEST(ZipEngine, ALargeEntryIsHandedOnAndWrittenPieceByPiece)
{
    TempDir dir;
    const std::vector<std::string> contenidos =
        LetrasAlAzar(11, 23, {std::size_t{3} << 20, std::size_t{2000}, std::size_t{3} << 19});
    const std::vector<std::string> nombres = {"E00.DBF", "E01.DBF", "E02.DBF"};
    EscribeArchivoZip(dir.file("P.KRW"), nombres, contenidos);
    // The compressed bytes of E02.DBF damaged towards their end: its first pieces read well.
    std::string bytes = testsupport::readFile(dir.file("P.KRW"));
    const std::size_t cabecera = bytes.find("E02.DBF") - 30;
    const std::size_t datos = cabecera + 30 + 7 + static_cast<unsigned char>(bytes[cabecera + 28]);
    const std::size_t comprimido = bytes.find("PK\x01\x02") - datos;
    for (std::size_t i = comprimido - 200; i < comprimido - 100; ++i)
        bytes[datos + i] = static_cast<char>(~bytes[datos + i]);
    testsupport::writeFile(dir.file("P.KRW"), bytes);

    struct Caso {
        const char* falla;  // the file whose writing fails, if any
        bool habia;         // old versions of the large entries' files lie there already
    };
    for (const Caso caso : {Caso{nullptr, false}, Caso{"E00", false}, Caso{nullptr, true}, Caso{"E00", true}}) {
        SCOPED_TRACE(std::string(caso.falla ? "failing" : "writing") + (caso.habia ? " over old files" : ""));
        const fs::path salida = dir.path() / "out";
        fs::remove_all(salida);
        fs::create_directory(salida);
        if (caso.habia)
            for (const char* viejo : {"E00.DBF", "E02.DBF"})
                testsupport::writeFile((salida / viejo).string(), "viejo");
        platform::UnzRequest unz{dir.file("P.KRW"), {"*.DBF"}, salida.string()};
        unz.sync = false;
        unz.overwrite = true;
        std::mutex mutex;
        std::map<std::string, std::string> enteros, porPartes;
        std::map<std::string, int> completos;
        unz.onRead = [&](const std::string& nombre, const std::string& contenido) {
            const std::lock_guard lock(mutex);
            enteros[nombre] = contenido;
        };
        unz.onPieces = [&](const std::string& nombre) -> platform::ZipEntryPieces {
            return [&, nombre](std::string_view parte, bool entera) {
                const std::lock_guard lock(mutex);
                EXPECT_EQ(completos[nombre], 0) << nombre;
                if (entera)
                    ++completos[nombre];
                else
                    porPartes[nombre] += parte;
            };
        };
        std::vector<std::string> mensajes;
        FaultPlan plan;
        if (caso.falla) {
            plan.OnlyFilesContaining(caso.falla);
            plan.FailAt(1, ENOSPC, static_cast<unsigned>(FileStep::Write));
        }
        ScopedFileFaults seam(plan);
        const int extraidos = platform::UnzEngExec(unz, [&](const platform::ZipEngineEvent& e) {
            if (e.action == platform::ZipAction::Message)
                mensajes.push_back(e.text);
            return true;
        });
        std::vector<std::string> esperados = {"Damaged entry: E02.DBF"};
        std::map<std::string, std::string> quedan = {{"E00.DBF", contenidos[0]}, {"E01.DBF", contenidos[1]}};
        if (caso.falla) {
            EXPECT_TRUE(plan.Struck());
            esperados.insert(esperados.begin(), "Cannot write " + (salida / "E00.DBF").string());
            quedan.erase("E00.DBF");
        }
        // An old file stays as it was where its entry could not be put in its place.
        if (caso.habia) {
            quedan["E02.DBF"] = "viejo";
            if (caso.falla)
                quedan["E00.DBF"] = "viejo";
        }
        EXPECT_EQ(mensajes, esperados);
        EXPECT_EQ(extraidos, caso.falla ? 1 : 2);
        std::vector<std::string> nombres;
        for (const auto& [nombre, contenido] : quedan) {
            nombres.push_back(nombre);
            EXPECT_EQ(testsupport::readFile((salida / nombre).string()), contenido) << nombre;
        }
        EXPECT_EQ(testsupport::fileNamesIn(salida), nombres);
        // The large entries were never held whole; the sound one was read whole by its pieces.
        EXPECT_EQ(enteros.size(), 1u);
        EXPECT_EQ(enteros["E01.DBF"], contenidos[1]);
        EXPECT_EQ(porPartes["E00.DBF"], contenidos[0]);
        EXPECT_EQ(completos["E00.DBF"], 1);
        EXPECT_EQ(completos["E02.DBF"], 0);
    }
}

// Large entries are read and written beside their places on several threads at once, but each
// takes its place in the archive's order: every entry is told in that order, and a stop asked for
// at an entry before them leaves no file of theirs, at its place or beside it.
TEST(ZipEngine, LargeEntriesReadAtOnceTakeTheirPlacesInTheirOrder)
{
    TempDir dir;
    const std::vector<std::string> nombres = {"E00.DBF", "E01.DBF", "E02.DBF", "E03.DBF", "E04.DBF"};
    const std::vector<std::string> contenidos = LetrasAlAzar(
        5, 19, {std::size_t{3000}, std::size_t{3000}, std::size_t{3} << 20, std::size_t{3} << 19, std::size_t{3000}});
    EscribeArchivoZip(dir.file("P.KRW"), nombres, contenidos);

    const fs::path salida = dir.path() / "out";
    platform::UnzRequest unz{dir.file("P.KRW"), {"*.DBF"}, salida.string()};
    unz.sync = false;
    unz.overwrite = true;
    std::mutex mutex;
    std::map<std::string, std::string> porPartes;
    unz.onPieces = [&](const std::string& nombre) -> platform::ZipEntryPieces {
        return [&, nombre](std::string_view parte, bool entera) {
            const std::lock_guard lock(mutex);
            if (!entera)
                porPartes[nombre] += parte;
        };
    };
    std::vector<std::string> dichos;
    const auto anota = [&](const platform::ZipEngineEvent& e) { AnotaEvento(dichos, e); };

    fs::create_directory(salida);
    EXPECT_EQ(platform::UnzEngExec(unz, [&](const platform::ZipEngineEvent& e) { anota(e); return true; }), 5);
    std::vector<std::string> esperados;
    for (std::size_t i = 0; i < nombres.size(); ++i) {
        esperados.push_back("new " + nombres[i]);
        esperados.push_back("done");
        EXPECT_EQ(testsupport::readFile((salida / nombres[i]).string()), contenidos[i]) << nombres[i];
    }
    EXPECT_EQ(dichos, esperados);
    EXPECT_EQ(testsupport::fileNamesIn(salida), nombres);
    EXPECT_EQ(porPartes["E02.DBF"], contenidos[2]);
    EXPECT_EQ(porPartes["E03.DBF"], contenidos[3]);

    fs::remove_all(salida);
    fs::create_directory(salida);
    dichos.clear();
    EXPECT_EQ(platform::UnzEngExec(unz, [&](const platform::ZipEngineEvent& e) {
                  anota(e);
                  return !(e.action == platform::ZipAction::NewFile && e.text == "E01.DBF");
              }),
              2);
    EXPECT_EQ(testsupport::fileNamesIn(salida), (std::vector<std::string>{"E00.DBF", "E01.DBF"}));
    ASSERT_FALSE(dichos.empty());
    EXPECT_EQ(dichos.back(), "message Stopped by the user");
}

// While another thread reads a large entry, the caller reads the entries after it that no thread
// has taken yet rather than wait idle: here the one waiting thread three entries get reads the
// large one, and does not end it before the small entry after it has been read, which only the
// caller can then do.
TEST(ZipEngine, TheCallerReadsTheEntriesAfterOneAnotherThreadIsReading)
{
    TempDir dir;
    const std::vector<std::string> nombres = {"E00.DBF", "E01.DBF", "E02.DBF"};
    const std::vector<std::string> contenidos =
        LetrasAlAzar(7, 19, {std::size_t{3000}, std::size_t{3} << 20, std::size_t{3000}});
    EscribeArchivoZip(dir.file("P.KRW"), nombres, contenidos);
    const fs::path salida = dir.path() / "out";
    fs::create_directory(salida);
    platform::UnzRequest unz{dir.file("P.KRW"), {"*.DBF"}, salida.string()};
    unz.sync = false;
    std::mutex mutex;
    std::condition_variable cambio;
    bool grandeEmpezada = false;
    std::set<std::string> leidas;
    bool esperasCumplidas = true;
    const auto espera = [&](auto hecho) {
        std::unique_lock lock(mutex);
        if (!cambio.wait_for(lock, std::chrono::seconds(10), hecho))
            esperasCumplidas = false;
    };
    unz.onRead = [&](const std::string& nombre, const std::string&) {
        const std::lock_guard lock(mutex);
        leidas.insert(nombre);
        cambio.notify_all();
    };
    unz.onPieces = [&](const std::string&) -> platform::ZipEntryPieces {
        {
            const std::lock_guard lock(mutex);
            grandeEmpezada = true;
            cambio.notify_all();
        }
        return [&](std::string_view, bool entera) {
            if (entera)
                espera([&] { return leidas.count("E02.DBF") > 0; });
        };
    };
    // The caller takes its first entry only once the waiting thread has taken the large one.
    const int extraidas = platform::UnzEngExec(unz, [&](const platform::ZipEngineEvent& e) {
        if (e.action == platform::ZipAction::NewFile && e.text == "E00.DBF")
            espera([&] { return grandeEmpezada; });
        return true;
    });
    EXPECT_EQ(extraidas, 3);
    EXPECT_TRUE(esperasCumplidas);
    for (std::size_t i = 0; i < nombres.size(); ++i)
        EXPECT_EQ(testsupport::readFile((salida / nombres[i]).string()), contenidos[i]) << nombres[i];
}

TEST(FileErrorText, SaysWhatHappenedInSpanish)
{
    EXPECT_EQ(platform::FileErrorText(ENOSPC), "el disco est\xE1 lleno");
    EXPECT_EQ(platform::FileErrorText(EROFS), "la carpeta es de s\xF3lo lectura");
    EXPECT_EQ(platform::FileErrorText(EACCES), "no hay permiso para escribir en la carpeta");
}

// Every failure told to the user says what happened and what to do about it.
TEST(FileFailureText, SaysWhatHappenedAndWhatToDo)
{
    const std::pair<int, const char*> cases[] = {
        {ENOSPC, "No se pudo grabar X: el disco est\xE1 lleno. Libere espacio en el disco y vuelva a intentarlo."},
        {EROFS, "No se pudo grabar X: la carpeta es de s\xF3lo lectura. Elija una carpeta en la que pueda escribir o "
                "cambie los permisos de \xE9sta, y vuelva a intentarlo."},
        {ENOENT, "No se pudo grabar X: la carpeta no existe. Compruebe que la carpeta existe y vuelva a intentarlo."},
        {EISDIR, "No se pudo grabar X: en su lugar hay una carpeta. Cambie el nombre de esa carpeta o elija otro "
                 "nombre, y vuelva a intentarlo."},
        {EIO, "No se pudo grabar X: error de entrada/salida del disco. Compruebe el disco y vuelva a intentarlo."},
    };
    for (const auto& [err, text] : cases)
        EXPECT_EQ(platform::FileFailureText("No se pudo grabar X", err), text) << err;
}

} // namespace
