#pragma once

#include "platform/core/field.h"

// The date field of the engine's datasets: its text is the date in the engine's date style, and
// the blank date of that style makes it null.
namespace tz {

class TTzDateField : public platform::TDateField {
public:
    using platform::TDateField::TDateField;
    void SetAsString(const std::string& value) override;

protected:
    std::string GetText(bool displayText) const override;
};

} // namespace tz
