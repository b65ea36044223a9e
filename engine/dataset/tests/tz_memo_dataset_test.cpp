// Memo fields of table datasets, checked against independent tools: memos written through the
// fields are read back by the python module dbfread, and tables whose memos the python module dbf
// wrote are read through the fields.
#include "engine/dataset/tests/dataset_fixture.h"

#include "engine/dataset/tz_dbf_dataset.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/index/tz_index_open.h"
#include "engine/memo/tz_memo.h"
#include "engine/memo/tz_memo_lines.h"
#include "platform/core/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace tz;
using platform::TDataSetState;

namespace {

// The lookups use the upper-case names NOMBRE and NOTAS. The memo has to stay the second field:
// two tests below reach its stored block number through FieldAddress(2), and another field put in
// front would have them read or overwrite the wrong bytes.
const std::vector<std::string> kWorkFields = {"nombre, C, 10, 0", "notas, M, 10, 0"};

// The texts of four records; the third has no memo. The last has letters outside ASCII, which an
// OEM table keeps in the OEM code page.
const std::vector<std::string> kTexts = {"first line\r\nsecond line", std::string(1500, 'L') + " end", "",
                                         "a\xF1o y m\xE1s\r\n"};

// Gives back what the command printed and drops its exit status, so a failure shows only in the
// text. That is why the callers add 2>&1 and look for a known word or compare the whole output. A
// command that cannot be started gives an empty string.
std::string run(const std::string& command)
{
    std::string out;
    // The pipe is closed by pclose on return, which also waits for the command to end.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char chunk[4096];
    for (size_t got; pipe && (got = fread(chunk, 1, sizeof chunk, pipe.get())) > 0;)
        out.append(chunk, got);
    return out;
}

// Two lower-case digits a byte, the same form as Python's bytes.hex(), so the two sides compare as
// text. The byte 0xF1 gives digits[15] and digits[1], "f1". Reading the bytes as unsigned matters,
// since a negative char would index in front of the digits.
std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Prints NAME|hex of the memo's CP1252 bytes ("-" for none), one record a line; the memo file's
// text is decoded in the encoding given.
const char* const kReadScript = R"(import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding=sys.argv[2]):
    m = r['NOTAS']
    print(r['NOMBRE'] + '|' + ('-' if not m else m.encode('cp1252').hex()))
)";

// Writes a table of NOMBRE C(10) and NOTAS M in the given kind and code page, one record per
// hex text after them.
const char* const kWriteScript = R"(import sys, dbf
t = dbf.Table(sys.argv[1], 'nombre C(10); notas M', dbf_type=sys.argv[2], codepage=sys.argv[3])
t.open(mode=dbf.READ_WRITE)
for k, text in enumerate(sys.argv[4:]):
    t.append(('R%d' % k, bytes.fromhex(text).decode('cp1252')))
t.close()
)";

