/*
 * Checks the typed fields of a dataset: reading, writing, converting, showing and storing their
 * values. Most tests use the Fields fixture, an in-memory dataset opened on its first row, and
 * reach the fields by name. Writing needs Edit first; Post then carries the values into the stored
 * rows and Cancel drops them. Two kinds of text are kept apart throughout: AsString is for values,
 * while DisplayText and Text are for the user and follow the shared display settings. The last two
 * tests need no open dataset.
 */
#include "platform/core/field.h"

#include <gtest/gtest.h>

#include "platform/core/dataset.h"
#include "platform/core/tests/mem_dataset.h"

namespace platform {
namespace {

using testing::Column;
using testing::TMemDataSet;

// One row of every type, then a row of nulls; the dataset stands in edit mode on request.
class Fields : public ::testing::Test {
protected:
    Fields()
    {
        // The values stand in the order of the columns declared below. The integer does not fit in
        // 32 bits, and the date is a leap day.
        ds.AddRow({std::string("Viga 1"), std::int64_t{5000000000}, 1234.5678, true, EncodeDate(2000, 2, 29)});
        ds.AddRow({TFieldValue{}, TFieldValue{}, TFieldValue{}, TFieldValue{}, TFieldValue{}});
        ds.Open();
    }
    // The display settings are shared by all fields and outlive the dataset, so they are put back
    // to the defaults; otherwise a test that sets a decimal comma would change the results of
    // those after it.
    ~Fields() override { SetDisplayFormatSettings(TFormatSettings{}); }

    TField& F(const char* name) { return ds.FieldByName(name); }
    // The unchecked cast holds only as long as VALOR is declared as an ftFloat column.
    TFloatField& Float() { return static_cast<TFloatField&>(F("VALOR")); }

    TMemDataSet ds{std::vector<Column>{{"NOMBRE", TFieldType::ftString, 10},
                                        {"NUMERO", TFieldType::ftInteger, 0},
                                        {"VALOR", TFieldType::ftFloat, 0},
                                        {"ARTI", TFieldType::ftBoolean, 0},
                                        {"FECHA", TFieldType::ftDate, 0}}};
};

TEST_F(Fields, AreFoundByNameWithoutRegardToCaseAndByNumber)
{
    // Fields(i) counts from 0 and FieldByNumber from 1, so VALOR is Fields(2) and number 4 is
    // ARTI.
    for (const char* name : {"VALOR", "valor", "Valor", "vALoR"})
        EXPECT_EQ(ds.FindField(name), &ds.Fields(2)) << name;
    EXPECT_EQ(ds.FindField("VALORES"), nullptr);
    EXPECT_EQ(ds.FindField(""), nullptr);
    ds.SetName("TzSec");
    try {
        ds.FieldByName("PESO");
        // Reached only when nothing was thrown; without it a missing exception would let the test
        // pass.
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "TzSec: Field 'PESO' not found");
    }
    EXPECT_EQ(ds.FieldByNumber(4), &F("arti"));
    EXPECT_EQ(ds.FieldByNumber(9), nullptr);
    EXPECT_EQ(F("NOMBRE").FieldNo(), 1);
    EXPECT_EQ(F("NOMBRE").Size(), 10);
    EXPECT_EQ(F("NUMERO").DataType(), TFieldType::ftInteger);
    EXPECT_EQ(F("FECHA").FieldKind(), TFieldKind::fkData);
    EXPECT_EQ(F("FECHA").DataSet(), &ds);
}

TEST_F(Fields, ReadTheirValuesInEveryType)
{
    EXPECT_EQ(F("NOMBRE").AsString(), "Viga 1");
    EXPECT_EQ(F("NUMERO").AsInteger(), 5000000000) << "integers are 64-bit";
    EXPECT_EQ(F("NUMERO").AsString(), "5000000000");
    EXPECT_DOUBLE_EQ(F("NUMERO").AsFloat(), 5e9);
    EXPECT_DOUBLE_EQ(F("VALOR").AsFloat(), 1234.5678);
    // The fraction is rounded, not cut: 1234.5678 gives 1235.
    EXPECT_EQ(F("VALOR").AsInteger(), 1235);
    EXPECT_EQ(F("VALOR").AsString(), "1234.5678");
    EXPECT_TRUE(F("ARTI").AsBoolean());
    EXPECT_EQ(F("ARTI").AsString(), "True");
    // 1 January 2000 is day 36526, and 29 February comes 59 days later.
    EXPECT_EQ(F("FECHA").AsDateTime(), 36585);
    EXPECT_EQ(F("FECHA").AsString(), "29/02/2000");
    EXPECT_EQ(std::get<double>(F("VALOR").Value()), 1234.5678);
}

TEST_F(Fields, NullsReadAsEmptyAndZero)
{
    // Moves to the second row, where all five values are null. The typed getters answer zero,
    // false or an empty text there, so only IsNull or Value can tell a null from a real zero.
    ds.Next();
    for (int i = 0; i < ds.FieldCount(); ++i) {
        EXPECT_TRUE(ds.Fields(i).IsNull()) << ds.Fields(i).FieldName();
        EXPECT_EQ(ds.Fields(i).AsString(), "") << ds.Fields(i).FieldName();
        EXPECT_EQ(ds.Fields(i).DisplayText(), "") << ds.Fields(i).FieldName();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(ds.Fields(i).Value()));
    }
    EXPECT_EQ(F("NUMERO").AsInteger(), 0);
    EXPECT_EQ(F("VALOR").AsFloat(), 0.0);
    EXPECT_FALSE(F("ARTI").AsBoolean());
    EXPECT_EQ(F("FECHA").AsDateTime(), 0.0);
}

