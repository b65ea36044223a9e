#include "platform/ui/qt_text.h"

#include "platform/core/code_page.h"

namespace platform {

QString toQString(std::string_view ansi)
{
    QString out;
    out.reserve(static_cast<qsizetype>(ansi.size()));
    for (char c : ansi)
        out.append(QChar(ansiToUnicode(static_cast<uint8_t>(c))));
    return out;
}

std::string fromQString(const QString& text)
{
    return utf8ToAnsi(text.toUtf8().toStdString());
}

QString toQPath(std::string_view corePath)
{
    return toQString(corePath).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace platform