// TzMemoType and the lines behind MemoLines() belong to the whole program. The type is saved
// before a test and put back after it, and the lines are emptied, so no test starts with what
// another left.
class MemoDataSetTest : public DataSetTest {
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        IndexInit();
        savedType_ = TzMemoType;
    }
    void TearDown() override
    {
        TzMemoType = savedType_;
        MemoLines().clear();
        DataSetTest::TearDown();
    }

    // The table comes back closed. A test that wants a given memo form sets TzMemoType before
    // opening it, because opening a name with no file yet makes an empty table for the test to
    // fill.
    std::unique_ptr<TTzDbf> make(TTzTableLanguage language, const std::string& file = "obras.dbf")
    {
        auto table = std::make_unique<TTzDbf>();
        table->SetName("Obras");
        table->DbfFields = kWorkFields;
        table->ShowProgress = false;
        table->TableLanguage = language;
        table->SetDbfFileName(dir.file(file));
        return table;
    }
    static platform::TField& notes(TTzDbf& table) { return table.FieldByName("NOTAS"); }
    // Leaves the table on the row just posted. An empty text leaves the memo null, as the tests
    // with a row without memo expect.
    static void add(TTzDbf& table, const std::string& name, const std::string& text)
    {
        table.Append();
        table.FieldByName("NOMBRE").SetAsString(name);
        notes(table).SetAsString(text);
        table.Post();
    }
    // Records count from 1. The table stays on the record after the post, so a caller that goes on
    // reading has to move first.
    static void replace(TTzDbf& table, int32_t record, const std::string& text)
    {
        table.Go(record);
        table.Edit();
        notes(table).SetAsString(text);
        table.Post();
    }
    std::string script(const char* name, const char* text) const
    {
        const std::string path = dir.file(name);
        // The stream is a temporary and closes at the end of this statement, so the whole script
        // is on disk before Python is started with its path.
        std::ofstream(path) << text;
        return path;
    }
    std::string readWithDbfread(const std::string& file, const char* encoding) const
    {
        // Errors of the script come back in the same text as the records, so a Python traceback
        // makes the caller's comparison fail and is shown in its message.
        return run("/usr/bin/python3 '" + script("read.py", kReadScript) + "' '" + dir.file(file) + "' " + encoding +
                   " 2>&1");
    }
    // The other tool reads a dBase IV memo with the length its header gives, which counts the
    // header's 8 bytes as data: each memo comes with up to 8 bytes of what follows it in the file.
    static std::string withoutFollowingBytes(const std::string& lines, const std::string& expected)
    {
        std::string out;
        size_t start = 0;
        size_t wanted = 0;
        for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = lines.substr(start, end - start);
            // Both texts are walked line by line in step. Past the end of the expected text the
            // wanted line is empty, but the newline still goes out below, so a record too many
            // remains a difference.
            const size_t wantedEnd = expected.find('\n', wanted);
            const std::string want = expected.substr(wanted, wantedEnd - wanted);
            wanted = wantedEnd + 1;
            // Eight bytes are 16 hex digits. A line is cut only if it begins with the whole wanted
            // line and runs at most 16 digits past it: for "R0|5252", the line "R0|52521a00" is
            // cut to 7 characters. A line that differs earlier or is longer stays as it was read,
            // and the comparison fails.
            if (line.size() > want.size() && line.size() <= want.size() + 16 && line.compare(0, want.size(), want) == 0)
                line.resize(want.size());
            out += line + "\n";
        }
        return out;
    }

    uint8_t savedType_ = 0;
};

TEST_F(MemoDataSetTest, MemosWrittenThroughTheFieldsAreReadByAnotherTool)
{
    // The word ok is printed only if the import succeeds. Without the module the test is skipped,
    // not failed.
    if (run("/usr/bin/python3 -c 'import dbfread' 2>&1 && echo ok").find("ok") == std::string::npos)
        GTEST_SKIP() << "python3 module dbfread is missing";
    struct Case {
        uint8_t form;
        TTzTableLanguage language;
        const char* encoding;
    };
    const Case cases[] = {
        {kDbase4Memo, tlAnsi, "cp1252"},
        {kDbase4Memo, tlOem, "cp850"},
        {kFoxMemo, tlAnsi, "cp1252"},
        {kFoxMemo, tlOem, "cp850"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.form) + " " + c.encoding);
        TzMemoType = c.form;
        // The form and the encoding are part of the name, so each case starts on a new file
        // although all of them share one directory.
        const std::string file = std::string("obras") + std::to_string(c.form) + c.encoding + ".dbf";
        auto table = make(c.language, file);
        table->Open();
        ASSERT_NE(dynamic_cast<platform::TMemoField*>(&notes(*table)), nullptr);
        EXPECT_EQ(notes(*table).DataType(), platform::TFieldType::ftMemo);
        std::string expected;
        for (size_t k = 0; k < kTexts.size(); ++k) {
            add(*table, "R" + std::to_string(k), kTexts[k]);
            expected += "R" + std::to_string(k) + "|" + (kTexts[k].empty() ? "-" : hex(kTexts[k])) + "\n";
        }
        // A memo replaced, a memo removed, and an edit cancelled after its memo was written.
        const std::string replaced(700, 'R');
        // Record 1 grows from 23 bytes to 700, and record 2 goes from 1504 bytes to no memo at
        // all.
        replace(*table, 1, replaced);
        replace(*table, 2, "");
        table->Go(4);
        table->Edit();
        notes(*table).SetAsString("never posted");
        // The row already reads its new text while the edit is open. After the cancel it has to
        // read kTexts[3] again, which the last entry of the kept list checks.
        EXPECT_EQ(notes(*table).AsString(), "never posted");
        table->Cancel();

        const std::vector<std::string> kept = {replaced, "", "", kTexts[3]};
        int32_t record = 1;
        for (table->First(); !table->Eof(); table->Next(), ++record) {
            SCOPED_TRACE(record);
            const platform::TField& field = notes(*table);
            EXPECT_EQ(field.AsString(), kept[size_t(record - 1)]);
            EXPECT_EQ(field.IsNull(), kept[size_t(record - 1)].empty());
            // The two texts differ only in their capitals: "(Memo)" stands for a null memo and
            // "(MEMO)" for one that has text.
            EXPECT_EQ(field.DisplayText(), kept[size_t(record - 1)].empty() ? "(Memo)" : "(MEMO)");
            if (kept[size_t(record - 1)].empty())
                EXPECT_TRUE(std::holds_alternative<std::monostate>(field.Value()));
            else
                EXPECT_EQ(field.Value(), platform::TFieldValue(kept[size_t(record - 1)]));
        }
        table->Close();

        expected = "R0|" + hex(replaced) + "\nR1|-\nR2|-\nR3|" + hex(kTexts[3]) + "\n";
        std::string read = readWithDbfread(file, c.encoding);
        // A FoxPro memo has to match exactly; the allowance for following bytes is made for the
        // dBase IV form alone.
        if (c.form == kDbase4Memo)
            read = withoutFollowingBytes(read, expected);
        EXPECT_EQ(read, expected);
    }
}

