#pragma once

// A table of the shape the programs index (a name, a number with decimals, a date, a group) in
// a clean engine with the expression and index layers installed.
#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_lock.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr_services.h"
#include "engine/index/tests/ndx_checker.h"
#include "engine/index/tz_index_open.h"
#include "engine/index/tz_index_search.h"
#include "engine/index/tz_index_state.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct Row {
    std::string nombre;
    double valor;
    std::string fecha; // dd/mm/yyyy, empty for a blank date
    int grupo;
};

class IndexTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        tz::IndexInit();
        tz::InstallExpressionServices();
        create("TABLA.DBF", {{"NOMBRE", 'C', 10, 0}, {"VALOR", 'N', 10, 2}, {"FECHA", 'D', 8, 0}, {"GRUPO", 'N', 2, 0}});
    }
    void TearDown() override
    {
        tz::SetRaiseMode(false);
        tz::SetAutoHandling(false);
        for (uint8_t a = 1; a <= tz::kCallerAreas; ++a) {
            tz::Select(a);
            tz::CloseIndexes();
        }
        EngineTest::TearDown();
    }

    void open(const std::string& extra = " EXCLUSIVE") { tz::Use(dir.file("TABLA.DBF") + extra); }

    static void setText(uint8_t field, const std::string& text)
    {
        uint8_t* p = tz::FieldAddress(field);
        const uint8_t length = tz::FieldLen(field);
        std::string padded = text.substr(0, length);
        padded.resize(length, ' ');
        p[0] = length;
        std::memcpy(p + 1, padded.data(), length);
    }
    static void setReal(uint8_t field, double value) { std::memcpy(tz::FieldAddress(field), &value, sizeof value); }
    static void setInteger(uint8_t field, int64_t value) { std::memcpy(tz::FieldAddress(field), &value, sizeof value); }
    static void setDate(uint8_t field, const std::string& text)
    {
        uint8_t* p = tz::FieldAddress(field);
        p[0] = static_cast<uint8_t>(text.size());
        std::memcpy(p + 1, text.data(), text.size());
    }
    static void fill(const Row& row)
    {
        setText(1, row.nombre);
        setReal(2, row.valor);
        setDate(3, row.fecha);
        setInteger(4, row.grupo);
    }
    // Appends a row (taking the append lock of a shared table).
    static void append(const Row& row)
    {
        tz::ClearRecord();
        fill(row);
        if (!tz::CurrentWorkArea()->exclusive)
            tz::ALock();
        tz::Append();
        if (!tz::CurrentWorkArea()->exclusive)
            tz::Unlock();
    }
    static void replaceCurrent(const Row& row)
    {
        fill(row);
        if (!tz::CurrentWorkArea()->exclusive)
            tz::RLock();
        tz::Replace();
        if (!tz::CurrentWorkArea()->exclusive)
            tz::Unlock();
    }

    // Stands on record r as navigation leaves it: the record read, the index layer told its key.
    static void goTo(int32_t r)
    {
        tz::ReadRecord(*tz::CurrentWorkArea(), r);
        tz::StoreKeys(false, 1);
    }

    ndxcheck::Report check(const std::string& name) const { return ndxcheck::check(dir.file(name)); }
};

// Key bytes of the rows as the test computes them itself.
inline std::string textKey(const std::string& text, size_t length)
{
    std::string key = text.substr(0, length);
    key.resize(length, ' ');
    return key;
}

inline std::string doubleKey(double value)
{
    std::string key(8, '\0');
    std::memcpy(key.data(), &value, 8);
    return key;
}

// Julian day number of a dd/mm/yyyy date (the civil calendar's formula), 0 for a blank date.
inline double julianDay(const std::string& date)
{
    if (date.empty())
        return 0;
    int d = std::stoi(date.substr(0, 2)), m = std::stoi(date.substr(3, 2)), y = std::stoi(date.substr(6, 4));
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}
