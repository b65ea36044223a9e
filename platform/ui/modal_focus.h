#pragma once

// When a modal window closes, Windows gives the activation back to the window it was opened over,
// and with it the keyboard focus: the key the user types next, a shortcut included, goes where it
// went before the dialog. A window system without a window manager (and Qt's offscreen one) leaves
// no window active instead, and keys typed then reach no shortcut until the user clicks a window.
// While installed, every modal window that closes gives the activation and the focus back the
// Windows way: to the window that was active when it opened, or, when none was (a dialog shown
// while the program starts), to the window it was opened over or the program's main window.

namespace platform {

// Installs the return of the focus on the application (which must exist), once however often it
// is called; Uninstall takes it away.
void InstallModalFocusReturn();
void UninstallModalFocusReturn();

} // namespace platform
