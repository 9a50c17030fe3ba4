#pragma once

#include "PellanGlobal.h"

#include <QString>

// Conversions between the byte buffers of the VISA calls and text.
class PELLAN_EXPORT VisaTools
{
public:
    VisaTools() = default;

    // A negative length takes the bytes up to the first NUL; otherwise the first
    // length bytes, cut at a NUL among them. The bytes are UTF-8.
    static QString UnsCharToStr(unsigned char *data, int length);
    static QString UnsCharToStr(const unsigned char *data, int length);

    // A NUL-terminated copy in the local 8-bit encoding; the caller releases it with free().
    static unsigned char *StrToUnsChar(const QString &text);
};