TEST_F(MemoDataSetTest, MemosWrittenByAnotherToolAreReadThroughTheFields)
{
    if (run("/usr/bin/python3 -c 'import dbf, dbfread' 2>&1 && echo ok").find("ok") == std::string::npos)
        GTEST_SKIP() << "python3 modules dbf and dbfread are missing";
    struct Case {
        const char* kind;
        const char* codepage;
        TTzTableLanguage language;
        uint8_t form;
    };
    // TzMemoType is not set in this test, so tables of both kinds are read under one and the same
    // setting.
    const Case cases[] = {{"db3", "cp1252", tlAnsi, kDbase3Memo}, {"fp", "cp850", tlOem, kFoxMemo}};
    const std::string writer = script("write.py", kWriteScript);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string arguments;
        // The quotes keep the empty third text as an argument of its own. Without them the shell
        // would drop it, and the writer would make three records instead of four.
        for (const std::string& text : kTexts)
            arguments += " '" + hex(text) + "'";
        const std::string name = std::string("p_") + c.kind;
        // The writer prints nothing when it succeeds, so any output is an error. It is given the
        // name without an extension, and the table is opened below with .dbf added.
        ASSERT_EQ(run("/usr/bin/python3 '" + writer + "' '" + dir.file(name) + "' " + c.kind + " " + c.codepage +
                      arguments + " 2>&1"),
                  "");
        auto table = make(c.language, name + ".dbf");
        table->Open();
        ASSERT_EQ(table->RecordCount(), int(kTexts.size()));
        size_t k = 0;
        for (table->First(); !table->Eof(); table->Next(), ++k) {
            EXPECT_EQ(table->FieldByName("NOMBRE").AsString(), "R" + std::to_string(k));
            // Compared as hex, so that a failure shows line ends and letters outside ASCII byte by
            // byte.
            EXPECT_EQ(hex(notes(*table).AsString()), hex(kTexts[k])) << k;
            // The other tool may give an empty memo a block of its own.
            if (!kTexts[k].empty()) {
                EXPECT_FALSE(notes(*table).IsNull()) << k;
            }
        }
        // A memo written here lands after the other tool's memos and leaves them as they were.
        replace(*table, 2, "added here");
        // Closing and opening again makes the reads below come from the files and not from the row
        // just edited.
        table->Close();
        table->Open();
        table->Go(2);
        EXPECT_EQ(notes(*table).AsString(), "added here");
        table->Go(1);
        EXPECT_EQ(notes(*table).AsString(), kTexts[0]);
        table->Close();
        // Only the FoxPro table goes back to the other tool. A memo the engine writes into a dBase
        // III table is headed and referred to by a negative block, as the next test shows.
        if (c.form == kFoxMemo) {
            EXPECT_EQ(readWithDbfread(name + ".dbf", c.codepage),
                      "R0|" + hex(kTexts[0]) + "\nR1|" + hex("added here") + "\nR2|-\nR3|" + hex(kTexts[3]) + "\n");
        }
    }
}

