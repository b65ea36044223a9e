/*
 * Answers the core's requests for messages, files, typed text and help with Qt dialogs or the
 * desktop's own programs. Texts go in through toQString and come back through fromQString or
 * ChosenFile, so callers see only core strings. The service objects are statics here;
 * InstallQtServices hands out their addresses together with the title they share, and
 * UninstallQtServices takes them back. Guarded and ShowException stand at the other end: they turn
 * what an event handler throws into a box from the installed message box service.
 */
#include "platform/ui/qt_services.h"

#include "platform/core/file_paths.h"
#include "platform/core/message_box.h"
#include "platform/core/ui_services.h"
#include "platform/ui/modal_focus.h"
#include "platform/ui/qt_message_window.h"
#include "platform/ui/qt_printer.h"
#include "platform/ui/qt_spanish.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/qt_timer_service.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QUrl>

#include <filesystem>

namespace platform {

namespace {

// Kept in the core's encoding and converted when a box is shown; until InstallQtServices sets it,
// boxes without a caption have an empty one.
std::string applicationTitle;

// The flag word is read by fields: the low four bits choose the buttons, the next four the icon,
// and MbDefButton2 is tested apart from both.
class QtMessageBox : public MessageBoxService {
public:
    int show(const std::string& text, const std::string& caption, uint16_t flags) override
    {
        // The active window becomes the parent; with none active the pointer is null and the box
        // stands alone.
        QMessageBox box(iconOf(flags), toQString(caption.empty() ? applicationTitle : caption), toQString(text),
                        buttonsOf(flags), QApplication::activeWindow());
        // Without this flag no default is set here and Qt chooses one itself.
        if (flags & MbDefButton2)
            box.setDefaultButton(secondButtonOf(flags));
        // The cast holds because buttonsOf adds standard buttons only, and exec() returns the
        // value of the one that closed the box.
        return idOf(static_cast<QMessageBox::StandardButton>(box.exec()));
    }

private:
    static QMessageBox::Icon iconOf(uint16_t flags)
    {
        // The mask drops the button bits, so the same icon is found whatever button set goes with
        // it.
        switch (flags & 0x00F0) {
        case MbIconStop: return QMessageBox::Critical;
        case MbIconQuestion: return QMessageBox::Question;
        case MbIconWarning: return QMessageBox::Warning;
        case MbIconInformation: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
        }
    }

    static QMessageBox::StandardButtons buttonsOf(uint16_t flags)
    {
        // Flags ending in 3 give Yes, No and Cancel; 0 and the values without a case give a lone
        // Ok.
        switch (flags & 0x000F) {
        case 1: return QMessageBox::Ok | QMessageBox::Cancel;
        case 2: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case 3: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case 4: return QMessageBox::Yes | QMessageBox::No;
        case 5: return QMessageBox::Retry | QMessageBox::Cancel;
        default: return QMessageBox::Ok;
        }
    }

    // The second button of a set in the order its flag names them (Yes, No: No).
    static QMessageBox::StandardButton secondButtonOf(uint16_t flags)
    {
        // Must follow the sets in buttonsOf: the answer has to be a button the box holds. The lone
        // Ok has no second button, so Ok itself is returned.
        switch (flags & 0x000F) {
        case 1: return QMessageBox::Cancel;
        case 2: return QMessageBox::Retry;
        case 3: case 4: return QMessageBox::No;
        case 5: return QMessageBox::Cancel;
        default: return QMessageBox::Ok;
        }
    }

