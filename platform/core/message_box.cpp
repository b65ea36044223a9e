/*
 * Keeps the process's message box service and halt handler, each replaceable and each with a
 * default that needs no window. A halt goes to the handler set; the default one shows its text
 * through the service installed at that moment, then exits.
 */
#include "platform/core/message_box.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

class HeadlessMessageBox : public MessageBoxService {
public:
    int show(const std::string& text, const std::string& caption, uint16_t flags) override
    {
        std::fprintf(stderr, "%s\n%s\n", caption.c_str(), text.c_str());
        // Masked to the low four bits, the flags name only the buttons: MbYesNo | MbIconQuestion
        // is 0x0024 and leaves 0x0004.
        if ((flags & 0x000F) == MbYesNo)
            return (flags & MbDefButton2) ? IdNo : IdYes;
        return (flags & 0x000F) == MbOkCancel && (flags & MbDefButton2) ? IdCancel : IdOk;
    }
};

HeadlessMessageBox headless;
MessageBoxService* installed = &headless;

void defaultHalt(const std::string& text, const std::string& caption, int exitCode)
{
    messageBoxService().show(text, caption, MbOk | MbIconStop);
    std::exit(exitCode);
}

HaltHandler& haltHandler()
{
    static HaltHandler handler = defaultHalt;
    return handler;
}

} // namespace

std::string UserTextOf(const std::exception& error)
{
    // UserFault does not derive from std::exception, so the cast goes across to another base of
    // the thrown object.
    const auto* fault = dynamic_cast<const UserFault*>(&error);
    return fault ? fault->UserText() : std::string();
}

MessageBoxService& messageBoxService()
{
    return *installed;
}

void setMessageBoxService(MessageBoxService* service)
{
    installed = service ? service : &headless;
}

void setHaltHandler(HaltHandler handler)
{
    haltHandler() = handler ? std::move(handler) : HaltHandler(defaultHalt);
}

void haltProgram(const std::string& text, const std::string& caption, int exitCode)
{
    haltHandler()(text, caption, exitCode);
}

} // namespace platform
