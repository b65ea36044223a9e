#pragma once

// Index files built straight from a list of keys (record i has keys[i - 1]), for the tests of the
// tree itself, and the error state set up so that an unexpected engine error fails the test.
#include "engine/dbf/tz_error.h"
#include "engine/index/tz_index_build.h"
#include "engine/index/tz_index_node.h"
#include "platform/core/message_box.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace treetest {

struct Halted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An engine error that nobody guarded ends the program: in a test it throws Halted.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tz::ResetErrorState();
        platform::setHaltHandler([](const std::string& text, const std::string&, int) { throw Halted(text); });
    }
    void TearDown() override
    {
        platform::setHaltHandler(nullptr);
        tz::ResetErrorState();
    }
};

inline std::string numberKey(double value)
{
    std::string key(8, '\0');
    std::memcpy(key.data(), &value, 8);
    return key;
}

inline std::string textKey(const std::string& text, size_t length)
{
    std::string key = text.substr(0, length);
    key.resize(length, ' ');
    return key;
}

// Writes an index of the keys, with an anchor naming the table; the result of the tree build.
inline tz::TreeBuild buildFile(const std::string& path, char type, const std::vector<std::string>& keys,
                               bool unique = false, const std::string& table = "TABLA.DBF",
                               size_t sortMemory = tz::kSortMemory)
{
    const auto keyLength = static_cast<uint16_t>(type == 'C' ? (keys.empty() ? 10 : keys[0].size()) : 8);
    platform::SharedFile file;
    EXPECT_EQ(file.create(path), 0);
    auto result = tz::BuildIndexTree(file, path, keyLength, tz::KeyCompareFor(type), unique,
                                     static_cast<int32_t>(keys.size()), [&](int32_t record, uint8_t* key) {
                                         std::memcpy(key, keys[record - 1].data(), keyLength);
                                         return true;
                                     },
                                     sortMemory);
    if (result.error == 0) {
        auto head = tz::AnchorHead::Make(type, keyLength, unique);
        head.SetRootPage(result.rootPage);
        head.SetPageCount(result.rootPage + 1);
        auto anchor = tz::MakeAnchorPage(head, "KEY", static_cast<int32_t>(keys.size()), table);
        EXPECT_EQ(file.writeAt(0, anchor.data(), anchor.size()), 0);
    }
    file.close();
    return result;
}

inline bool openForWalk(tz::IndexDesc& index, const std::string& path)
{
    std::string expression;
    return tz::LoadIndexFile(index, path, platform::FileAccess::ReadWrite, platform::FileShare::DenyNone, expression);
}

} // namespace treetest
