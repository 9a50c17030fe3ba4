#pragma once

#include <QString>

// A verdict row: the map that judges one band's worst point against its limits. The model
// makes the rows, the plots draw the limits under the same names and the result tables
// judge the rows; all of them and the pages read these keys.
namespace VerdictRow {

inline const QString kRes = QStringLiteral("res");   // the judged value at the worst point
inline const QString kFreq = QStringLiteral("freq"); // its frequency
inline const QString kLow = QStringLiteral("low");   // the lower limit there
inline const QString kHi = QStringLiteral("hi");     // the upper limit there
inline const QString kRef = QStringLiteral("ref");   // the reference the limits are around
inline const QString kVer = QStringLiteral("ver");   // true within the limits; null with nothing to judge
inline const QString kK = QStringLiteral("k");       // the margin that picks the worst point
inline const QString kPort = QStringLiteral("port"); // the port of the worst point

// The verdict texts of a result table.
inline const QString kPass = QStringLiteral("pass");
inline const QString kFail = QStringLiteral("fail");

} // namespace VerdictRow
