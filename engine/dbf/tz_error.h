#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The table engine's one process-wide error state. Engine routines report failure by SetError
// with a number and a message that ends in the routine's label in square brackets; with automatic
// handling on, an unexpected error ends the program through platform::haltProgram (or raises
// ETzError in raise mode).
namespace tz {

extern uint16_t TzErrorCode;  // last engine error, 0 when the last operation succeeded
extern std::string TzErrorMsg; // detail text + " [Routine]"
extern uint16_t TzReportCode; // number whose message has not been taken yet
extern bool TzAutoHandle;     // SetError runs HandleError at once
extern bool TzRaiseMode;      // HandleError raises ETzError instead of halting
extern bool TzHalting;        // the program is being ended; HandleError does nothing more

// The engine's exception: the full error text, and the number it was raised for (0 when raised
// by a caller with RaiseTzError).
class ETzError : public std::runtime_error {
public:
    explicit ETzError(const std::string& message, uint16_t code = 0)
        : std::runtime_error(message), code_(code) {}
    uint16_t code() const { return code_; }

private:
    uint16_t code_;
};

void SetError(uint16_t code, const std::string& message);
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
