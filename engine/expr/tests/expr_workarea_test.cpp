/*
 * Runs compiled expressions against real tables opened in the engine's work areas. Each test
 * creates a table, fills it through the record buffer with Append, compiles an expression and then
 * moves between records to see its value change. The tests cover fields of the current area,
 * aliased fields of another area, the deletion mark, an empty table and the service entry points
 * that filters use. The field source is shared by the whole engine, so it is installed in SetUp
 * and removed in TearDown.
 */
#include "engine/dbf/tests/engine_fixture.h"
#include "engine/dbf/tz_hooks.h"
#include "engine/dbf/tz_record.h"
#include "engine/dbf/tz_workarea.h"
#include "engine/expr/tz_expr.h"
#include "engine/expr/tz_expr_services.h"

#include <cstring>
#include <string>

namespace tz {
namespace {

class ExprWorkAreaTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        InstallExpressionServices();
    }
    void TearDown() override
    {
        SetFieldSource(nullptr);
        EngineTest::TearDown();
    }

    // The slot of a whole-number field is a 64-bit integer, while a field with decimals holds a
    // double. The setter must match the field's declaration, as the bytes are copied without
    // conversion.
    static void SetNumber(uint8_t n, int64_t value) { std::memcpy(FieldAddress(n), &value, sizeof value); }
    static void SetReal(uint8_t n, double value) { std::memcpy(FieldAddress(n), &value, sizeof value); }
    // A text slot is a length byte followed by the characters. The text must fit the field, since
    // its length is not checked here.
    static void SetText(uint8_t n, const std::string& text)
    {
        uint8_t* p = FieldAddress(n);
        p[0] = static_cast<uint8_t>(text.size());
        std::memcpy(p + 1, text.data(), text.size());
    }

    // BARRAS: BARR N 4, MOME L, DESC C 10, FECH D, VALO N 8.2; three records.
    void OpenBars()
    {
        create("barras.dbf", {{"barr", 'N', 4, 0}, {"mome", 'L', 1, 0}, {"desc", 'C', 10, 0},
                              {"fech", 'D', 8, 0}, {"valo", 'N', 8, 2}});
        Use(dir.file("barras.dbf") + " EXCLUSIVE");
        const struct {
            int barr;
            bool mome;
            const char* desc;
            const char* fech;
            double valo;
        } rows[] = {{1, true, "pilar", "01/01/2000", 1.25}, {3, true, "viga", "15/03/2001", -2.5},
                    {3, false, "Viga \xE1", "  /  /    ", 0}};
        // The buffer is cleared before each row and appended after its last field is set. Field
        // numbers start at 1, in the order given to create.
        for (const auto& row : rows) {
            ClearRecord();
            SetNumber(1, row.barr);
            *FieldAddress(2) = row.mome;
            SetText(3, row.desc);
            SetText(4, row.fech);
            SetReal(5, row.valo);
            Append();
        }
    }

    // Copies the characters into a string, so the caller holds no pointer into the evaluator's
    // result.
    static std::string TextOf(TzExpr* expr) { return static_cast<const char*>(EvalCompiled(expr)); }
};

TEST_F(ExprWorkAreaTest, FieldsOfTheCurrentRecordOfATable)
{
    OpenBars();
    TzExpr* filter = AssignExpr("BARR=3 .AND.  MOME=.T.");
    TzExpr* text = AssignExpr("STR(BARR,2)+'|'+DESC+'|'+DTOS(FECH)+'|'+STR(VALO,6,2)+'|'+STR(RECNO(),1)");
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(text, nullptr) << TzErrorMsg;
    // Record 1 fails on BARR and record 3 on MOME, so each half of the condition has a record that
    // only it rejects.
    const bool expected[] = {false, true, false};
    // DESC keeps its padding to 10 characters, and the blank date of record 3 gives eight blanks
    // from DTOS.
    const char* texts[] = {" 1|pilar     |20000101|  1.25|1", " 3|viga      |20010315| -2.50|2",
                           " 3|Viga \xE1    |        |  0.00|3"};
    for (int32_t r = 1; r <= 3; ++r) {
        // The expressions were compiled once, before this loop. They read the fields on
        // evaluation, so loading another record is enough to change their result.
        ReadRecord(*CurrentWorkArea(), r);
        EXPECT_EQ(*static_cast<const int32_t*>(EvalCompiled(filter)), expected[r - 1] ? 1 : 0) << r;
        EXPECT_EQ(TextOf(text), texts[r - 1]) << r;
    }
    FreeExpr(filter);
    FreeExpr(text);
}

