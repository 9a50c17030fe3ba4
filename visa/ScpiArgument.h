#pragma once

#include "PellanGlobal.h"

#include <QString>

// Checks the values callers put into SCPI command texts. A value that passes
// cannot carry a separator or a line end into the command.
class PELLAN_EXPORT ScpiArgument
{
public:
    // A decimal number with an optional exponent and an optional unit: "1e+09", "20kHz", "-10.5 dBm".
    static bool isNumber(const QString &value);
    // A switch value: "0", "1", "ON" or "OFF".
    static bool isSwitch(const QString &value);
};