TEST_F(MemoDataSetTest, ADbase3MemoWrittenThroughAFieldIsHeadedAndReadAsLines)
{
    TzMemoType = kDbase3Memo;
    auto table = make(tlAnsi);
    table->Open();
    add(*table, "UNO", "primera\r\nsegunda");
    table->Close();
    // The stream writes a headed memo, which a dBase III table refers to by its block negated.
    Use(dir.file("obras.dbf") + " EXCLUSIVE");
    Go(1);
    int32_t block = 0;
    // The field's bytes in the record hold the block as a 32-bit number. The first memo of a new
    // file goes to block 1, since block 0 is the memo file's own header; negated, that is -1.
    std::memcpy(&block, FieldAddress(2), sizeof block);
    EXPECT_EQ(block, -1);
    // GetMemo leaves its result in the program's MemoLines(), split at the line ends, which are
    // not part of the lines.
    ASSERT_TRUE(GetMemo(block, 0));
    ASSERT_EQ(MemoLines().lines.size(), 2u);
    EXPECT_EQ(MemoLines().lines[0], "primera");
    EXPECT_EQ(MemoLines().lines[1], "segunda");
    // Gives up the table held EXCLUSIVE, so that the dataset can open it again.
    Use("");
    table->Open();
    EXPECT_EQ(notes(*table).AsString(), "primera\r\nsegunda");
}

TEST_F(MemoDataSetTest, AStreamOverTheMemoReadsSeeksAndWritesInTheActiveRow)
{
    auto table = make(tlAnsi);
    table->Open();
    add(*table, "UNO", "0123456789");
    add(*table, "DOS", "");

    table->First();
    std::unique_ptr<platform::TStream> reader = table->CreateBlobStream(notes(*table), platform::TBlobStreamMode::bmRead);
    EXPECT_EQ(reader->Size(), 10);
    // From position 4 three bytes are "456". Two before the end of ten is position 8, where a
    // request for 16 bytes gets the two that are left.
    EXPECT_EQ(reader->Seek(4, platform::TSeekOrigin::soBeginning), 4);
    char bytes[16] = {};
    EXPECT_EQ(reader->Read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "456");
    EXPECT_EQ(reader->Seek(-2, platform::TSeekOrigin::soEnd), 8);
    EXPECT_EQ(reader->Read(bytes, sizeof bytes), 2);
    EXPECT_EQ(reader->Write("x", 1), 0) << "a read stream writes nothing";
    reader->Close();
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);

    // A write from browse state edits the row; the memo is the row's only once it is posted.
    table->Next();
    int changes = 0;
    platform::TDataSource source;
    // Counts only the changes that name the memo field. Two writes followed by Close have to add
    // up to one, and the count is read after the stream is destroyed, so its end must not report
    // another.
    source.OnDataChange = [&](platform::TField* field) { changes += field == &notes(*table) ? 1 : 0; };
    source.SetDataSet(table.get());
    {
        std::unique_ptr<platform::TStream> writer =
            table->CreateBlobStream(notes(*table), platform::TBlobStreamMode::bmWrite);
        // The row goes into edit when the write stream is made, before the first byte is written.
        EXPECT_EQ(table->State(), TDataSetState::dsEdit);
        EXPECT_EQ(writer->Write("abc", 3), 3);
        EXPECT_EQ(writer->Write("def", 3), 3);
        writer->Close();
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(notes(*table).AsString(), "abcdef");
    table->Post();
    source.SetDataSet(nullptr);
    table->Close();
    table->Open();
    table->Last();
    EXPECT_EQ(notes(*table).AsString(), "abcdef");
}

TEST_F(MemoDataSetTest, WritesAreRefusedWhereTheRowCannotChange)
{
    auto table = make(tlAnsi);
    table->Open();
    add(*table, "UNO", "texto");
    table->Close();

    table->ReadOnly = true;
    table->Open();
    EXPECT_THROW(notes(*table).SetAsString("otro"), std::exception);
    EXPECT_EQ(notes(*table).AsString(), "texto");
    table->Close();

    table->ReadOnly = false;
    table->Open();
    // A field marked read-only refuses the text before the row goes into edit, so the state is
    // still browse afterwards.
    notes(*table).SetReadOnly(true);
    EXPECT_THROW(notes(*table).SetAsString("otro"), platform::EDatabaseError);
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
    notes(*table).SetReadOnly(false);
    EXPECT_THROW(table->CreateBlobStream(table->FieldByName("NOMBRE"), platform::TBlobStreamMode::bmRead),
                 platform::EDatabaseError);
    table->Close();
}

