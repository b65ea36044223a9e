#include "platform/core/ui_services.h"

namespace platform {

namespace {

class HeadlessProgress : public ProgressBox {
public:
    void Muestra(const std::string&) override {}
    void MuestraPaso(const std::string&) override { processMessages(); }
    void Cierra() override {}
};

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
HeadlessFileDialogs headlessFileDialogs;
HeadlessInputBox headlessInputBox;
HeadlessHelp headlessHelp;

ProgressBox* installedProgress = &headlessProgress;
FileDialogService* installedFileDialogs = &headlessFileDialogs;
InputBoxService* installedInputBox = &headlessInputBox;
HelpService* installedHelp = &headlessHelp;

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

int hourglassDepth = 0;

} // namespace

ProgressBox& progressBox() { return *installedProgress; }
void setProgressBox(ProgressBox* box) { installedProgress = box ? box : &headlessProgress; }

void processMessages()
{
    if (messagePump())
        messagePump()();
}

void setMessagePump(std::function<void()> pump) { messagePump() = std::move(pump); }

HourglassCursor::HourglassCursor()
{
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