    static int idOf(QMessageBox::StandardButton button)
    {
        switch (button) {
        case QMessageBox::Ok: return IdOk;
        case QMessageBox::Cancel: return IdCancel;
        case QMessageBox::Abort: return 3;
        case QMessageBox::Retry: return 4;
        case QMessageBox::Ignore: return 5;
        case QMessageBox::Yes: return IdYes;
        case QMessageBox::No: return IdNo;
        // A button outside the sets above counts as a refusal, not as consent.
        default: return IdCancel;
        }
    }
};

// Opening and saving share run and differ only in the accept mode they pass.
class QtFileDialogs : public FileDialogService {
public:
    std::optional<std::string> open(const FileDialogRequest& request) override
    {
        return run(request, QFileDialog::AcceptOpen);
    }
    std::optional<std::string> save(const FileDialogRequest& request) override
    {
        return run(request, QFileDialog::AcceptSave);
    }

private:
    // No value means that nothing may be opened or written: the user cancelled, or chose a name
    // the core cannot hold.
    static std::optional<std::string> run(const FileDialogRequest& request, QFileDialog::AcceptMode mode)
    {
        QFileDialog dialog(QApplication::activeWindow(), toQString(request.title));
        // Must come before SetUpFileDialog, which reads the accept mode to decide whether the file
        // has to exist.
        dialog.setAcceptMode(mode);
        SetUpFileDialog(dialog, request);
        // The second test protects first() below, which needs a list with at least one entry.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // A file the core could only name with "?" for some letters: that name may be another's.
        const QString chosen = dialog.selectedFiles().first();
        const std::filesystem::path native(chosen.toStdString());
        if (!isRepresentable(native)) {
            // The empty caption makes QtMessageBox use the application's title.
            messageBoxService().show("No se puede usar el archivo " + unrepresentablePathText(native), "",
                                     MbOk | MbIconStop);
            return std::nullopt;
        }
        return ChosenFile(chosen);
    }
};

class QtInputBox : public InputBoxService {
public:
    std::optional<std::string> ask(const std::string& caption, const std::string& prompt,
                                   const std::string& value) override
    {
        // The flag tells an accepted empty line from a cancelled box: the first returns an empty
        // string, the second no value.
        bool ok = false;
        QString text = QInputDialog::getText(QApplication::activeWindow(), toQString(caption), toQString(prompt),
                                             QLineEdit::Normal, toQString(value), &ok);
        if (!ok)
            return std::nullopt;
        return fromQString(text);
    }
};

// Help files are opened with the desktop's viewer for their kind.
class QtHelp : public HelpService {
public:
    // False when the file is missing or the desktop does not open it; the second argument is not
    // used.
    bool show(const std::string& helpFile, int) override
    {
        const QString path = QString::fromStdString(systemPath(helpFile).string());
        return QFileInfo::exists(path) && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

// The system's path is read as UTF-8 here; toQString would take its bytes for CP1252 and spoil
// accented letters.
QString NativeFolder(const std::string& folder)
{
    return QString::fromStdString(systemPath(folder).string());
}

// These live as long as the program, so the raw pointers given out by InstallQtServices do not
// dangle while it runs.
QtMessageBox qtMessageBox;
QtFileDialogs qtFileDialogs;
QtInputBox qtInputBox;
QtHelp qtHelp;
QtPrintDestination qtPrintDestination(InstalledPrinters);

} // namespace

void InstallQtServices(const std::string& title)
{
    applicationTitle = title;
    setMessageBoxService(&qtMessageBox);
    setFileDialogService(&qtFileDialogs);
    setInputBoxService(&qtInputBox);
    setHelpService(&qtHelp);
    setMessageWindowService(&qtMessageWindows());
    setPrintDestinationService(&qtPrintDestination);
    setMessagePump(LetQtEventsRun);
    // Unlike the services above, this one is created here and not as a static, because its
    // constructor needs the application object.
    InstallQtTimerService();
    InstallModalFocusReturn();
    // Qt stacks override cursors: two busy calls need two idle calls before the normal cursor
    // returns.
    setCursorHandler([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

// The static services are only unhooked, while the timer service is also destroyed, so timers
// still pending never fire.
void UninstallQtServices()
{
    setMessageBoxService(nullptr);
    setFileDialogService(nullptr);
    setInputBoxService(nullptr);
    setHelpService(nullptr);
    setMessageWindowService(nullptr);
    setPrintDestinationService(nullptr);
    setMessagePump(nullptr);
    UninstallQtTimerService();
    UninstallModalFocusReturn();
    setCursorHandler(nullptr);
}

void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request)
{
    // Our own dialog in Spanish, whatever the desktop offers: it lists the files with the kinds we
    // describe, never with the system's names for their extensions.
    // The dialog's file model asks it from its own thread until the model is gone: it lives for
    // the run.
    static FileKindIcons* const fileKinds = new FileKindIcons;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(fileKinds);
    // Wide enough for a folder's path in the "look in" list and the kinds beside the names.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(760, 460)));
    // Opening takes only a file that exists; saving must also accept a name not yet there.
    dialog.setFileMode(dialog.acceptMode() == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                                      : QFileDialog::AnyFile);
    const QStringList filters = qtFileFilters(request.filter);
    dialog.setNameFilters(filters);
    // The index counts from 1: 2 selects filters[1]. Zero or a number past the list leaves the
    // dialog's first filter.
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    // A proposed name may carry its folder ("\obras\PORTICO.TXT"): the folder opens, the name
    // is proposed alone.
    const std::size_t cut = request.fileName.find_last_of("\\/");
    // A folder in the name outranks initialDir. For "\obras\PORTICO.TXT" the last separator is at
    // 6, so the folder is the first 7 characters and the name starts at 7.
    const std::string folder =
        cut == std::string::npos ? request.initialDir : request.fileName.substr(0, cut + 1);
    if (!folder.empty())
        dialog.setDirectory(NativeFolder(folder));
    const std::string name = cut == std::string::npos ? request.fileName : request.fileName.substr(cut + 1);
    // Comes after setDirectory, since a bare name is looked up in the dialog's current folder.
    if (!name.empty())
        dialog.selectFile(toQString(name));
    dialog.setDefaultSuffix(toQString(request.defaultExt));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
}

std::string ChosenFile(const QString& selected)
{
    return programPath(std::filesystem::path(selected.toStdString()));
}

QStringList qtFileFilters(const std::string& filter)
{
    QStringList parts = toQString(filter).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, description then patterns; a last description without patterns is
    // dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            QString pattern = p.trimmed();
            patterns << pattern;
            // Only patterns with letters have another case: "*.*" is added once, while "*.Ktx"
            // also brings "*.ktx" and "*.KTX".
            if (pattern.toUpper() != pattern.toLower()) {
                if (pattern != pattern.toLower())
                    patterns << pattern.toLower();
                if (pattern != pattern.toUpper())
                    patterns << pattern.toUpper();
            }
        }
        // Needed when the request already lists both cases, as in "*.KTX;*.ktx".
        patterns.removeDuplicates();
        // A description that already shows its patterns ("Proyectos KTX (*.KTX)") shows them all
        // in their place, not twice.
        QString description = parts[i].trimmed();
        // Matches only a closing bracket that starts with an asterisk, so a description such as
        // "Planos (A4)" keeps its own. The trim above lets the end anchor work.
        static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\(\\*[^()]*\\)$"));
        description.remove(shownPatterns);
        // Both values go in with one arg call, so a percent sign in the description is not taken
        // for a placeholder.
        filters << QStringLiteral("%1 (%2)").arg(description, patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

void ShowException(const std::exception& e)
{
    // An empty text means the exception carries no words for the user; it is then shown by its
    // what() as an error, not a warning.
    if (const std::string text = UserTextOf(e); !text.empty()) {
        messageBoxService().show(text, applicationTitle, MbOk | MbIconWarning);
        return;
    }
    messageBoxService().show(e.what(), applicationTitle, MbOk | MbIconStop);
}

bool Guarded(const std::function<void()>& handler)
{
    // ProgramHalted has the first clause so that no later one can report it a second time.
    try {
        handler();
        return true;
    } catch (const ProgramHalted&) {
        // Already shown and saved; the event loop is ending.
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        messageBoxService().show("Error inesperado", applicationTitle, MbOk | MbIconStop);
    }
    return false;
}

} // namespace platform