TEST_F(MemoDataSetTest, AMemoWriteThatFailsLeavesTheRowWithItsMemo)
{
    for (uint8_t form : {kDbase3Memo, kDbase4Memo, kFoxMemo}) {
        SCOPED_TRACE(int(form));
        TzMemoType = form;
        const std::string file = "fallo" + std::to_string(form) + ".dbf";
        {
            auto table = make(tlAnsi, file);
            table->Open();
            add(*table, "UNO", "el texto de siempre");
            add(*table, "DOS", "otro");
        }
        // Every step of the memo write fails in turn, until a write meets no failure.
        bool struck = true;
        // Starts as if a fault had struck, so that step 1 runs. The loop ends at the first step
        // number the write never reaches; if 19 steps were not enough, the check after the loop
        // fails.
        for (int step = 1; struck && step < 20; ++step) {
            SCOPED_TRACE(step);
            auto table = make(tlAnsi, file);
            table->Open();
            table->First();
            table->Edit();
            platform::FaultPlan plan;
            plan.OnlyFilesContaining(".DBT");
            if (form == kFoxMemo)
                plan.OnlyFilesContaining(".FPT");
            // From this step on the steps on the memo file fail as on a full disk, so an attempt
            // to clean up after the first failure fails too.
            plan.FailFrom(step, ENOSPC);
            {
                platform::ScopedFileFaults faults(plan);
                try {
                    notes(*table).SetAsString(std::string(900, 'N'));
                } catch (const ETzError&) {
                }
            }
            // Whether the write was hit is asked of the plan and not judged by the exception. The
            // faults have ended by now, so the posts below run on a working disk.
            struck = plan.Struck();
            if (struck) {
                EXPECT_EQ(notes(*table).AsString(), "el texto de siempre");
                table->Post();
                // A later memo takes no space of the memo the row kept.
                table->Last();
                table->Edit();
                notes(*table).SetAsString(std::string(2000, 'Z'));
                table->Post();
                table->First();
                EXPECT_EQ(notes(*table).AsString(), "el texto de siempre");
            } else {
                // Reached in the last pass, where the whole write went through and the row takes
                // the new text.
                table->Post();
                EXPECT_EQ(notes(*table).AsString(), std::string(900, 'N'));
            }
            table->Close();
        }
        EXPECT_FALSE(struck) << "the write ends without failing after a few steps";
    }
}

TEST_F(MemoDataSetTest, ADamagedMemoIsAnEngineErrorAndChangesNothing)
{
    for (uint8_t form : {kDbase3Memo, kDbase4Memo, kFoxMemo}) {
        SCOPED_TRACE(int(form));
        TzMemoType = form;
        const std::string file = "dano" + std::to_string(form) + ".dbf";
        {
            auto table = make(tlAnsi, file);
            table->Open();
            add(*table, "UNO", "primero");
            add(*table, "DOS", std::string(2000, 'S'));
            add(*table, "TRES", "");
        }
        std::string memoFile;
        // The memo file has the table's stem and an extension that depends on the form, so it is
        // found by the stem.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().stem() == "dano" + std::to_string(form) && entry.path().extension() != ".dbf")
                memoFile = entry.path().filename().string();
        ASSERT_FALSE(memoFile.empty());

        // The first row refers to a block far beyond the memo file, and the memo file ends in the
        // middle of the second row's memo.
        Use(dir.file(file) + " EXCLUSIVE");
        Go(1);
        // The sign follows the way each form refers to a memo: headed memos in a dBase III table
        // have their block negated, so the far block is negative there too.
        const int32_t farAway = form == kDbase3Memo ? -100000 : 100000;
        std::memcpy(FieldAddress(2), &farAway, sizeof farAway);
        Replace();
        Use("");
        std::vector<uint8_t> memo = bytesOf(memoFile);
        ASSERT_GT(memo.size(), 2000u);
        // The 2000-byte memo was the last one written, so cutting 1000 bytes off the end leaves it
        // begun but not whole. The size check above keeps the subtraction from going below zero.
        memo.resize(memo.size() - 1000);
        writeBytes(memoFile, memo);
        // Taken after the damage was done, so the comparison at the end shows that reading the
        // damaged memos wrote nothing.
        const std::vector<uint8_t> tableBytes = bytesOf(file);

        auto table = make(tlAnsi, file);
        table->Open();
        for (int32_t record : {1, 2}) {
            SCOPED_TRACE(record);
            table->Go(record);
            // Whether a memo is null follows from the row's block number alone. The damage appears
            // only when the text is read.
            EXPECT_FALSE(notes(*table).IsNull());
            EXPECT_THROW(notes(*table).AsString(), ETzError);
        }
        table->Go(3);
        EXPECT_EQ(notes(*table).AsString(), "");
        table->Close();
        EXPECT_EQ(bytesOf(memoFile), memo);
        EXPECT_EQ(bytesOf(file), tableBytes);
    }
}

} // namespace
