#pragma once

#include <QByteArray>
#include <QVector>

#include <complex>

// Every number the simulator reads or writes goes through these functions: they never
// depend on the process locale and always use '.' as the decimal mark.
namespace SimFormat {

// Accepts any float form ("10e3", "500e-9", "-1.5", "+2", ".5"); refuses empty text,
// trailing characters and values that are not finite.
bool parseNumber(const QByteArray &text, double *value);

// Settings and frequencies: the shortest text that reads back to the same double, in plain
// notation, so whole hertz stay whole ("1000000000", "1333333.3333333333").
QByteArray exact(double value);

// Data arrays: scientific notation with ten significant digits ("-2.345678901e-02").
void appendScientific(QByteArray &out, double value);

// "v1,v2,..." with exact() for each value.
QByteArray exactList(const QVector<double> &values);

// "re1,im1,re2,im2,..." in scientific notation.
QByteArray complexList(const QVector<std::complex<double>> &values);

} // namespace SimFormat
