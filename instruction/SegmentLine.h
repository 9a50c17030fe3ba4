#pragma once

#include <QString>

// One line of the analyzer's segment table, as the instruction tables state it. Every field is
// text as the test configuration writes it (already made safe for HTML by whoever read it);
// a step leaves out the fields it does not show, and callers leave those empty.
struct SegmentLine
{
    // The menu path to the segment table; only the first line of a table carries it.
    QString label;
    QString start;  // MHz
    QString stop;   // MHz
    QString points; // number of measurement points
    QString ifbw;   // IF bandwidth in Hz
    QString power;  // output power in dBm
};
