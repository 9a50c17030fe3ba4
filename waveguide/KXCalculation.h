#pragma once

#include <QDomNode>
#include <QString>

// The calculation section of the KX accuracy-measurement test cut to the waveguide band: the
// limit texts of the uncorrected and residual error terms ([[start,stop,limit],...], the limit
// optional) and the residual reflection and transmission bands with their plot scales. "MIN"
// and "MAX" stand for the test's range as the analyzer gives it (oldMin, oldMax);
// residual/load_match is never touched.
namespace KXCalculation {

// Reads oldMin and oldMax from the test's config/min_freq and config/max_freq, then cuts every
// list of config/calculation to [min, max].
void rewriteKXCalculation(const QDomNode& test, double min, double max);
void rewriteKXUncorrectedLimits(const QDomNode& calculation, double oldMin, double oldMax, double min, double max);
// residual/directivity and residual/source_match, then the reflection bands.
void rewriteKXResidualReflection(const QDomNode& residual, double oldMin, double oldMax, double min, double max);
void rewriteKXResidualTransmission(const QDomNode& residual, double oldMin, double oldMax, double min, double max);

// A limit text cut to [min, max]: one row per piece between adjacent edges, with the limit of
// the last row covering it that has one (a piece no row covers repeats the piece before it,
// the lowest the last row's). Rows without a limit are written [lo,hi]; a text without rows,
// or min equal to max, gives "[]".
QString cutBandRowText(QString text, double min, double max);

} // namespace KXCalculation
