#pragma once

#include <QString>

// One output-power step of a compression measurement in a segment: texts as the test
// configuration writes them.
struct CompressionStep
{
    // The menu path to the segment table, or empty.
    QString label;
    QString nominal; // nominal output power in dBm
    QString high;    // high output power in dBm
};
