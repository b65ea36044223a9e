#pragma once

#include "engine/dbf/tz_message_window.h"

#include <exception>
#include <string>

// The dataset components' own messages and the windows they show: texts are shown at once and
// do not stop the operation that shows them; the progress window counts 100 steps.
namespace tz {

enum DataSetMessageId : int {
    kMsgDatabaseNotOpen = 57364,
    kMsgFieldNotInTable = 57365,
    kMsgCouldNotCreate = 57601,
    kMsgNoFieldList = 57604,
    kMsgNoFieldLines = 57605,
    kMsgLockFailed = 57620,
};

// The text of a message; a "%s" in it is replaced by the arguments in order.
std::string DataSetText(DataSetMessageId id, const std::string& first = {}, const std::string& second = {});
void ShowDataSetMessage(const std::string& text);
// Shows an error that a dataset could not hand to a caller (it arose while the dataset was
// destroyed): an ordinary fault in the user's words, any other error with its own text.
void ShowDataSetError(const std::exception& error);

// A progress window of 100 steps in the engine's message window, apart from the program's
// progress box (which a caller may have open around the operation): a bar of 100 "|" that loses
// one with every step and fills again when empty. The window closes when it is destroyed.
class TTzProgress100 : public TTzMsg {
public:
    explicit TTzProgress100(const std::string& caption = "Progress");

    void Step();
    const std::string& Bar() const { return bar_; }

private:
    std::string bar_;
};

} // namespace tz
