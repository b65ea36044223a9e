/*
 * Holds the installed user interface services and supplies headless defaults, so that code can run
 * without windows. The service getters go through pointers that are never null, since a setter
 * given null brings the default back. An installed service is not owned here and has to live until
 * it is replaced. The message pump and the cursor handler may be empty instead, and are tested
 * before they are called.
 */
#include "platform/core/ui_services.h"

#include <algorithm>

namespace platform {

namespace {

class HeadlessProgress : public ProgressBox {
public:
    void Muestra(const std::string&) override {}
    // A step still turns the message pump, so an installed pump goes on being served during long
    // work.
    void MuestraPaso(const std::string&) override { processMessages(); }
    void Cierra() override {}
};

class HeadlessMessageWindow : public MessageWindow {
public:
    MessageWindowExtent MeasureText(const std::string& text) override
    {
        // Empty text still counts as one line, and a line feed at the end adds another. For
        // "ab\r\ncde" there are 2 lines and the longest has 3 bytes, which gives 24 by 32.
        int lines = 1;
        int longest = 0;
        int current = 0;
        for (char c : text) {
            if (c == '\n') {
                ++lines;
                current = 0;
            } else if (c != '\r') {
                longest = std::max(longest, ++current);
            }
        }
        return {longest * kPitchWidth, lines * kPitchHeight};
    }
    MessageWindowFrame DialogFrame(const std::string& caption) override
    {
        // A caption of 5 bytes gives 18, 3, 3 and 40.
        return {kPitchHeight + 2, 3, 3, static_cast<int>(caption.size()) * kPitchWidth};
    }
    void Place(const MessageWindowLayout&) override {}
    void ShowText(const std::string&) override {}

private:
    static constexpr int kPitchWidth = 8;
    static constexpr int kPitchHeight = 16;
};

class HeadlessMessageWindows : public MessageWindowService {
public:
    std::unique_ptr<MessageWindow> Create() override { return std::make_unique<HeadlessMessageWindow>(); }
};

// With nobody to ask, both requests return at once without a file name.
class HeadlessFileDialogs : public FileDialogService {
public:
    std::optional<std::string> open(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<std::string> save(const FileDialogRequest&) override { return std::nullopt; }
};

class HeadlessInputBox : public InputBoxService {
public:
    std::optional<std::string> ask(const std::string&, const std::string&, const std::string&) override
    {
        return std::nullopt;
    }
};

class HeadlessHelp : public HelpService {
public:
    bool show(const std::string&, int) override { return false; }
};

HeadlessProgress headlessProgress;
HeadlessMessageWindows headlessMessageWindows;
HeadlessFileDialogs headlessFileDialogs;
HeadlessInputBox headlessInputBox;
HeadlessHelp headlessHelp;

ProgressBox* installedProgress = &headlessProgress;
MessageWindowService* installedMessageWindows = &headlessMessageWindows;
FileDialogService* installedFileDialogs = &headlessFileDialogs;
InputBoxService* installedInputBox = &headlessInputBox;
HelpService* installedHelp = &headlessHelp;

// Being local to the function, the pump is built on first use, so it can be set even while other
// globals are still being constructed.
std::function<void()>& messagePump()
{
    static std::function<void()> pump;
    return pump;
}

std::function<void(bool)>& cursorHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

// How many HourglassCursor objects are alive; a plain int, so they belong on one thread.
int hourglassDepth = 0;

} // namespace

ProgressBox& progressBox() { return *installedProgress; }
void setProgressBox(ProgressBox* box) { installedProgress = box ? box : &headlessProgress; }

MessageWindowService& messageWindowService() { return *installedMessageWindows; }
void setMessageWindowService(MessageWindowService* service)
{
    installedMessageWindows = service ? service : &headlessMessageWindows;
}

void processMessages()
{
    if (messagePump())
        messagePump()();
}

void setMessagePump(std::function<void()> pump) { messagePump() = std::move(pump); }

HourglassCursor::HourglassCursor()
{
    // Only the outermost cursor tells the handler: with two nested, the depth goes 0, 1, 2, 1, 0
    // and the handler hears true once and false once. The depth is tested first so that it is
    // counted even with no handler installed.
    if (hourglassDepth++ == 0 && cursorHandler())
        cursorHandler()(true);
}

HourglassCursor::~HourglassCursor()
{
    if (--hourglassDepth == 0 && cursorHandler())
        cursorHandler()(false);
}

void setCursorHandler(std::function<void(bool busy)> handler) { cursorHandler() = std::move(handler); }

FileDialogService& fileDialogService() { return *installedFileDialogs; }
void setFileDialogService(FileDialogService* service)
{
    installedFileDialogs = service ? service : &headlessFileDialogs;
}

InputBoxService& inputBoxService() { return *installedInputBox; }
void setInputBoxService(InputBoxService* service) { installedInputBox = service ? service : &headlessInputBox; }

HelpService& helpService() { return *installedHelp; }
void setHelpService(HelpService* service) { installedHelp = service ? service : &headlessHelp; }

} // namespace platform
