#pragma once

#include "platform/core/message_box.h"

#include <cstdint>
#include <stdexcept>
#include <string>

// The table engine's one process-wide error state. Engine routines report failure by SetError
// with a number and a message that ends in the routine's label in square brackets. With automatic
// handling on, an error that an ordinary fault causes (IsExpectedFault: a full disk, a file that is
// missing, damaged or held by another program) raises ETzError, which the window that started the
// operation reports; any other error ends the program through platform::haltProgram (or raises
// ETzError in raise mode).
namespace tz {

extern uint16_t TzErrorCode;  // last engine error, 0 when the last operation succeeded
extern std::string TzErrorMsg; // detail text + " [Routine]"
extern std::string TzErrorFile; // the file the last error is about; empty when it is about none
extern uint16_t TzReportCode; // number whose message has not been taken yet
extern bool TzAutoHandle;     // SetError runs HandleError at once
extern bool TzRaiseMode;      // HandleError raises ETzError instead of halting
extern bool TzHalting;        // the program is being ended; HandleError does nothing more

// The engine's exception: the full error text, the number it was raised for (0 when raised by a
// caller with RaiseTzError) and the file it is about. For an expected fault it also tells the user,
// in Spanish, what happened and what to do (UserText; empty for any other error).
class ETzError : public std::runtime_error, public platform::UserFault {
public:
    explicit ETzError(const std::string& message, uint16_t code = 0, std::string file = {})
        : std::runtime_error(message), code_(code), file_(std::move(file)) {}
    uint16_t code() const { return code_; }
    const std::string& file() const { return file_; }
    std::string UserText() const override;

private:
    uint16_t code_;
    std::string file_;
};

// Whether an error number is one that ordinary faults of the disk or of a file cause, which the
// user can mend: a full disk, a folder that cannot be written, a file that is missing, damaged or
// held by another program, a read or write the disk refused.
bool IsExpectedFault(uint16_t code);
// What the user is told of an expected fault, in Spanish: what happened, to which file (a file of
// the project when `file` is empty) and what to do, with the error number at the end.
std::string FaultText(uint16_t code, const std::string& file);

void SetError(uint16_t code, const std::string& message);
// SetError for an error about a file, which TzErrorFile then names; the message shows the file
// with the system's separator between folders.
void SetFileError(uint16_t code, const std::string& fileName, const std::string& message);
void HandleError();
// "Error # <code> (<text>)", empty for 0.
std::string ErrorText(uint16_t code);
std::string TakeErrorMsg();
std::string ErrorMessageText();
bool SetAutoHandling(bool on);
bool SetRaiseMode(bool on);
[[noreturn]] void RaiseTzError(const std::string& message);
// Shows a message box (text and caption cut to 255 characters) through the platform's service.
int EngineMessageBox(const std::string& text, const std::string& caption, uint16_t flags);

// Puts the error state back to its start values (automatic handling on, raise mode off, not
// halting); for a host that runs engine sessions one after another, such as a test.
void ResetErrorState();

} // namespace tz
