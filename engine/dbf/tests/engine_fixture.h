#pragma once

#include "engine/dbf/tests/date_settings.h"
#include "engine/dbf/tz_common.h"
#include "engine/dbf/tz_dbf.h"
#include "engine/dbf/tz_error.h"
#include "engine/dbf/tz_workarea.h"
#include "testdata/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

// A clean engine per test: every slot empty, errors raised as ETzError (so an unexpected engine
// error fails the test with its text), ANSI tables unless a test asks for OEM text, British
// dates with the century.
class EngineTest : public DateSettingsTest {
protected:
    void SetUp() override
    {
        DateSettingsTest::SetUp();
        tz::ResetErrorState();
        tz::StartEngine();
        use(tz::British, true, 1956);
        tz::TzDecimalChar = '.';
        tz::SetRaiseMode(true);
        tz::TzAnsiTables = true;
        tz::TzAutoFixCount = false;
    }
    void TearDown() override
    {
        tz::SetRaiseMode(false);
        tz::SetAutoHandling(false);
        tz::StopEngine();
        tz::ResetErrorState();
        tz::TzAnsiTables = false;
        DateSettingsTest::TearDown();
    }

    // Runs an operation with automatic handling off and returns the error number it left.
    static uint16_t errorOf(const std::function<void()>& operation)
    {
        bool saved = tz::SetAutoHandling(false);
        tz::TzErrorCode = 0;
        tz::TzErrorMsg.clear();
        operation();
        tz::SetAutoHandling(saved);
        return tz::TzErrorCode;
    }

    std::vector<uint8_t> bytesOf(const std::string& name) const
    {
        std::ifstream in(dir.file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(dir.file(name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void create(const std::string& name, std::vector<tz::FieldDefinition> fields) const
    {
        tz::DbfTable table;
        tz::CreateDbf(table, dir.file(name), fields);
    }
    // The node table of the frame programs.
    void createNodes(const std::string& name) const
    {
        create(name, {{"nodo", 'N', 4, 0}, {"desc", 'N', 4, 0}, {"corx", 'N', 12, 5}, {"cory", 'N', 12, 5},
                      {"rele", 'L', 1, 0}});
    }

    testsupport::TempDir dir;
};
