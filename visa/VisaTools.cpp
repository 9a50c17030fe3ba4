/*
 * Converts between raw VISA bytes and QString, decoding as UTF-8 but encoding in the local 8-bit
 * encoding.
 */
#include "VisaTools.h"

#include <cstdlib>
#include <cstring>

QString VisaTools::UnsCharToStr(unsigned char *data, int length)
{
    return UnsCharToStr(static_cast<const unsigned char *>(data), length);
}

QString VisaTools::UnsCharToStr(const unsigned char *data, int length)
{
    if (!data)
        return QString();
    const char *text = reinterpret_cast<const char *>(data);
    // The search stays within length bytes: "AB", NUL, "CD" with length 5 gives size 2, and five
    // bytes without a NUL give 5.
    const void *nul = length < 0 ? nullptr : std::memchr(text, '\0', size_t(length));
    const int size = length < 0 ? int(std::strlen(text))
                                : nul ? int(static_cast<const char *>(nul) - text) : length;
    return QString::fromUtf8(text, size);
}

unsigned char *VisaTools::StrToUnsChar(const QString &text)
{
    return reinterpret_cast<unsigned char *>(::strdup(text.toLocal8Bit().constData()));
}
