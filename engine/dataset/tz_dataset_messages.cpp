/*
 * Turns message ids into finished texts, shows texts and errors through the platform's message box
 * service, and shortens a text bar in the engine's message window to show progress.
 */
#include "engine/dataset/tz_dataset_messages.h"

#include "platform/core/message_box.h"

namespace tz {

namespace {

constexpr size_t kBarLength = 100;

const char* templateOf(DataSetMessageId id)
{
    switch (id) {
    case kMsgDatabaseNotOpen:
        return "Database is not open";
    case kMsgFieldNotInTable:
        return "Field '%s' not in '%s'";
    case kMsgCouldNotCreate:
        return "Could not create '%s'";
    case kMsgNoFieldList:
        return "DbfFieldList is Nil trying to create a database";
    case kMsgNoFieldLines:
        return "FieldList.Count is <= 0 trying to create a database";
    case kMsgLockFailed:
        return "Lock failed [%s]";
    }
    return "";
}

void replaceNext(std::string& text, const std::string& value)
{
    // The leftmost "%s" still in the text is filled, so the second call reaches the second place;
    // a template with no place left ignores the value.
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
}

} // namespace

std::string DataSetText(DataSetMessageId id, const std::string& first, const std::string& second)
{
    std::string text = templateOf(id);
    replaceNext(text, first);
    replaceNext(text, second);
    return text;
}

void ShowDataSetMessage(const std::string& text)
{
    platform::messageBoxService().show(text, "", platform::MbOk);
}

void ShowDataSetError(const std::exception& error)
{
    // An error without a user text falls through to its what() text, shown without the warning
    // icon.
    if (const std::string text = platform::UserTextOf(error); !text.empty()) {
        platform::messageBoxService().show(text, "", platform::MbOk | platform::MbIconWarning);
        return;
    }
    ShowDataSetMessage(error.what());
}

TTzProgress100::TTzProgress100(const std::string& caption) : bar_(kBarLength, '|')
{
    Caption = caption;
    ShowText(bar_);
}

void TTzProgress100::Step()
{
    // The constructor shows 100 marks, so step 100 shows an empty bar and step 101 a full one
    // again.
    if (bar_.empty())
        bar_.assign(kBarLength, '|');
    else
        bar_.erase(0, 1);
    ShowText(bar_);
}

} // namespace tz
