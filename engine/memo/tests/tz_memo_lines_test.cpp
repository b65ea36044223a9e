/*
 * Checks how memo text becomes lines and goes back to bytes. GetMemo splits a memo into the shared
 * line store, which storedLines copies for comparison; EditMemo goes the other way, from the store
 * to a memo on disk. The later tests make the same trip through MemoTextFile, which is bound to a
 * block variable by AssignMemo, opened with Reset, Rewrite or Append, and closed to store what was
 * written. Because the store is shared, a test that fills it by hand clears it first.
 */
#include "engine/memo/tests/memo_fixture.h"

namespace {

// A stored line with its end code: 13 for a hard end, 141 (0x8D) for a soft one, 0 where the text
// was wrapped or the memo ended.
struct Line {
    std::string text;
    uint8_t end;
    bool operator==(const Line& other) const { return text == other.text && end == other.end; }
};

// Shows the length too, since wrapped lines may differ only in trailing blanks.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << "{\"" << line.text << "\" (" << line.text.size() << "), " << int(line.end) << "}";
}

// The store keeps texts and end codes in parallel lists, paired here by index. Text still in
// pending is not included.
std::vector<Line> storedLines()
{
    std::vector<Line> lines;
    const tz::MemoLineStore& store = tz::MemoLines();
    for (size_t k = 0; k < store.lines.size(); ++k)
        lines.push_back({store.lines[k], store.ends[k]});
    return lines;
}

} // namespace

class MemoLinesTest : public MemoTest {
protected:
    void SetUp() override
    {
        MemoTest::SetUp();
        openTable(tz::kDbase3Memo);
    }
    // A classic dBase III memo of exactly these bytes.
    int32_t rawMemo(const std::string& bytes)
    {
        // With no lines in the store, EditMemo writes just the pending text, so line ends and
        // control bytes reach the disk unsplit.
        tz::MemoLineStore& store = tz::MemoLines();
        store.clear();
        store.pending = bytes;
        return tz::EditMemo(0);
    }
};

TEST_F(MemoLinesTest, GetMemoSplitsAtLineEndsAndWrapsAt254)
{
    // The first part and its blank make 201 characters, and the second part no longer fits on that
    // line. In the other text, 250 letters and 3 blanks fill a line of 253 exactly.
    const std::string words = std::string(200, 'w') + " " + std::string(100, 'v');
    const std::string blanks = std::string(250, 'b') + "   " + std::string(10, 'c');
    const struct {
        std::string memo;
        std::vector<Line> lines;
    } cases[] = {
        {std::string(300, 'x'), {{std::string(253, 'x'), 0}, {std::string(47, 'x'), 0}}},
        {"one\r\ntwo", {{"one", 13}, {"two", 0}}},
        {"one\rtwo\r\n", {{"one", 13}, {"two", 13}}},
        {"soft\x8D\nwrap", {{"soft", 141}, {"wrap", 0}}},
        {"end\x03never read", {{"end", 0}}},
        {"\r\n\r\n", {{"", 13}, {"", 13}}},
        // A full line is cut after its last blank; the next word starts the next line.
        {words, {{std::string(200, 'w') + " ", 0}, {std::string(100, 'v'), 0}}},
        {blanks, {{std::string(250, 'b') + "   ", 0}, {std::string(10, 'c'), 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo.substr(0, 20));
        ASSERT_TRUE(tz::GetMemo(rawMemo(c.memo), 0));
        EXPECT_EQ(storedLines(), c.lines);
    }
}

TEST_F(MemoLinesTest, GetMemoStopsAtTheWantedLinesAndAt1024)
{
    std::string many;
    for (int k = 1; k <= 1100; ++k)
        many += std::to_string(k) + "\r\n";
    const int32_t block = rawMemo(many);
    // A count of 3 stops after three lines; a count of 0 asks for all, up to the store's limit of
    // 1024 out of the 1100 written.
    ASSERT_TRUE(tz::GetMemo(block, 3));
    EXPECT_EQ(storedLines(), (std::vector<Line>{{"1", 13}, {"2", 13}, {"3", 13}}));
    ASSERT_TRUE(tz::GetMemo(-block, 0)); // the sign is ignored
    ASSERT_EQ(tz::MemoLines().lines.size(), 1024u);
    EXPECT_EQ(tz::MemoLines().lines.back(), "1024");
    // Block 0 means no memo: the call succeeds and must drop the 1024 lines left from the read
    // before.
    ASSERT_TRUE(tz::GetMemo(0, 0));
    EXPECT_TRUE(tz::MemoLines().lines.empty());
}

TEST_F(MemoLinesTest, EditMemoWritesLinesWithTheirEnds)
{
    tz::MemoLineStore& store = tz::MemoLines();
    store.clear();
    store.add("hard", tz::LineEndHard);
    store.add("soft", tz::LineEndSoft);
    // LineEndNone writes no bytes, so this line and the next run together as "wrapped on". The
    // pending text follows the last line without an end of its own.
    store.add("wrapped ", tz::LineEndNone);
    store.add("on", tz::LineEndHard);
    store.pending = "pending";
    const int32_t block = tz::EditMemo(0);
    ASSERT_EQ(block, 1);
    const std::vector<uint8_t> bytes = bytesOf("T.DBT");
    EXPECT_EQ(std::string(bytes.begin() + 512, bytes.end()), "hard\r\nsoft\x8D\nwrapped on\r\npending\x1A");
    store.clear();
    EXPECT_EQ(tz::EditMemo(0), 0); // nothing to write
}

TEST_F(MemoLinesTest, AnAssignedFileReadsHardLinesAndJoinsTheRest)
{
    int32_t block = rawMemo("first\r\nsecond\x8D\njoined\r\n" + std::string(300, 'y'));
    tz::MemoTextFile file;
    tz::AssignMemo(file, block);
    ASSERT_TRUE(file.assigned());
    ASSERT_EQ(file.Reset(), tz::MemoIoOk);
    std::vector<std::string> lines;
    std::string line;
    int result = 0;
    // ReadLn returns false at the end of the memo as well, so result is what tells a normal end
    // from a failed read.
    while (file.ReadLn(line, result))
        lines.push_back(line);
    EXPECT_EQ(result, tz::MemoIoOk);
    // Only a hard end closes a line here. The soft end is dropped with no blank put in its place,
    // and the 300 characters, which GetMemo would split into 253 and 47, come back whole.
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "secondjoined", std::string(300, 'y')}));
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Close(), tz::MemoIoOk);
}

