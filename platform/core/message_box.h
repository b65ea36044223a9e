#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace platform {

// Button and icon flags of a message box, with the values the engine passes.
enum MessageBoxFlag : uint16_t {
    MbOk = 0x0000,
    MbOkCancel = 0x0001,
    MbYesNo = 0x0004,
    MbIconStop = 0x0010,
    MbIconQuestion = 0x0020,
    MbIconWarning = 0x0030,
    MbIconInformation = 0x0040,
    // The second button (No, Cancel) is the one Enter presses.
    MbDefButton2 = 0x0100,
};

// Button a message box answers with.
enum MessageBoxResult : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

// Shows a message to the user. The headless default writes it to standard error and answers with
// the default button (OK, Yes, or the second one when MbDefButton2 asks); the user interface
// installs a window-based one.
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual int show(const std::string& text, const std::string& caption, uint16_t flags) = 0;
};

MessageBoxService& messageBoxService();
// Installs a service; nullptr brings back the headless default. The caller keeps ownership.
void setMessageBoxService(MessageBoxService* service);

// An exception that an ordinary fault caused, which the user can mend (a full disk, a file missing
// or damaged): besides its own text it tells the user, in Spanish, what happened and what to do.
// The guard around the event handlers shows that text, when there is one, instead of the
// exception's own.
class UserFault {
public:
    virtual ~UserFault() = default;
    virtual std::string UserText() const = 0;
};
// The Spanish words of an error that is such a fault and has them; empty otherwise.
std::string UserTextOf(const std::exception& error);

// Ends the program after an error nobody handled: shows the text and exits with the given code.
// Tests install a handler that throws instead; an empty handler brings back the default.
using HaltHandler = std::function<void(const std::string& text, const std::string& caption, int exitCode)>;
void setHaltHandler(HaltHandler handler);
void haltProgram(const std::string& text, const std::string& caption, int exitCode);
// What a program's halt handler throws to leave the routines under way once the program is to
// end: the error has been shown and the user's work saved already.
struct ProgramHalted {
    int exitCode = 0;
};

} // namespace platform