TEST_F(Fields, WriteTheirValuesInEveryType)
{
    ds.Edit();
    F("NOMBRE").SetAsString("Columna larga de texto");
    EXPECT_EQ(F("NOMBRE").AsString(), "Columna la") << "cut to the field's size";
    // Blanks around a number are ignored.
    F("NUMERO").SetAsString(" -42 ");
    EXPECT_EQ(F("NUMERO").AsInteger(), -42);
    F("NUMERO").SetAsFloat(2.5);
    EXPECT_EQ(F("NUMERO").AsInteger(), 2) << "halves round to even";
    F("NUMERO").SetAsFloat(3.5);
    EXPECT_EQ(F("NUMERO").AsInteger(), 4);
    F("VALOR").SetAsString("1e3");
    EXPECT_DOUBLE_EQ(F("VALOR").AsFloat(), 1000.0);
    F("VALOR").SetAsInteger(7);
    EXPECT_EQ(F("VALOR").AsString(), "7");
    F("ARTI").SetAsBoolean(false);
    EXPECT_FALSE(F("ARTI").AsBoolean());
    F("FECHA").SetAsDateTime(36526.75);
    EXPECT_EQ(F("FECHA").AsDateTime(), 36526.0) << "a date keeps whole days";
    // Read in the default day, month, year order, this is 1 March and not 3 January.
    F("FECHA").SetAsString("1/3/2000");
    EXPECT_EQ(F("FECHA").AsDateTime(), EncodeDate(2000, 3, 1));
    // A value of another type is converted to the field's own: the integer is kept as the text
    // "12", which can be read as a number again.
    F("NOMBRE").SetValue(std::int64_t{12});
    EXPECT_EQ(F("NOMBRE").AsString(), "12");
    EXPECT_EQ(F("NOMBRE").AsInteger(), 12);
    ds.Post();
    // Post has brought the last value written to each field into the row, in the field's own type:
    // VALOR was set from the integer 7 and is stored as a double.
    const auto& row = ds.Rows()[0];
    EXPECT_EQ(std::get<std::string>(row[0]), "12");
    EXPECT_EQ(std::get<std::int64_t>(row[1]), 4);
    EXPECT_EQ(std::get<double>(row[2]), 7.0);
    EXPECT_EQ(std::get<bool>(row[3]), false);
}

