// Memo tables against independent tools: tables written here are read back by the python module
// dbfread, and tables written by the python module dbf are read here.
#include "engine/memo/tests/memo_fixture.h"

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

std::string run(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        out.append(buffer, got);
    return out;
}

bool hasModule(const std::string& module)
{
    return run("/usr/bin/python3 -c 'import " + module + "' 2>&1 && echo ok").find("ok") != std::string::npos;
}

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

// Prints every record as NAME|hex of its memo's CP1252 bytes ("-" for no memo).
const char* const kReadScript = R"(import sys, dbfread
for r in dbfread.DBF(sys.argv[1], encoding='cp1252'):
    m = r['NOTE']
    print(r['NAME'] + '|' + ('-' if not m else m.encode('cp1252').hex()))
)";

// Writes T.DBF with the given memo kind: one record per argument after the kind.
const char* const kWriteScript = R"(import sys, dbf
t = dbf.Table(sys.argv[1], 'name C(10); note M', dbf_type=sys.argv[2], codepage='cp1252')
t.open(mode=dbf.READ_WRITE)
for k, text in enumerate(sys.argv[3:]):
    t.append(('R%d' % k, bytes.fromhex(text).decode('cp1252')))
t.close()
)";

const std::vector<std::string> kTexts = {
    "first line\r\nsecond line", std::string(1500, 'L') + " end", "", "a\xF1o y m\xE1s\r\n"};

} // namespace

class MemoOracleTest : public MemoTest {
protected:
    // The other tool takes the length of a dBase IV memo (which counts its 8-byte group header) as
    // the length of the data, so each memo it reads carries the 8 bytes that follow it in the file;
    // they are cut here after a check of their number.
    static std::string withoutGroupHeaderLength(const std::string& lines)
    {
        std::string out;
        size_t start = 0;
        for (size_t end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = lines.substr(start, end - start);
            if (line.back() != '-') {
                EXPECT_GT(line.size() - line.find('|'), 16u) << line;
                line.resize(line.size() - 16);
            }
            out += line + "\n";
        }
        return out;
    }

    std::string script(const char* name, const char* text) const
    {
        const std::string path = dir.file(name);
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(MemoOracleTest, TablesWrittenHereAreReadByAnotherTool)
{
    if (!hasModule("dbfread"))
        GTEST_SKIP() << "python3 module dbfread is missing";
    const std::string reader = script("read.py", kReadScript);
    for (uint8_t form : {tz::kDbase3Memo, tz::kDbase4Memo, tz::kFoxMemo}) {
        SCOPED_TRACE(int(form));
        openTable(form);
        std::string expected;
        for (size_t k = 0; k < kTexts.size(); ++k) {
            const std::string name = "R" + std::to_string(k);
            appendRecord(name, kTexts[k].empty() ? 0 : writeMemo(kTexts[k]));
            expected += name + "|" + (kTexts[k].empty() ? "-" : hex(kTexts[k])) + "\n";
        }
        // A memo replaced, in place or elsewhere, and a memo in reused blocks.
        goTo(1);
        const int32_t first = memoField();
        const std::string replaced(700, 'R');
        const int32_t moved = writeMemo(replaced, first);
        std::memcpy(tz::FieldAddress(2), &moved, sizeof moved);
        tz::Replace();
        appendRecord("REUSE", writeMemo("in the freed block"));
        expected = "R0|" + hex(replaced) + expected.substr(expected.find('\n')) + "REUSE|" +
                   hex("in the freed block") + "\n";
        if (form == tz::kDbase4Memo) {
            goTo(5);
            EXPECT_EQ(memoField(), first);
        }
        tz::CloseArea();
        std::string read = run("/usr/bin/python3 '" + reader + "' '" + dir.file("T.DBF") + "' 2>&1");
        if (form == tz::kDbase4Memo)
            read = withoutGroupHeaderLength(read);
        EXPECT_EQ(read, expected);
    }
}

TEST_F(MemoOracleTest, TablesWrittenByAnotherToolAreReadHere)
{
    if (!hasModule("dbf"))
        GTEST_SKIP() << "python3 module dbf is missing";
    const std::string writer = script("write.py", kWriteScript);
    for (const char* kind : {"db3", "fp"}) {
        SCOPED_TRACE(kind);
        std::string arguments;
        for (const auto& text : kTexts)
            arguments += " '" + hex(text) + "'";
        const std::string table = dir.file(std::string("P_") + kind);
        ASSERT_EQ(run("/usr/bin/python3 '" + writer + "' '" + table + "' " + kind + arguments + " 2>&1"), "");
        tz::Use(table + ".dbf EXCLUSIVE");
        EXPECT_EQ(tz::GetMemoType(), std::string(kind) == "db3" ? tz::kDbase3Memo : tz::kFoxMemo);
        ASSERT_EQ(tz::RecCount(), int32_t(kTexts.size()));
        for (size_t k = 0; k < kTexts.size(); ++k) {
            SCOPED_TRACE(k);
            goTo(int32_t(k + 1));
            const int32_t block = memoField();
            // Read as a byte stream, and as lines.
            std::string data;
            if (block != 0) {
                ASSERT_NE(tz::CreateBlobDescriptor(false, block, tz::BlobRead), 0);
                char piece[256];
                for (int32_t got; (got = tz::ReadBlobStream(piece, sizeof piece)) > 0;)
                    data.append(piece, size_t(got));
                tz::DestroyBlobDescriptor();
            }
            EXPECT_EQ(hex(data), hex(kTexts[k]));
            std::string joined;
            ASSERT_TRUE(tz::GetMemo(block, 0));
            for (size_t n = 0; n < tz::MemoLines().lines.size(); ++n)
                joined += tz::MemoLines().lines[n] + (tz::MemoLines().ends[n] == tz::LineEndHard ? "\r\n" : "");
            EXPECT_EQ(joined, kTexts[k]);
        }
        // A memo written here into the other tool's file lands after its memos.
        goTo(1);
        const int32_t added = writeMemo("added here", memoField());
        EXPECT_EQ(memoText(added), "added here");
        goTo(2);
        EXPECT_EQ(memoText(memoField()), kTexts[1]);
        tz::CloseArea();
    }
}
