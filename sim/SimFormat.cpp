/*
 * Converts between doubles and text with std::from_chars and std::to_chars; the two list functions
 * join the output of the single-value writers with commas.
 */
#include "SimFormat.h"

#include <charconv>
#include <cmath>

namespace SimFormat {

bool parseNumber(const QByteArray &text, double *value)
{
    const char *first = text.constData();
    const char *last = first + text.size();
    // std::from_chars takes no leading plus, so it is skipped here; the sign check keeps "+-5"
    // from then reading as -5.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-')
            return false;
    }
    if (first == last || *first == '+')
        return false;
    double v = 0;
    const auto result = std::from_chars(first, last, v);
    // "inf" and "nan" parse without error, hence the finite test; "10k" stops before its end. On
    // failure *value keeps its old content.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QByteArray exact(double value)
{
    char buffer[400];
    const double magnitude = std::fabs(value);
    // Without the fixed format, 1000000000 would come out as "1e+09", the shorter form. Values
    // outside this range, such as 1e21, may use an exponent.
    const bool plain = magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto result = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    return QByteArray(buffer, int(result.ptr - buffer));
}

void appendScientific(QByteArray &out, double value)
{
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 9);
    out.append(buffer, int(result.ptr - buffer));
}

QByteArray exactList(const QVector<double> &values)
{
    QByteArray out;
    out.reserve(values.size() * 12);
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out.append(',');
        out.append(exact(values.at(i)));
    }
    return out;
}

QByteArray complexList(const QVector<std::complex<double>> &values)
{
    QByteArray out;
    // A negative value with a two-digit exponent takes 16 characters plus a comma, twice per
    // point.
    out.reserve(values.size() * 34);
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out.append(',');
        appendScientific(out, values.at(i).real());
        out.append(',');
        appendScientific(out, values.at(i).imag());
    }
    return out;
}

} // namespace SimFormat
