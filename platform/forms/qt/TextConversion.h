#pragma once
// How the forms layer hands its 8-bit text to the toolkit and back. Text is
// taken as UTF-8, the encoding of this platform's locales.

#include "platform/text/AnsiString.h"

#include <QString>

namespace forms::qt {

inline QString ToQString(const AnsiString& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline AnsiString ToAnsiString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return AnsiString(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace forms::qt
