#pragma once

// The window-based implementations of the platform's user services (message boxes, the engine's
// message window, file dialogs, input boxes, help, the message loop and the busy cursor, the focus
// given back when a modal window closes), and the guard that keeps exceptions from crossing Qt's
// event handlers.

#include "platform/core/ui_services.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <string>

class QFileDialog;
class QWidget;

namespace platform {

// Installs the Qt services; the QApplication must exist. `title` captions the message boxes
// that are given no caption of their own (the class library used the application's title).
void InstallQtServices(const std::string& title);
void UninstallQtServices();

// The dialogs' filter text ("Proyectos KTX (*.KTX)|*.KTX|Todos (*.*)|*.*") as Qt's filter list.
// Linux names keep their case, so each pattern also matches the other letter case.
QStringList qtFileFilters(const std::string& filter);

// Sets up an open or save dialog (its accept mode chosen) for a request. The request names folders
// and files as the core does (CP1252, "\\" or "/" between folders, any letter case); the dialog
// gets them as the system names them, so that it opens where the request says.
void SetUpFileDialog(QFileDialog& dialog, const FileDialogRequest& request);
// A file the dialog returned, named as the core names files.
std::string ChosenFile(const QString& selected);

// Reports an exception that reached an event handler as the class library's application did: a
// message box with the exception's text and the application's title. An ordinary fault the user
// can mend (a platform::UserFault) is told in its Spanish words instead, with a warning.
void ShowException(const std::exception& e);

// Runs an event handler; no exception leaves it. False when the handler failed (the failure has
// been reported), so that its window can show the state the failure left, or when the program
// halted in it (already shown; the event loop is ending).
bool Guarded(const std::function<void()>& handler);

} // namespace platform
