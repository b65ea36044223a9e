/*
 * Converts a date field's value to and from text in the engine's date style.
 */
#include "engine/dataset/tz_date_field.h"

#include "engine/dataset/tz_field_defs.h"
#include "engine/dbf/tz_date.h"
#include "engine/dbf/tz_text.h"

namespace tz {

void TTzDateField::SetAsString(const std::string& value)
{
    const std::string text = TrimRightText(value).substr(0, 10);
    if (text != TrimRightText(BlankDate(TzDateStyle)))
        SetAsDateTime(DateTextToDateTime(value, true));
    else
        platform::TDateField::SetAsString("");
}

std::string TTzDateField::GetText(bool) const
{
    // A null date gives an empty text here, not the blank date of the style.
    return IsNull() ? std::string() : DateTimeToDateText(AsDateTime());
}

} // namespace tz
