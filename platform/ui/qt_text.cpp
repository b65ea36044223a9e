#include "platform/ui/qt_text.h"

#include "platform/core/code_page.h"

#include <algorithm>
#include <cstdint>

namespace platform {

QString toQString(std::string_view ansi)
{
    // Outside 0x80-0x9F the code page is Latin-1, which Qt converts many characters at a time: a
    // report of thousands of lines is converted at once.
    const bool latin1 = std::none_of(ansi.begin(), ansi.end(), [](char c) {
        const auto b = static_cast<uint8_t>(c);
        return b >= 0x80 && b <= 0x9F;
    });
    if (latin1)
        return QString::fromLatin1(ansi.data(), static_cast<qsizetype>(ansi.size()));
    QString out;
    out.reserve(static_cast<qsizetype>(ansi.size()));
    for (char c : ansi)
        out.append(QChar(ansiToUnicode(static_cast<uint8_t>(c))));
    return out;
}

// Most texts are plain ASCII, the same in both encodings: only the others go through the full
// conversion.
std::string fromQString(QStringView text)
{
    std::string bytes(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80)
            return utf8ToAnsi(text.toUtf8().toStdString());
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(c);
    }
    return bytes;
}

QString toQPath(std::string_view corePath)
{
    return toQString(corePath).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace platform
