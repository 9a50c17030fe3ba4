#ifndef ACCURACYFIXTURES_H
#define ACCURACYFIXTURES_H

// The accuracy blocks' inputs as the test builds them and what their plots show, and the
// tables of accuracy_blocks_numpy.json (tests/results/data/make_accuracy_blocks_numpy.py).

#include "AxisScale.h"
#include "BandColumns.h"
#include "BandTable.h"
#include "BlockFixtures.h"
#include "GoldenData.h"
#include "VNAPlot.h"

#include <QSharedPointer>

#include <initializer_list>

namespace AccuracyFixtures {

inline const QJsonObject& goldenData()
{
    static const QJsonObject data = golden(QStringLiteral("accuracy_blocks_numpy.json"));
    return data;
}

inline QJsonArray goldenCases(const char* name)
{
    return goldenData().value(QLatin1String(name)).toArray();
}

inline AxisScale axis(const QVector<double>& points)
{
    AxisScale scale;
    scale.points = points;
    if (!points.isEmpty()) {
        scale.start = points.first();
        scale.stop = points.last();
    }
    return scale;
}

// One residual-parameter row over [start, stop] whose ten columns are 0 but for `cells`
// (column, value).
inline QVariantList residualRow(double start, double stop, std::initializer_list<QPair<int, double>> cells)
{
    QVariantList row{start, stop};
    double values[BandColumns::ColumnCount] = {};
    for (const auto& c : cells)
        values[c.first] = c.second;
    for (double v : values)
        row << v;
    return row;
}

inline BandTable bandTable(std::initializer_list<double> flat)
{
    QVariantList list;
    for (double v : flat)
        list << v;
    return BandTable::fromList(list);
}

// What a page would fetch from one plot.
inline QVector<double> lowLine(const QSharedPointer<VNAPlot>& plot)
{
    return BlockFixtures::plotLine(plot, 2);
}

inline QVector<double> series(const QSharedPointer<VNAPlot>& plot, int n)
{
    return BlockFixtures::plotSeries(plot, "data", n);
}

inline QVector<double> axisOf(const QSharedPointer<VNAPlot>& plot)
{
    return BlockFixtures::numberList(plot->Get().value(QStringLiteral("freq")).toList());
}

inline QSharedPointer<VNAPlot> newPlot()
{
    return QSharedPointer<VNAPlot>::create();
}

} // namespace AccuracyFixtures

#endif // ACCURACYFIXTURES_H