TEST_F(ExprWorkAreaTest, AliasedFieldsOfAnotherWorkArea)
{
    OpenBars();
    create("cargas.dbf", {{"carg", 'N', 4, 0}, {"nomb", 'C', 8, 0}});
    Select(2);
    Use(dir.file("cargas.dbf") + " EXCLUSIVE ALIAS CARGAS");
    ClearRecord();
    SetNumber(1, 7);
    SetText(2, "VIENTO");
    Append();
    // Area 1 must be current again before compiling, because the unqualified desc and barr are
    // looked up there.
    Select(1);
    TzExpr* expr = AssignExpr("cargas->nomb + desc + STR(cargas->carg + barr, 3)");
    ASSERT_NE(expr, nullptr) << TzErrorMsg;
    ReadRecord(*CurrentWorkArea(), 2);
    // The sum is 7 + 3, written in width 3 as a blank and 10, after viga padded to 10 characters.
    EXPECT_EQ(TextOf(expr), "VIENTO  viga       10");
    FreeExpr(expr);
    // With automatic handling off, the failed compilation returns null and leaves its code in
    // TzErrorCode to be checked.
    SetAutoHandling(false);
    EXPECT_EQ(AssignExpr("nomb"), nullptr); // not a field of the current work area
    EXPECT_EQ(TzErrorCode, 351);
}

TEST_F(ExprWorkAreaTest, DeletedReadsTheDeletionMark)
{
    OpenBars();
    ReadRecord(*CurrentWorkArea(), 2);
    DeleteRec();
    TzExpr* expr = AssignExpr("DELETED()");
    ASSERT_NE(expr, nullptr);
    EXPECT_EQ(*static_cast<const int32_t*>(EvalCompiled(expr)), 1);
    ReadRecord(*CurrentWorkArea(), 1);
    EXPECT_EQ(*static_cast<const int32_t*>(EvalCompiled(expr)), 0);
    FreeExpr(expr);
}

TEST_F(ExprWorkAreaTest, EmptyTableReadsBlankValues)
{
    create("vacia.dbf", {{"barr", 'N', 4, 0}, {"desc", 'C', 5, 0}, {"mome", 'L', 1, 0}});
    Use(dir.file("vacia.dbf"));
    TzExpr* expr = AssignExpr("DESC + STR(BARR, 2) + IIF(MOME, 'T', 'F')");
    ASSERT_NE(expr, nullptr);
    // Five blanks from DESC, then a blank and 0 from STR in width 2, then F for the blank logical.
    EXPECT_EQ(TextOf(expr), "      0F");
    FreeExpr(expr);
}

TEST_F(ExprWorkAreaTest, FiltersThroughTheEngineServices)
{
    OpenBars();
    auto& services = TzExpressionServices();
    ASSERT_TRUE(services.compile && services.evaluateLogical);
    std::unique_ptr<CompiledExpression> filter = services.compile("BARR=3");
    ASSERT_TRUE(filter);
    ReadRecord(*CurrentWorkArea(), 1);
    EXPECT_FALSE(services.evaluateLogical(*CurrentWorkArea(), *filter));
    ReadRecord(*CurrentWorkArea(), 2);
    // The same compiled filter serves both records, and the services take the work area as an
    // argument on each call.
    EXPECT_TRUE(services.evaluateLogical(*CurrentWorkArea(), *filter));
    SetAutoHandling(false);
    EXPECT_FALSE(services.compile("BARR=="));
    EXPECT_EQ(TzErrorCode, 351);
}

} // namespace
} // namespace tz