TEST_F(Fields, ClearAndEmptyTextsMakeNulls)
{
    ds.Edit();
    for (const char* name : {"NUMERO", "VALOR", "ARTI", "FECHA"}) {
        // An empty text is not an error for these types, although it is neither a number nor a
        // date; it makes the field null.
        F(name).SetAsString("");
        EXPECT_TRUE(F(name).IsNull()) << name;
    }
    F("NOMBRE").Clear();
    EXPECT_TRUE(F("NOMBRE").IsNull());
    ds.Post();
    for (const auto& value : ds.Rows()[0])
        EXPECT_TRUE(std::holds_alternative<std::monostate>(value));
}

TEST_F(Fields, RefuseValuesTheyCannotHold)
{
    ds.Edit();
    // Two kinds of error are told apart: EConvertError for a text or number that cannot be
    // converted, and EDatabaseError for an access the field type does not offer. An unknown
    // boolean text belongs to the second kind.
    EXPECT_THROW(F("NUMERO").SetAsString("12a"), EConvertError);
    EXPECT_THROW(F("VALOR").SetAsString("1,5"), EConvertError) << "texts for values use '.'";
    EXPECT_THROW(F("FECHA").SetAsString("30/02/2000"), EConvertError);
    EXPECT_THROW(F("ARTI").SetAsString("quizas"), EDatabaseError);
    EXPECT_THROW(F("NUMERO").SetAsBoolean(true), EDatabaseError);
    EXPECT_THROW(F("FECHA").AsInteger(), EDatabaseError);
    try {
        F("ARTI").AsFloat();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot access field 'ARTI' as type Float");
    }
    F("NOMBRE").SetAsString("abc");
    EXPECT_THROW(F("NOMBRE").AsInteger(), EConvertError);
    // The value is a valid double but far beyond 64 bits, so reading it as an integer throws
    // instead of returning a meaningless number.
    F("VALOR").SetAsFloat(1e300);
    EXPECT_THROW(F("VALOR").AsInteger(), EConvertError);
    ds.Cancel();
}

TEST_F(Fields, FloatsShowTheirDisplayFormat)
{
    EXPECT_EQ(F("VALOR").DisplayText(), "1234.5678") << "no format: general text";
    // The precision counts significant digits, so five of them leave 1234.6.
    Float().SetPrecision(5);
    EXPECT_EQ(F("VALOR").DisplayText(), "1234.6");
    Float().SetDisplayFormat("0.00");
    // The display format works on the full value and not on the text already cut to five digits,
    // which would have given 1234.60.
    EXPECT_EQ(F("VALOR").DisplayText(), "1234.57");
    Float().SetDisplayFormat("0.");
    EXPECT_EQ(F("VALOR").DisplayText(), "1235");
    Float().SetDisplayFormat("#,##0.00");
    EXPECT_EQ(F("VALOR").DisplayText(), "1,234.57");
    EXPECT_EQ(F("VALOR").Text(), "1234.6") << "the edit text has no display format";
    // Neither the precision nor the format touches AsString, so no digits are lost when a value is
    // passed on as text.
    EXPECT_EQ(F("VALOR").AsString(), "1234.5678");

    auto& numero = static_cast<TIntegerField&>(F("NUMERO"));
    numero.SetDisplayFormat("#,##0");
    EXPECT_EQ(numero.DisplayText(), "5,000,000,000");
    EXPECT_EQ(numero.Text(), "5000000000");
}

TEST_F(Fields, DisplayTextsFollowTheDisplaySettingsOnly)
{
    Float().SetDisplayFormat("#,##0.00");
    TFormatSettings spanish;
    spanish.DecimalSeparator = ',';
    spanish.ThousandSeparator = '.';
    SetDisplayFormatSettings(spanish);
    // In the format itself "," and "." keep their fixed roles; only the characters written out
    // come from the settings.
    EXPECT_EQ(F("VALOR").DisplayText(), "1.234,57");
    Float().SetDisplayFormat("");
    EXPECT_EQ(F("VALOR").DisplayText(), "1234,5678");
    EXPECT_EQ(F("VALOR").Text(), "1234,5678");
    EXPECT_EQ(F("VALOR").AsString(), "1234.5678") << "values keep the '.'";
    ds.Edit();
    // SetText reads what a user types, with the decimal comma of the settings, while SetAsString
    // keeps to the point. Each refuses the other's form, so the two cannot be exchanged.
    F("VALOR").SetText("2,5");
    EXPECT_DOUBLE_EQ(F("VALOR").AsFloat(), 2.5);
    EXPECT_THROW(F("VALOR").SetText("2.5"), EConvertError);
    EXPECT_THROW(F("VALOR").SetAsString("2,5"), EConvertError);
    F("VALOR").SetText("");
    EXPECT_TRUE(F("VALOR").IsNull());
    F("NUMERO").SetText("17");
    EXPECT_EQ(F("NUMERO").AsInteger(), 17);
    ds.Cancel();
}

