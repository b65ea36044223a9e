#pragma once

// The services through which the core shows something to the user or waits on the window
// system: the progress box, the table engine's message window, the hourglass cursor, the file
// dialogs, input boxes, the help viewer and the message loop. Each has a headless default (nothing shown, the neutral answer); the
// user interface installs window-based ones, and tests install their own to answer and record.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The progress box shown around every long operation: the caller sets its caption and shows it
// without making it modal, reports each step, and closes it when done, also after a failure.
class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    virtual void Muestra(const std::string& caption) = 0;
    // Shows the step text and lets the message loop run once.
    virtual void MuestraPaso(const std::string& text) = 0;
    virtual void Cierra() = 0;
};

ProgressBox& progressBox();
// Installs a progress box; nullptr brings back the headless one. The caller keeps ownership.
void setProgressBox(ProgressBox* box);

// Shows the progress box with a caption and closes it when the scope ends, however it ends.
class ProgressScope {
public:
    explicit ProgressScope(const std::string& caption) { progressBox().Muestra(caption); }
    ~ProgressScope() { progressBox().Cierra(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    void Paso(const std::string& text) { progressBox().MuestraPaso(text); }
};

// The table engine's message window: a small window of its own, apart from the program's
// progress box, that stays on top of the others and shows one short text, without a border or,
// when it has a caption, with a dialog's caption bar. The engine decides its size and the place
// of its panels; the window measures, places and paints.
struct MessageWindowExtent {
    int width = 0;
    int height = 0;
};

// The measures of the dialog border: the caption bar's height, the frame's width and height on
// each side, and the width of the caption's text in the system font.
struct MessageWindowFrame {
    int captionHeight = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int captionWidth = 0;
};

struct MessageWindowLayout {
    std::string caption; // empty: no border
    int width = 0;       // the whole window
    int height = 0;
    // The inner panel that shows the text, in the window's coordinates.
    int panelLeft = 0;
    int panelTop = 0;
    int panelWidth = 0;
    int panelHeight = 0;
    // The outer panel, a raised bevel filling the window, frames a window without border.
    bool outerPanelVisible = true;
};

class MessageWindow {
public:
    virtual ~MessageWindow() = default;
    // The size of the text in the window's font, in pixels.
    virtual MessageWindowExtent MeasureText(const std::string& text) = 0;
    virtual MessageWindowFrame DialogFrame(const std::string& caption) = 0;
    // Gives the window its border and size, centres it over the form that was active when the
    // window was made (over the screen when none was), lays out its panels and shows it.
    virtual void Place(const MessageWindowLayout& layout) = 0;
    // Puts the text into the inner panel and repaints it.
    virtual void ShowText(const std::string& text) = 0;
};

// Makes message windows: hidden, 0 x 0, yellow, on top of the other windows, remembering the form
// that is active at that moment. The headless one shows nothing and measures texts as a fixed
// pitch of 8 x 16 pixels a character.
class MessageWindowService {
public:
    virtual ~MessageWindowService() = default;
    virtual std::unique_ptr<MessageWindow> Create() = 0;
};
MessageWindowService& messageWindowService();
void setMessageWindowService(MessageWindowService* service);

// Lets pending window messages run once (nothing without a user interface).
void processMessages();
void setMessagePump(std::function<void()> pump);

// The hourglass cursor for the lifetime of the guard; guards nest.
class HourglassCursor {
public:
    HourglassCursor();
    ~HourglassCursor();
    HourglassCursor(const HourglassCursor&) = delete;
    HourglassCursor& operator=(const HourglassCursor&) = delete;
};
// How the user interface shows and restores the busy cursor.
void setCursorHandler(std::function<void(bool busy)> handler);

struct FileDialogRequest {
    std::string title;
    std::string filter;            // "Proyectos KTX (*.KTX)|*.KTX|Kantra_I (*.TXT)|*.TXT"
    int filterIndex = 1;           // 1-based, as the dialogs count
    std::string initialDir;
    std::string fileName;          // proposed name
    std::string defaultExt;        // without the dot
    bool confirmOverwrite = false; // save dialogs: ask before replacing a file
};

// The open and save dialogs: the chosen full path (CP1252), or nothing when cancelled.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual std::optional<std::string> open(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> save(const FileDialogRequest& request) = 0;
};
FileDialogService& fileDialogService();
void setFileDialogService(FileDialogService* service);

// An input box: the edited text, or nothing when cancelled.
class InputBoxService {
public:
    virtual ~InputBoxService() = default;
    virtual std::optional<std::string> ask(const std::string& caption, const std::string& prompt,
                                           const std::string& value) = 0;
};
InputBoxService& inputBoxService();
void setInputBoxService(InputBoxService* service);

// Opens a help file at a context; false when there is no help to show.
class HelpService {
public:
    virtual ~HelpService() = default;
    virtual bool show(const std::string& helpFile, int context) = 0;
};
HelpService& helpService();
void setHelpService(HelpService* service);

} // namespace platform
