#pragma once

// Texts cross between the core (CP1252 bytes) and Qt (UTF-16) only here, through the platform's
// CP1252 table: never Latin-1, never the locale.

#include <QString>
#include <QStringView>

#include <string>
#include <string_view>

namespace platform {

QString toQString(std::string_view ansi);
std::string fromQString(QStringView text);
// A file name shown to the user as the system writes it: "/" where the core may hold "\\". What
// the user types back is read with fromQString, since the core takes either.
QString toQPath(std::string_view corePath);

} // namespace platform
