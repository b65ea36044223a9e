/*
 * Drives TZipArchiver through packing, listing and extracting real archives in a temporary folder,
 * and compares the results with the files on disk and with the unzip and Python tools, which have
 * to be installed. The calls follow one pattern: SetZipFilename lists the archive at once,
 * FSpecArgs takes file names or patterns, and Add or Extract does the work and leaves its count in
 * SuccessCnt. Failures mostly come as coded messages, which the Recorder collects through the
 * event handlers; a damaged later entry raises EZipStreamError instead.
 */
#include "structure/util/zip_archiver.h"

#include "platform/core/message_box.h"
#include "testdata/support/files.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::readFile;
using testsupport::runCommand;
using testsupport::writeFile;

namespace fs = std::filesystem;
using shared::TZipArchiver;

// Keeps the process's current folder, which an extract changes.
class KeepCurrentFolder {
public:
    KeepCurrentFolder() : saved_(fs::current_path()) {}
    ~KeepCurrentFolder() { fs::current_path(saved_); }

private:
    fs::path saved_;
};

// Collects what the archiver reports through its events. The handlers hold a pointer to this
// object, so it must stay where it is once attach has run.
struct Recorder {
    std::vector<std::pair<int, std::string>> messages;
    std::vector<std::string> newFiles;
    int dirUpdates = 0;

    void attach(TZipArchiver& zip)
    {
        zip.OnMessage = [this](TZipArchiver&, int code, const std::string& text) { messages.emplace_back(code, text); };
        // While packing, kind 0 comes once for each file stored, with its name; the other kinds
        // are left out.
        zip.OnProgress = [this](TZipArchiver&, int kind, const std::string& name, int64_t) {
            if (kind == 0)
                newFiles.push_back(name);
        };
        zip.OnDirUpdate = [this](TZipArchiver&) { ++dirUpdates; };
    }
};

class ZipArchiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zip.Unattended = true;
        zip.AddCompLevel = 6;
        zip.ExtrOptions = {shared::TExtrOption::ExtrOverWrite};
        // Attached before a test names an archive, so the notification of the first listing is
        // counted as well.
        recorder.attach(zip);
        fs::create_directory(dir.path() / "proj");
        for (const auto& [name, body] : tables)
            writeFile(dir.path() / "proj" / name, body);
    }

    std::string archive() const { return dir.file("proj/CASA.KRW"); }

    // Names the archive, queues the tables in the order of the list and adds them; the entries
    // keep that order. Add empties the queue.
    void pack()
    {
        zip.SetZipFilename(archive());
        for (const auto& [name, body] : tables)
            zip.FSpecArgs().push_back(dir.file("proj/" + name));
        zip.Add();
    }

    testsupport::TempDir dir;
    TZipArchiver zip;
    Recorder recorder;
    // Declared after dir and so destroyed before it: the process has left the temporary folder by
    // the time dir goes away.
    KeepCurrentFolder keepFolder;
    // The length 14 is 13 characters of text plus the 0x1A byte, which has to come through like
    // the rest. The 70000 bytes are more than the 65535 that a 16-bit size can hold.
    const std::vector<std::pair<std::string, std::string>> tables = {
        {"CASA_PRO.DBF", std::string("project table\x1A", 14)},
        {"CASA_NOD.DBF", std::string(70000, 'n')},
        {"CASA_BAR.DBF", "bars"},
    };
};

TEST_F(ZipArchiverTest, PacksUnderBareNamesReadableByUnzip)
{
    pack();
    EXPECT_EQ(zip.SuccessCnt(), 3);
    EXPECT_TRUE(zip.FSpecArgs().empty());
    int status = 0;
    // Exit code 0 means that unzip has read the entries and found their checksums right.
    runCommand("unzip -tqq '" + archive() + "' 2>&1", &status);
    EXPECT_EQ(status, 0);
    std::string names = runCommand("unzip -Z1 '" + archive() + "'");
    EXPECT_EQ(names, "CASA_PRO.DBF\nCASA_NOD.DBF\nCASA_BAR.DBF\n");
    // The archive was listed again after the add.
    ASSERT_EQ(zip.Count(), 3);
    EXPECT_EQ(zip.Entries()[1].FileName, "CASA_NOD.DBF");
    EXPECT_EQ(zip.Entries()[1].UncompressedSize, 70000u);
    // Method 8 is deflate in the zip format.
    EXPECT_EQ(zip.Entries()[1].CompressionMethod, 8);
    EXPECT_EQ(zip.StubOffset(), 0);
    EXPECT_EQ(recorder.newFiles, (std::vector<std::string>{"CASA_PRO.DBF", "CASA_NOD.DBF", "CASA_BAR.DBF"}));
}

