#ifndef GOLDENDATA_H
#define GOLDENDATA_H

// Comparing computed numbers with reference tables (the golden files the generator scripts
// of tests/<folder>/data write with numpy).

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

// Equal within a relative tolerance (absolute below 1); NaN equals NaN, infinities equal
// only themselves.
inline bool same(double a, double b, double tolerance)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    if (std::isinf(a) || std::isinf(b))
        return a == b;
    return std::abs(a - b) <= tolerance * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

inline QString text(const QVector<double>& v)
{
    QStringList parts;
    for (double x : v)
        parts << QString::number(x, 'g', 17);
    return "[" + parts.join(", ") + "]";
}

#define COMPARE_VECTORS(actual, expected, tolerance)                                                   \
    do {                                                                                               \
        const QVector<double> a_ = (actual);                                                           \
        const QVector<double> e_ = (expected);                                                         \
        bool ok_ = a_.size() == e_.size();                                                             \
        for (int i_ = 0; ok_ && i_ < a_.size(); ++i_)                                                  \
            ok_ = same(a_[i_], e_[i_], tolerance);                                                     \
        QVERIFY2(ok_, qPrintable(QStringLiteral("actual %1, expected %2").arg(text(a_), text(e_))));     \
    } while (false)

// A number of a golden file: null stands for NaN, "inf" and "-inf" for the infinities.
inline double goldenNumber(const QJsonValue& v)
{
    if (v.isString())
        return v.toString().startsWith('-') ? -std::numeric_limits<double>::infinity()
                                             : std::numeric_limits<double>::infinity();
    if (v.isNull())
        return std::numeric_limits<double>::quiet_NaN();
    return v.toDouble();
}

inline QVector<double> json(const QJsonValue& value)
{
    QVector<double> result;
    for (const QJsonValue& v : value.toArray())
        result.append(goldenNumber(v));
    return result;
}

inline QVariantList jsonList(const QJsonValue& value)
{
    QVariantList result;
    for (const QJsonValue& v : value.toArray())
        result.append(v.isArray() ? QVariant(jsonList(v)) : QVariant(goldenNumber(v)));
    return result;
}

// The golden file `name` of the test folder's data; an empty object when it cannot be read.
inline QJsonObject golden(const QString& name)
{
    QFile file(QStringLiteral(TESSARA_TEST_DATA_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

#endif // GOLDENDATA_H