TEST_F(Fields, BooleansShowTheirDisplayValues)
{
    auto& arti = static_cast<TBooleanField&>(F("ARTI"));
    // The width is that of the longer text, here "False"; with "Si;No" it drops to 2.
    EXPECT_EQ(arti.DisplayWidth(), 5);
    arti.SetDisplayValues("Si;No");
    EXPECT_EQ(arti.DisplayText(), "Si");
    // Unlike a float's, a boolean's AsString does use the display texts, and SetAsString expects
    // them in return.
    EXPECT_EQ(arti.AsString(), "Si");
    EXPECT_EQ(arti.DisplayWidth(), 2);
    ds.Edit();
    arti.SetAsString("no");
    EXPECT_FALSE(arti.AsBoolean());
    EXPECT_EQ(arti.DisplayText(), "No");
    // The start of a display text is enough and case does not matter. The words "True" and "False"
    // are no longer taken once other texts are set.
    arti.SetAsString("S");
    EXPECT_TRUE(arti.AsBoolean());
    arti.SetDisplayValues("SI;NO");
    arti.SetAsString("n");
    EXPECT_EQ(arti.DisplayText(), "NO");
    EXPECT_THROW(arti.SetAsString("True"), EDatabaseError);
    // An empty setting brings back "True" and "False".
    arti.SetDisplayValues("");
    EXPECT_EQ(arti.AsString(), "False");
    arti.SetDisplayValues("Yes");
    EXPECT_EQ(arti.AsString(), "") << "no false text after a lone true text";
    ds.Cancel();
}