// The archive and the base folder named in full or from the working folder: the base folder becomes
// the working folder, and the archive read is still the one named.
TEST_F(ZipArchiverTest, ExtractReplacesTablesInTheBaseFolderAndStaysThere)
{
    pack();
    struct Case {
        const char* names;
        std::string archive;
        std::string baseDir;
    };
    const Case cases[] = {
        {"in full", archive(), dir.file("proj")},
        {"from the working folder", "proj\\CASA.KRW", "proj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        // The first pass leaves the process in "proj", from where the relative names of the second
        // case would lead nowhere.
        fs::current_path(dir.path());
        // Without this the second pass would find the right contents left by the first and prove
        // nothing.
        for (const auto& [name, body] : tables)
            writeFile(dir.path() / "proj" / name, "stale");
        zip.SetZipFilename(c.archive);
        zip.ExtrBaseDir = c.baseDir;
        zip.FSpecArgs().push_back("*.*");
        zip.Extract();
        EXPECT_EQ(zip.SuccessCnt(), 3);
        for (const auto& [name, body] : tables)
            EXPECT_EQ(readFile(dir.path() / "proj" / name), body) << name;
        // The system reports the working folder with links resolved, so the expected path is made
        // canonical too.
        EXPECT_EQ(fs::current_path(), fs::canonical(dir.path() / "proj"));
    }
}

TEST_F(ZipArchiverTest, ExtractWithoutOverwriteKeepsExistingFiles)
{
    pack();
    writeFile(dir.path() / "proj" / "CASA_BAR.DBF", "newer");
    // Takes away the ExtrOverWrite that SetUp put in.
    zip.ExtrOptions.clear();
    zip.ExtrBaseDir = dir.file("proj");
    zip.FSpecArgs().push_back("CASA_*.DBF");
    zip.Extract();
    EXPECT_EQ(readFile(dir.path() / "proj" / "CASA_BAR.DBF"), "newer");
}

// A table of an accented name, asked for by a pattern or by its very name (as the data module
// packs its tables): stored under its name in UTF-8, marked so, as other zip tools read it; listed
// and extracted under its CP1252 name inside, its UTF-8 one on disk.
TEST_F(ZipArchiverTest, AccentedNamesAreCp1252InsideAndUtf8OnDisk)
{
    for (const char* spec : {"\\A\xF1o_*.DBF", "\\A\xF1o_PRO.DBF"}) {
        SCOPED_TRACE(spec);
        // Removes the archive of the previous pass, so the single entry counted below was stored
        // by this one.
        fs::remove(dir.path() / "proj" / "A\u00F1o.KRW");
        writeFile(dir.path() / "proj" / "A\u00F1o_PRO.DBF", "year");
        zip.SetZipFilename(dir.file("proj") + "/A\xF1o.KRW");
        zip.FSpecArgs().push_back(dir.file("proj") + spec);
        zip.Add();
        EXPECT_EQ(zip.SuccessCnt(), 1);
        ASSERT_EQ(zip.Count(), 1);
        EXPECT_EQ(zip.Entries()[0].FileName, "A\xF1o_PRO.DBF");
        ASSERT_TRUE(fs::exists(dir.path() / "proj" / "A\u00F1o.KRW"));
        // Python reads an entry name as UTF-8 only if the entry is marked so, and as CP437
        // otherwise; the right name here proves the mark.
        EXPECT_EQ(runCommand("cd / && /usr/bin/python3 -c \"import sys, zipfile; "
                             "print(*zipfile.ZipFile(sys.argv[1]).namelist())\" '" + dir.file("proj/A\u00F1o.KRW") + "'"),
                  "A\u00F1o_PRO.DBF\n");
        // With the table gone from disk, the text read at the end can only come from the archive.
        fs::remove(dir.path() / "proj" / "A\u00F1o_PRO.DBF");
        zip.ExtrBaseDir = dir.file("proj");
        zip.FSpecArgs().push_back("*");
        zip.Extract();
        EXPECT_EQ(readFile(dir.path() / "proj" / "A\u00F1o_PRO.DBF"), "year");
    }
}

TEST_F(ZipArchiverTest, CodedMessagesOfMisuse)
{
    // Both the file list and the archive name are missing: the empty list is told first, with 301.
    // With a file queued, the next Add gets as far as the missing name and reports 102.
    zip.Add();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], std::make_pair(301, std::string("Error - no files to zip")));
    zip.FSpecArgs().push_back(dir.file("proj/CASA_PRO.DBF"));
    zip.Add();
    EXPECT_EQ(recorder.messages.back(), std::make_pair(102, std::string("Error - no zip filename specified")));
    // A name is set but no such file exists; Extract reports the same code 102 with another text.
    zip.SetZipFilename(dir.file("proj/NADA.KRW"));
    zip.Extract();
    EXPECT_EQ(recorder.messages.back(), std::make_pair(102, std::string("Error - no zip file specified")));
    // With Trace on, a plain notice such as the loaded engine comes through OnMessage too, under
    // code 0.
    zip.Trace = true;
    zip.LoadUnzEng();
    EXPECT_EQ(recorder.messages.back(), std::make_pair(0, std::string("UNZ engine loaded")));
}