TEST_F(MemoLinesTest, AnAssignedFileWritesANewMemoAndStoresItsBlock)
{
    int32_t block = rawMemo("old text");
    const int32_t old = block;
    tz::MemoTextFile file;
    tz::AssignMemo(file, block);
    ASSERT_EQ(file.Rewrite(), tz::MemoIoOk);
    // Rewrite zeroes the bound variable at once; the new number arrives only with Close, so block
    // must stay alive until then.
    EXPECT_EQ(block, 0);
    EXPECT_EQ(file.WriteLn("line one"), tz::MemoIoOk);
    EXPECT_EQ(file.Write("line "), tz::MemoIoOk);
    EXPECT_EQ(file.Write("two"), tz::MemoIoOk);
    ASSERT_EQ(file.Close(), tz::MemoIoOk);
    EXPECT_EQ(block, old + 1);
    const std::vector<uint8_t> bytes = bytesOf("T.DBT");
    EXPECT_EQ(std::string(bytes.begin() + block * 512, bytes.end()), "line one\r\nline two\x1A");

    // Appending continues after the last line.
    tz::AssignMemo(file, block);
    ASSERT_EQ(file.Append(), tz::MemoIoOk);
    // The memo ended in "line two" without a line end. The empty WriteLn supplies that end rather
    // than adding a blank line.
    EXPECT_EQ(file.WriteLn(""), tz::MemoIoOk);
    EXPECT_EQ(file.WriteLn("three"), tz::MemoIoOk);
    ASSERT_EQ(file.Close(), tz::MemoIoOk);
    EXPECT_EQ(memoText(block), "line one\r\nline two\r\nthree\r\n");
}

TEST_F(MemoLinesTest, LongWritesAreStoredAsWrappedLines)
{
    int32_t block = 0;
    tz::MemoTextFile file;
    tz::AssignMemo(file, block);
    ASSERT_EQ(file.Rewrite(), tz::MemoIoOk);
    ASSERT_EQ(file.WriteLn(std::string(600, 'q')), tz::MemoIoOk);
    ASSERT_EQ(file.Close(), tz::MemoIoOk);
    EXPECT_EQ(memoText(block), std::string(600, 'q') + "\r\n");
    // Read back through the file, the wrapped pieces come out as one line.
    tz::AssignMemo(file, block);
    ASSERT_EQ(file.Reset(), tz::MemoIoOk);
    std::string line;
    int result = 0;
    ASSERT_TRUE(file.ReadLn(line, result));
    EXPECT_EQ(line, std::string(600, 'q'));
    // The closing line end does not produce an extra empty line.
    EXPECT_FALSE(file.ReadLn(line, result));
}

TEST_F(MemoLinesTest, AFullLineStoreFailsTheWrite)
{
    int32_t block = 0;
    tz::MemoTextFile file;
    tz::AssignMemo(file, block);
    ASSERT_EQ(file.Rewrite(), tz::MemoIoOk);
    for (size_t k = 0; k < tz::kMaxMemoLines; ++k)
        ASSERT_EQ(file.WriteLn("x"), tz::MemoIoOk);
    EXPECT_EQ(file.WriteLn("one too many"), tz::MemoIoWriteFailed);
    // The refused line does not spoil the file: Close still stores the memo, and the full count of
    // lines can be read back.
    EXPECT_EQ(file.Close(), tz::MemoIoOk);
    ASSERT_TRUE(tz::GetMemo(block, 0));
    EXPECT_EQ(tz::MemoLines().lines.size(), tz::kMaxMemoLines);
}

TEST_F(MemoLinesTest, AFileIsNotBoundWithoutAMemoFile)
{
    tz::CloseArea();
    int32_t block = 0;
    tz::MemoTextFile file;
    // With no table open the binding fails, and the file stays unassigned, so a later Reset
    // reports a bad mode.
    EXPECT_EQ(errorOf([&] { tz::AssignMemo(file, block); }), 215);
    EXPECT_FALSE(file.assigned());
    EXPECT_EQ(file.Reset(), tz::MemoIoBadMode);
}
