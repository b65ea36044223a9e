#pragma once

#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_navigate.h"
#include "engine/dbf/tz_record.h"
#include "engine/vfile/tz_vfile.h"

#include <cstring>
#include <string>
#include <vector>

// A virtual file with a character key KEY (C 4) and a whole number TAG (N 6) in a buffer laid
// out as the datasets lay it out: deleted flag, then each field's slot.
class VFileTest : public EngineTest {
protected:
    static constexpr uint16_t kKeyOffset = 1;
    static constexpr uint16_t kTagOffset = 1 + 5;
    static constexpr uint16_t kBufferSize = 1 + 5 + 8;

    void SetUp() override
    {
        EngineTest::SetUp();
        tz::InstallVirtualFiles();
    }

    void open(const std::string& words = "", const std::string& name = "LOADS")
    {
        tz::Use(name + " VIRTUAL FILE" + words, buffer, kBufferSize);
        tz::AddStru({{"key", 'c', 4, 0, kKeyOffset}, {"tag", 'N', 6, 0, kTagOffset}});
    }
    void put(const std::string& key, int64_t tag)
    {
        buffer[0] = 0;
        buffer[kKeyOffset] = static_cast<uint8_t>(key.size());
        std::memset(buffer + kKeyOffset + 1, ' ', 4);
        std::memcpy(buffer + kKeyOffset + 1, key.data(), key.size());
        std::memcpy(buffer + kTagOffset, &tag, sizeof tag);
    }
    void append(const std::string& key, int64_t tag)
    {
        put(key, tag);
        tz::Append();
    }
    std::string key() const { return std::string(reinterpret_cast<const char*>(buffer + kKeyOffset + 1), buffer[kKeyOffset]); }
    int64_t tag() const
    {
        int64_t value = 0;
        std::memcpy(&value, buffer + kTagOffset, sizeof value);
        return value;
    }
    // The tags in list order, read by record number.
    std::vector<int64_t> tags()
    {
        std::vector<int64_t> result;
        for (int32_t n = 1; n <= tz::RecCount(); ++n) {
            tz::Go(n);
            result.push_back(tag());
        }
        return result;
    }
    void keyByField() { tz::Set_VFileKey_To([this] { return key(); }); }

    uint8_t buffer[kBufferSize] = {};
};
