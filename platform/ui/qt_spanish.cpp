/*
 * Covers three separate sources of language: Qt's translation, the locale taken from the
 * environment, and a table that describes files by extension. UseSpanishLocale changes the
 * environment before the application exists, while InstallQtSpanishTexts needs it to exist. The
 * table is filled by DescribeFileKind and read by FileKindOf, possibly from a file dialog's own
 * thread, so both hold one mutex.
 */
#include "platform/ui/qt_spanish.h"

#include "platform/ui/qt_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <map>
#include <mutex>

namespace platform {

namespace {

// Held for each use of Kinds(), which does not lock by itself and returns a reference to the
// shared map.
std::mutex kindsMutex;

// Upper-cased extension -> description; the kinds every program reads or writes.
std::map<QString, QString>& Kinds()
{
    // Keys must be in upper case: lookups convert the extension first, so a key such as "txt"
    // would never be found.
    static std::map<QString, QString> kinds{
        {"TXT", QString::fromUtf8("Archivo de texto")},
        {"PDF", QString::fromUtf8("Documento PDF")},
        {"AVI", QString::fromUtf8("Animación AVI")},
        {"WK1", QString::fromUtf8("Planilla de cálculo WK1")},
        {"DXF", QString::fromUtf8("Dibujo DXF")},
        {"DBF", QString::fromUtf8("Tabla dBase")},
        {"NDX", QString::fromUtf8("Índice dBase")},
        {"DBT", QString::fromUtf8("Memo dBase")},
        {"INI", QString::fromUtf8("Configuración")},
        {"PAR", QString::fromUtf8("Formato de grilla")},
        {"DAT", QString::fromUtf8("Archivo de datos")},
        {"PLA", QString::fromUtf8("Planilla de armaduras")},
        {"HLP", QString::fromUtf8("Archivo de ayuda")},
        {"BMP", QString::fromUtf8("Imagen BMP")},
        {"GIF", QString::fromUtf8("Imagen GIF")},
        {"ZIP", QString::fromUtf8("Archivo comprimido")},
        {"LCK", QString::fromUtf8("Marca de proyecto abierto")},
    };
    return kinds;
}

} // namespace

bool InstallQtSpanishTexts()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    // The application owns the translator, which must outlive this call; one that fails to load is
    // deleted at once instead of lingering until exit.
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void UseSpanishLocale()
{
    // LC_ALL would stand above each category set below: what it says of the others stays, as LANG.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        // With LC_ALL=fr_FR.UTF-8, LANG takes that value and still decides the character set if
        // LC_CTYPE is not set.
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    // The categories Qt reads for the system's locale (its name and languages from the messages');
    // the characters stay the user's.
    for (const char* category : {"LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MEASUREMENT", "LC_COLLATE", "LC_MESSAGES"})
        qputenv(category, QByteArrayLiteral("es_ES.UTF-8"));
    // Serves QLocale objects made without arguments; the variables above serve the system locale.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void ResetFileLocale()
{
    // LC_CTYPE is left out on purpose of the list, which keeps the user's character encoding.
    for (const int category : {LC_NUMERIC, LC_TIME, LC_MONETARY, LC_COLLATE, LC_MESSAGES})
        std::setlocale(category, "C");
}

void DescribeFileKind(const std::string& extension, const std::string& description)
{
    const std::lock_guard<std::mutex> lock(kindsMutex);
    // An extension already in the table gets the new description, so a program can replace a
    // shared one.
    Kinds()[toQString(extension).toUpper()] = toQString(description);
}

QString FileKindOf(const QString& fileName)
{
    // Only what follows the last dot counts: "A.B.ktx" is looked up as "KTX".
    const QString extension = QFileInfo(fileName).suffix().toUpper();
    if (extension.isEmpty())
        return QString::fromUtf8("Archivo");
    const std::lock_guard<std::mutex> lock(kindsMutex);
    const auto kind = Kinds().find(extension);
    return kind != Kinds().end() ? kind->second : QString::fromUtf8("Archivo ") + extension;
}

QString FileKindIcons::type(const QFileInfo& info) const
{
    // Tested first, so a folder named "OBRAS.KTX" is not described as a project file.
    if (info.isDir())
        return QString::fromUtf8("Carpeta");
    return FileKindOf(info.fileName());
}

} // namespace platform
