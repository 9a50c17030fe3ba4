#pragma once

#include <QtGlobal>
#include <QtTest>

// Checks against an outside program (xmllint, python3 and its modules, node, iconv, nm,
// ImageMagick) skip where the program is missing, as on a developer's bare machine. CI sets
// TESSARA_REQUIRE_OUTSIDE_CHECKS=1 (.ci/run): there a missing program fails the test, so a
// check never passes there by not running.
inline bool outsideChecksRequired()
{
    return qEnvironmentVariableIntValue("TESSARA_REQUIRE_OUTSIDE_CHECKS") != 0;
}

#define SKIP_WITHOUT_OUTSIDE_TOOL(reason)                                                                              \
    do {                                                                                                               \
        if (outsideChecksRequired())                                                                                   \
            QFAIL(reason);                                                                                             \
        QSKIP(reason);                                                                                                 \
    } while (false)