TEST_F(Fields, CarryTheDisplayPropertiesGridsUse)
{
    TField& valor = F("VALOR");
    EXPECT_EQ(valor.DisplayLabel(), "VALOR");
    valor.SetDisplayLabel("X [m]");
    EXPECT_EQ(valor.DisplayLabel(), "X [m]");
    EXPECT_EQ(valor.DisplayName(), "X [m]");
    // An empty label means the field name again, not a blank heading.
    valor.SetDisplayLabel("");
    EXPECT_EQ(valor.DisplayLabel(), "VALOR");

    // Unless a width is set, a text field takes its size, an integer 11 and a float 10.
    EXPECT_EQ(F("NOMBRE").DisplayWidth(), 10);
    EXPECT_EQ(F("NUMERO").DisplayWidth(), 11);
    EXPECT_EQ(valor.DisplayWidth(), 10);
    valor.SetDisplayWidth(14);
    EXPECT_EQ(valor.DisplayWidth(), 14);

    EXPECT_EQ(F("NOMBRE").Alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(F("NUMERO").Alignment(), TAlignment::taRightJustify);
    EXPECT_EQ(valor.Alignment(), TAlignment::taRightJustify);
    valor.SetAlignment(TAlignment::taCenter);
    EXPECT_EQ(valor.Alignment(), TAlignment::taCenter);

    EXPECT_TRUE(valor.Visible());
    valor.SetVisible(false);
    EXPECT_FALSE(valor.Visible());
    EXPECT_FALSE(valor.ReadOnly());
    valor.SetReadOnly(true);
    EXPECT_TRUE(valor.ReadOnly());
    EXPECT_EQ(valor.Tag(), 0);
    valor.SetTag(-3);
    EXPECT_EQ(valor.Tag(), -3);
    EXPECT_EQ(valor.Index(), 2);
    // Display properties may change while the dataset is open, but the size may not.
    EXPECT_THROW(F("NOMBRE").SetSize(4), EDatabaseError) << "sizes are fixed while open";
}

TEST_F(Fields, DatesFollowTheDisplayShortDateFormat)
{
    TFormatSettings iso;
    iso.ShortDateFormat = "yyyy/mm/dd";
    // The "/" in a date format stands for the separator of the settings, so "yyyy/mm/dd" is
    // written with "-".
    iso.DateSeparator = '-';
    SetDisplayFormatSettings(iso);
    // For dates, AsString follows the display settings as well, and SetAsString below reads the
    // same order of year, month and day.
    EXPECT_EQ(F("FECHA").AsString(), "2000-02-29");
    EXPECT_EQ(F("FECHA").DisplayText(), "2000-02-29");
    ds.Edit();
    F("FECHA").SetAsString("1999-12-31");
    EXPECT_EQ(F("FECHA").AsDateTime(), EncodeDate(1999, 12, 31));
    ds.Cancel();
}

TEST(FieldValues, TurnIntoKeyTexts)
{
    EXPECT_EQ(FieldValueToString(TFieldValue{}), "");
    EXPECT_EQ(FieldValueToString(TFieldValue{std::string("ab")}), "ab");
    EXPECT_EQ(FieldValueToString(TFieldValue{std::int64_t{-12}}), "-12");
    EXPECT_EQ(FieldValueToString(TFieldValue{2.5}), "2.5");
    EXPECT_EQ(FieldValueToString(TFieldValue{true}), "True");
    EXPECT_TRUE(SameFieldName("corx", "CORX"));
    EXPECT_FALSE(SameFieldName("corx", "CORY"));
    // The whole name must match; being the start of a longer one is not enough.
    EXPECT_FALSE(SameFieldName("cor", "CORX"));
}

TEST(FieldSlots, KeepEachTypeAndNull)
{
    // These fields belong to no dataset: the slot helpers are static and take what they need from
    // the field itself.
    TStringField text("T", TFieldKind::fkCalculated, 4);
    TIntegerField number("N", TFieldKind::fkCalculated);
    TBooleanField flag("B", TFieldKind::fkCalculated);
    struct Slots : TDataSet { // reaches the protected slot helpers
        using TDataSet::FieldSlotSize;
        using TDataSet::ReadFieldSlot;
        using TDataSet::WriteFieldSlot;
    };
    EXPECT_EQ(Slots::FieldSlotSize(text), 6);
    // An integer takes its 8 bytes and one more, a boolean 1 and one more. The extra byte is what
    // lets a stored false or zero differ from null.
    EXPECT_EQ(Slots::FieldSlotSize(number), 9);
    EXPECT_EQ(Slots::FieldSlotSize(flag), 2);
    std::uint8_t slot[16] = {};
    TFieldValue value;
    EXPECT_FALSE(Slots::ReadFieldSlot(slot, text, value)) << "zero bytes are null";
    // The text is cut to the field's size of 4, so it cannot run past its 6-byte slot.
    Slots::WriteFieldSlot(slot, text, std::string("abcdef"));
    ASSERT_TRUE(Slots::ReadFieldSlot(slot, text, value));
    EXPECT_EQ(std::get<std::string>(value), "abcd");
    Slots::WriteFieldSlot(slot, number, std::int64_t{-9000000000});
    ASSERT_TRUE(Slots::ReadFieldSlot(slot, number, value));
    EXPECT_EQ(std::get<std::int64_t>(value), -9000000000);
    Slots::WriteFieldSlot(slot, flag, false);
    // A stored false must come back as a value; the null written next makes the same read return
    // false as its result.
    ASSERT_TRUE(Slots::ReadFieldSlot(slot, flag, value));
    EXPECT_EQ(std::get<bool>(value), false);
    Slots::WriteFieldSlot(slot, flag, TFieldValue{});
    EXPECT_FALSE(Slots::ReadFieldSlot(slot, flag, value));
}

} // namespace
} // namespace platform
