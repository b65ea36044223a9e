#pragma once

// What Qt itself shows the user, in Spanish: its own texts (the buttons of message boxes, the file
// dialogs, the edit menus) from qtbase's Spanish translation, and the kinds of file a file dialog
// lists described by our own names, never by the system's file-type database.

#include <QFileIconProvider>

#include <string>

namespace platform {

// Installs qtbase's Spanish translation into the running application (it goes with it). False
// when the translation is not on this machine: Qt's texts then stay in English.
bool InstallQtSpanishTexts();

// Makes Spanish the locale of all the program shows, whatever the user's: dates and numbers in Qt's
// dialogs and controls, the dates a file dialog lists among them. Qt's default locale, and the
// system's as Qt takes it from the environment once, at the first use of a locale: so before the
// application is made. The C library's locale, which the application then takes from the same
// environment, must be set back to "C" for numbers and dates (ResetFileLocale): what the programs
// write to files, keys and project texts never follows a locale.
void UseSpanishLocale();
// The C library's locale "C" for all but its characters: numbers, dates, money, collation and its
// own texts never depend on the user's or on the one Qt shows.
void ResetFileLocale();

// The description a file dialog gives files of that extension ("KTX", any letter case); the
// programs add their own kinds at start-up to those every program shares.
void DescribeFileKind(const std::string& extension, const std::string& description);
// The description of a file of that name ("PORTICO.KTX"), "Archivo XYZ" for a kind we do not
// describe, "Archivo" for a name without extension.
QString FileKindOf(const QString& fileName);

// Icons as the system draws them; the kind of each file as FileKindOf tells it, folders as
// "Carpeta". File dialogs read it from a thread of their own: it only reads the descriptions.
class FileKindIcons : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override;
};

} // namespace platform