TEST_F(ZipArchiverTest, ListingAMissingArchiveIsEmptyAndStillNotifies)
{
    zip.SetZipFilename(dir.file("proj/NADA.KRW"));
    EXPECT_EQ(zip.Count(), 0);
    EXPECT_EQ(recorder.dirUpdates, 1);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(ZipArchiverTest, AddThatStoresNothingDoesNotListAgain)
{
    zip.SetZipFilename(archive());
    // Taken after SetZipFilename, which notifies by itself, so only a listing caused by Add could
    // raise the count.
    int updates = recorder.dirUpdates;
    zip.FSpecArgs().push_back(dir.file("proj/NOTHING*.DBF"));
    zip.Add();
    EXPECT_EQ(zip.SuccessCnt(), 0);
    EXPECT_EQ(recorder.dirUpdates, updates);
}

struct StubCase {
    size_t stubSize;
    bool listed;
};

// GoogleTest finds this function by its name and argument type to show the parameter; without it
// the raw bytes of the struct would be printed.
void PrintTo(const StubCase& c, std::ostream* os) { *os << "stub of " << c.stubSize << " bytes"; }

class ZipStubTest : public ZipArchiverTest, public ::testing::WithParamInterface<StubCase> {};

TEST_P(ZipStubTest, ArchiveBehindAStub)
{
    pack();
    std::string body = readFile(archive());
    std::string stub(GetParam().stubSize, 'x');
    writeFile(dir.path() / "proj" / "STUB.KRW", stub + body);
    // Drops what packing may have sent, so the checks below see only the messages about STUB.KRW.
    recorder.messages.clear();
    zip.SetZipFilename(dir.file("proj/STUB.KRW"));
    if (GetParam().listed) {
        EXPECT_EQ(zip.Count(), 3);
        EXPECT_EQ(zip.StubOffset(), static_cast<int64_t>(GetParam().stubSize));
        EXPECT_TRUE(recorder.messages.empty());
    } else {
        EXPECT_EQ(zip.Count(), 0);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0], std::make_pair(1036, std::string("No valid zip entries found 2")));
    }
}

// Tests both sides of the limit: a first header 60000 bytes into the file is still found, while
// one at 60001 is not and gives number 2.
INSTANTIATE_TEST_SUITE_P(Stubs, ZipStubTest,
                         ::testing::Values(StubCase{0, true}, StubCase{1000, true}, StubCase{60000, true},
                                           StubCase{60001, false}),
                         [](const auto& info) { return "stub" + std::to_string(info.param.stubSize); });

struct SearchFailure {
    std::string bytes;
    std::string message;
};

void PrintTo(const SearchFailure& c, std::ostream* os) { *os << c.message; }

class ZipSearchTest : public ZipArchiverTest, public ::testing::WithParamInterface<SearchFailure> {};

