#pragma once

#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_record.h"
#include "engine/memo/tz_memo.h"
#include "engine/memo/tz_memo_lines.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// An engine with the memo layer installed, and tables of one character field and one memo field
// in any of the three memo forms.
class MemoTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        savedType_ = tz::TzMemoType;
        tz::InstallMemoServices();
    }
    void TearDown() override
    {
        tz::TzMemoType = savedType_;
        tz::MemoLines().clear();
        EngineTest::TearDown();
    }

    static std::string memoName(uint8_t form) { return form == tz::kFoxMemo ? "T.FPT" : "T.DBT"; }

    // T.DBF with NAME C(10) and NOTE M, its memo file of the given form, opened exclusively.
    void openTable(uint8_t form, bool exclusive = true)
    {
        tz::TzMemoType = form;
        create("T.DBF", {{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}});
        tz::TzMemoType = savedType_;
        reopen(exclusive);
    }
    void reopen(bool exclusive = true)
    {
        tz::CloseArea();
        tz::Use(dir.file("T.DBF") + (exclusive ? " EXCLUSIVE" : ""));
    }

    static void setLines(const std::vector<std::string>& lines)
    {
        tz::MemoLineStore& store = tz::MemoLines();
        store.clear();
        for (const auto& line : lines)
            store.add(line, tz::LineEndHard);
    }
    // The memo's lines, each with its line end as the memo holds it.
    static std::string memoText(int32_t block)
    {
        EXPECT_TRUE(tz::GetMemo(block, 0));
        std::string text;
        const tz::MemoLineStore& store = tz::MemoLines();
        for (size_t k = 0; k < store.lines.size(); ++k) {
            text += store.lines[k];
            if (store.ends[k] == tz::LineEndHard)
                text += "\r\n";
            else if (store.ends[k] == tz::LineEndSoft)
                text += "\x8D\n";
        }
        return text;
    }
    // Writes a memo of text (hard line ends at each CR LF) replacing the memo at block.
    static int32_t writeMemo(const std::string& text, int32_t block = 0)
    {
        tz::MemoLineStore& store = tz::MemoLines();
        store.clear();
        size_t start = 0;
        for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            store.add(text.substr(start, end - start), tz::LineEndHard);
        store.pending = text.substr(start);
        return tz::EditMemo(block);
    }

    static int32_t memoField()
    {
        int32_t block = 0;
        std::memcpy(&block, tz::FieldAddress(2), sizeof block);
        return block;
    }
    static void appendRecord(const std::string& name, int32_t block)
    {
        tz::ClearRecord();
        std::memcpy(tz::FieldAddress(1) + 1, name.data(), std::min<size_t>(name.size(), 10));
        std::memcpy(tz::FieldAddress(2), &block, sizeof block);
        tz::Append();
    }
    static void goTo(int32_t record) { tz::ReadRecord(*tz::CurrentWorkArea(), record); }

    static uint32_t le32(const std::vector<uint8_t>& bytes, size_t at)
    {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    }
    static uint32_t be32(const std::vector<uint8_t>& bytes, size_t at)
    {
        return uint32_t(bytes[at + 3]) | uint32_t(bytes[at + 2]) << 8 | uint32_t(bytes[at + 1]) << 16 |
               uint32_t(bytes[at]) << 24;
    }

    uint8_t savedType_ = 0x8B;
};
