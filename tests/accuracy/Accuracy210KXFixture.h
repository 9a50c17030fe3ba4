#ifndef ACCURACY210KXFIXTURE_H
#define ACCURACY210KXFIXTURE_H

// A 210 KX measurement set up as its page sets it up, and what a page would fetch from it.

#include "../results/BlockFixtures.h"
#include "../results/ResultRows.h"
#include "Accuracy210KX.h"

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <complex>

namespace Accuracy210KXFixture {

enum Analyzer { KX, Marlow210 };

// A complex list of `points` equal values, interleaved as the pages send it.
inline QVariantList complexList(int points, std::complex<double> z)
{
    QVariantList list;
    for (int i = 0; i < points; ++i)
        list << z.real() << z.imag();
    return list;
}

inline QVariantList numbers(std::initializer_list<double> values)
{
    QVariantList list;
    for (double v : values)
        list << v;
    return list;
}

// The page's model set-up up to init: grid, kit, residual parameters and analyzer kind.
inline void setUpModel(Accuracy210KX& test, Analyzer analyzer, const QVariantList& grid, const QVariantList& residual,
                       const QVariantList& kitRows)
{
    test.setFrequency(grid);
    test.setUserCalibrationKit(kitRows, kitRows, kitRows, kitRows, kitRows);
    test.setResidualParameters(residual);
    test.setCountPorts(analyzer == KX ? 1 : 2);
    test.setDevice(analyzer == KX ? 0 : 5);
    test.setDeviceType(analyzer == KX ? 1 : 2);
}

// The result rows the page registers: the noise floor's and those of the residual terms.
inline void registerRows(Accuracy210KX& test, int bands)
{
    QStringList keys;
    for (const char* prefix : {"residual_directivity", "residual_source_match", "residual_load_match",
                               "residual_reflection", "residual_transmission", "id_noise_flor_band"}) {
        for (int b = 0; b < bands; ++b)
            keys << QStringLiteral("%1_%2").arg(QLatin1String(prefix)).arg(b);
    }
    test.regObserver(QStringLiteral("table_result"), QStringLiteral("table_result"),
                     QVariantMap{{QStringLiteral("string_res"), keys}});
}

// Series n of a viewer, as the page fetches it.
inline QVector<double> series(Accuracy210KX& test, const QString& viewer, int n)
{
    return BlockFixtures::numberList(
        test.GetNewData(viewer).value(QStringLiteral("data")).toMap().value(QString::number(n)).toList());
}

inline QVector<double> axisOf(Accuracy210KX& test, const QString& viewer)
{
    return BlockFixtures::numberList(test.GetNewData(viewer).value(QStringLiteral("freq")).toList());
}

inline QVariantMap row(const Accuracy210KX& test, const QString& prefix, int band)
{
    return resultRow(test.baseInfo(), prefix, band);
}

} // namespace Accuracy210KXFixture

#endif // ACCURACY210KXFIXTURE_H