TEST_P(ZipSearchTest, SearchEndsWhereTheFileEnds)
{
    writeFile(dir.path() / "proj" / "BAD.KRW", GetParam().bytes);
    zip.SetZipFilename(dir.file("proj/BAD.KRW"));
    EXPECT_EQ(zip.Count(), 0);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back(), std::make_pair(1036, GetParam().message));
}

// The number at the end tells how far the search got: 1 with no "P" in the file, 3 when it ends
// after "P", 4 after "PK", 5 after "PK\x03". The last case is a bare local header of 4 + 14 + 4 +
// 8 = 30 bytes. FF FF 00 00 at offset 18 is a compressed size of 65535, lowest byte first, with no
// data behind it, and the search ends with number 1 again.
INSTANTIATE_TEST_SUITE_P(Failures, ZipSearchTest,
                         ::testing::Values(SearchFailure{"hello", "No valid zip entries found 1"},
                                           SearchFailure{"xxP", "No valid zip entries found 3"},
                                           SearchFailure{"xxPK", "No valid zip entries found 4"},
                                           SearchFailure{std::string("xxPK\x03", 5), "No valid zip entries found 5"},
                                           // a header that claims more data than the file holds
                                           SearchFailure{std::string("PK\x03\x04", 4) + std::string(14, '\0')
                                                             + std::string("\xFF\xFF\x00\x00", 4)
                                                             + std::string(8, '\0'),
                                                         "No valid zip entries found 1"}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ZipArchiverTest, DamagedEntryAfterAGoodOneRaises)
{
    pack();
    std::string body = readFile(archive());
    // Point the second local header's compressed size far beyond the end of the file.
    size_t second = body.find(std::string("PK\x03\x04", 4), 4);
    ASSERT_NE(second, std::string::npos);
    // The compressed size takes bytes 18 to 21 of a local header, lowest first. 4 + 14 + 3 = 21 is
    // the highest, so 0x7F there makes the size at least 0x7F000000, about 2.1 GB.
    body[second + 4 + 14 + 3] = '\x7F';
    writeFile(archive(), body);
    // The inner catch checks the text and throws again, so that EXPECT_THROW can still check the
    // type. The exception comes out of SetZipFilename, since naming an archive lists it.
    EXPECT_THROW(
        {
            try {
                zip.SetZipFilename(archive());
            } catch (const shared::EZipStreamError& e) {
                EXPECT_STREQ(e.what(), "Error 3 reading Zip file");
                throw;
            }
        },
        shared::EZipStreamError);
}

TEST_F(ZipArchiverTest, CraftedEntryNamesNeverLeaveTheBaseFolder)
{
    fs::create_directory(dir.path() / "other");
    std::string crafted = dir.file("proj/EVIL.KRW");
    // Python writes this archive because Add stores bare names here and would not produce such
    // entries.
    std::string script = "import zipfile\n"
                         "z = zipfile.ZipFile('" + crafted + "', 'w')\n"
                         "z.writestr('../other/ESCAPE.KTX', 'overwritten')\n"
                         "z.writestr('/tmp/ABSOLUTE.KTX', 'overwritten')\n"
                         "z.writestr('sub/CASA_PRO.DBF', 'from sub')\n"
                         "z.close()\n";
    writeFile(dir.path() / "make.py", script);
    int status = 0;
    runCommand("/usr/bin/python3 '" + dir.file("make.py") + "'", &status);
    ASSERT_EQ(status, 0);
    writeFile(dir.path() / "other" / "ESCAPE.KTX", "original");

    // With folder names kept, names that climb out or are absolute are refused.
    zip.SetZipFilename(crafted);
    zip.ExtrBaseDir = dir.file("proj");
    zip.ExtrOptions = {shared::TExtrOption::ExtrOverWrite, shared::TExtrOption::ExtrDirNames};
    zip.FSpecArgs().push_back("*");
    zip.Extract();
    EXPECT_EQ(readFile(dir.path() / "other" / "ESCAPE.KTX"), "original");
    EXPECT_EQ(readFile(dir.path() / "proj" / "sub" / "CASA_PRO.DBF"), "from sub");
    // Only "sub/CASA_PRO.DBF" counts; the two refused entries do not.
    EXPECT_EQ(zip.SuccessCnt(), 1);

    // Without folder names every entry lands in the base folder under its bare name.
    zip.ExtrOptions = {shared::TExtrOption::ExtrOverWrite};
    zip.FSpecArgs().push_back("*");
    zip.Extract();
    EXPECT_EQ(readFile(dir.path() / "other" / "ESCAPE.KTX"), "original");
    EXPECT_EQ(readFile(dir.path() / "proj" / "ESCAPE.KTX"), "overwritten");
    // SetUp wrote a table of this name; with ExtrOverWrite the entry from "sub" replaces it.
    EXPECT_EQ(readFile(dir.path() / "proj" / "CASA_PRO.DBF"), "from sub");
}

TEST_F(ZipArchiverTest, EngineMessagesLoseTheirLineEnd)
{
    // The signature is right, but the 100 bytes of "z" behind it give no sensible header fields.
    writeFile(dir.path() / "proj" / "NOTZIP.KRW", std::string("PK\x03\x04", 4) + std::string(100, 'z'));
    recorder.messages.clear();
    zip.SetZipFilename(dir.file("proj/NOTZIP.KRW"));
    zip.FSpecArgs().push_back("*");
    zip.Extract();
    ASSERT_FALSE(recorder.messages.empty());
    const std::string& text = recorder.messages.back().second;
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(zip.SuccessCnt(), 0);
}

TEST_F(ZipArchiverTest, SelfExtractorFromAnArchive)
{
    // Any 1000 bytes serve as the extractor program here; the test never runs it.
    writeFile(dir.path() / "proj" / "ZIPSFX.BIN", std::string(1000, 's'));
    zip.SFXPath = dir.file("proj/ZIPSFX.BIN");
    zip.SFXCaption = "Caja";
    zip.SFXOverWriteMode = shared::TSFXOverWriteMode::OvrAlways;
    zip.SetZipFilename(dir.file("proj/CASA.ZIP"));
    for (const auto& [name, body] : tables)
        zip.FSpecArgs().push_back(dir.file("proj/" + name));
    zip.Add();
    ASSERT_EQ(zip.ConvertSFX(), 0);
    EXPECT_FALSE(fs::exists(dir.path() / "proj" / "CASA.ZIP"));
    std::string exe = readFile(dir.path() / "proj" / "CASA.exe");
    // Also keeps the substr and index reads below inside the file.
    ASSERT_GT(exe.size(), 1256u);
    // Behind the 1000 bytes of program come "MPU" at 1000, a 4 at 1004 that matches the length of
    // "Caja", and the caption itself at 1007. This block takes 256 bytes, so the zip data starts
    // at 1000 + 256 = 1256.
    EXPECT_EQ(exe.substr(1000, 3), "MPU");
    EXPECT_EQ(exe[1003], 8);
    EXPECT_EQ(exe[1004], 4);
    EXPECT_EQ(exe.substr(1007, 4), "Caja");
    // The archiver now works on the new .exe in place of the .ZIP, which is gone, and has listed
    // it.
    EXPECT_EQ(zip.ZipFilename(), dir.file("proj/CASA.exe"));
    EXPECT_EQ(zip.Count(), 3);
    EXPECT_EQ(zip.StubOffset(), 1256);
}

TEST_F(ZipArchiverTest, SelfExtractorTextsTooLong)
{
    // One character over the limit of 249; the other two texts add nothing, so the total told is
    // 250.
    zip.SFXCaption = std::string(250, 'c');
    writeFile(dir.path() / "proj" / "A.ZIP", "");
    zip.SetZipFilename(dir.file("proj/A.ZIP"));
    // Drops whatever listing the empty archive has sent, so the message checked is the one from
    // ConvertSFX.
    recorder.messages.clear();
    EXPECT_EQ(zip.ConvertSFX(), -9);
    ASSERT_FALSE(recorder.messages.empty());
    EXPECT_EQ(recorder.messages.back().first, 801);
    EXPECT_EQ(recorder.messages.back().second,
              "Error - The total size of the 3 text properties exceeds 249!\r\n"
              "SFXCaption + SFXDefaultDir + SFXCommandLine = 250");
}

} // namespace
