#pragma once

#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_error.h"
#include "engine/expr/tests/fake_field_source.h"
#include "engine/expr/tz_expr.h"
#include "platform/core/message_box.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tz::testing {

struct ProgramHalted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Work area 1 "BARRAS" (the current one) and work area 2 "CARGAS", one record each, British
// dates with the century. Engine errors are inspected by the tests (automatic handling off); a
// halt of the program would throw ProgramHalted.
class ExprTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetErrorState();
        platform::setHaltHandler([](const std::string& text, const std::string&, int) {
            throw ProgramHalted(text);
        });
        SetAutoHandling(false);
        savedStyle_ = TzDateStyle;
        savedCentury_ = TzCentury;
        Set_Date_To(British);
        TzCentury = true;

        auto& bars = source_.AddArea(1, "BARRAS");
        FakeFieldSource::AddField(bars, "NODO", 'N', 4);
        FakeFieldSource::AddField(bars, "BARR", 'N', 4);
        FakeFieldSource::AddField(bars, "MOME", 'L', 1);
        FakeFieldSource::AddField(bars, "DESC", 'C', 10);
        FakeFieldSource::AddField(bars, "FECH", 'D', 8);
        FakeFieldSource::AddField(bars, "VALO", 'N', 10, 3);
        FakeFieldSource::AddField(bars, "NOTA", 'M', 10);
        FakeFieldSource::AddField(bars, "GRUPO", 'N', 2);
        FakeFieldSource::AddField(bars, "NOMB", 'N', 2);
        FakeFieldSource::AddField(bars, "LEFT", 'C', 4);
        FakeFieldSource::AddField(bars, "LARG", 'F', 8, 2);
        FakeFieldSource::AddDbfRecord(bars, {"12", "3", "T", "ABC", "20000101", "2.567", "1", "7", "45",
                                             "izq", "-1.50"});
        bars.memos[1] = {"Primera linea ", "segunda"};

        auto& loads = source_.AddArea(2, "CARGAS");
        FakeFieldSource::AddField(loads, "NODO", 'N', 6, 2);
        FakeFieldSource::AddField(loads, "NOMB", 'C', 8);
        FakeFieldSource::AddDbfRecord(loads, {"7.25", "VIENTO"});

        SetFieldSource(&source_);
    }

    void TearDown() override
    {
        SetFieldSource(nullptr);
        TzDateStyle = savedStyle_;
        TzCentury = savedCentury_;
        platform::setHaltHandler(nullptr);
        ResetErrorState();
    }

    // Compiles or fails the test; the expression is freed at the end of the test.
    TzExpr* Compile(const std::string& text)
    {
        TzExpr* expr = AssignExpr(text);
        if (expr)
            owned_.push_back(expr);
        return expr;
    }

    ~ExprTest() override
    {
        for (TzExpr*& expr : owned_)
            FreeExpr(expr);
    }

    FakeFieldSource source_;
    std::vector<TzExpr*> owned_;

private:
    uint8_t savedStyle_ = 0;
    bool savedCentury_ = false;
};

} // namespace tz::testing
