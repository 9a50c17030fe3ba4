#ifndef BLOCKFIXTURES_H
#define BLOCKFIXTURES_H

// The tables of reflection_blocks_numpy.json (tests/results/data/make_reflection_blocks_numpy.py)
// as the result blocks take them, and what the blocks' plots and plot data show.

#include "BandColumns.h"
#include "Bands.h"
#include "BaseInfo.h"
#include "CalKitBands.h"
#include "GoldenData.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSharedPointer>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

namespace BlockFixtures {

inline const QJsonObject& goldenData()
{
    static const QJsonObject data = golden(QStringLiteral("reflection_blocks_numpy.json"));
    return data;
}

inline QJsonObject section(const char* name)
{
    return goldenData().value(QLatin1String(name)).toObject();
}

// Rows [[start, stop, ...], ...] as the flat list the pages send.
inline QVariantList flatRows(const QJsonValue& rows)
{
    QVariantList flat;
    for (const QJsonValue& row : rows.toArray()) {
        for (const QJsonValue& cell : row.toArray())
            flat << goldenNumber(cell);
    }
    return flat;
}

inline Bands bandsFrom(const QJsonValue& rows)
{
    return Bands::fromList(flatRows(rows));
}

// Grid, residual parameters, user kit and low limit of a golden section, with a table
// holding rows prefix_0 to prefix_<rows - 1> of every prefix.
inline BaseInfo infoFrom(const QJsonObject& g, int ports, const QStringList& prefixes, int rows)
{
    BaseInfo info;
    info.vector_frequency = json(g.value("grid"));
    info.count_points = info.vector_frequency.size();
    info.count_ports = ports;
    info.device_type = ports;
    info.residual_parameters = BandColumns::fromList(flatRows(g.value("residual")));
    const QJsonObject kit = g.value("kit").toObject();
    info.user_calibration_kit = CalKitBands(flatRows(kit.value("ED")), flatRows(kit.value("ES")),
                                            flatRows(kit.value("EL")), flatRows(kit.value("ER")),
                                            flatRows(kit.value("ET")));
    if (g.contains("low_limit"))
        info.reflection_low_limit = g.value("low_limit").toDouble();
    info.table_result = QSharedPointer<VNATableResultV2>::create();
    QStringList keys;
    for (const QString& prefix : prefixes) {
        for (int b = 0; b < rows; ++b)
            keys << QStringLiteral("%1_%2").arg(prefix).arg(b);
    }
    info.table_result->registerRows(keys);
    return info;
}

inline QVector<double> numberList(const QVariantList& values)
{
    QVector<double> result;
    for (const QVariant& v : values)
        result << v.toDouble();
    return result;
}

// What a page would fetch from a plot: series n, turn-phase lists, a limit line.
inline QVector<double> plotSeries(const QSharedPointer<VNAPlot>& plot, const char* what, int n)
{
    return numberList(plot->Get().value(QLatin1String(what)).toMap().value(QString::number(n)).toList());
}

inline QVector<double> plotLine(const QSharedPointer<VNAPlot>& plot, int line)
{
    return plotSeries(plot, "limits", line);
}

// The series numbers of `what` that hold values.
inline QList<int> filledSeries(const QSharedPointer<VNAPlot>& plot, const char* what = "data")
{
    QList<int> series;
    const QVariantMap all = plot->Get().value(QLatin1String(what)).toMap();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!it.value().toList().isEmpty())
            series << it.key().toInt();
    }
    std::sort(series.begin(), series.end());
    return series;
}

// A phase list that starts `offset` degrees from the reference phase and follows it.
inline QVector<double> shifted(const QVector<double>& phase, double offset)
{
    QVector<double> result = phase;
    for (double& v : result)
        v += offset;
    return result;
}

// Destroys a reflection block whose plot data both publish to one viewer: the two plot data
// go with the block, the viewer stays with whoever still holds it.
template <typename Block>
void verifyRelease(std::unique_ptr<Block> block)
{
    QSharedPointer<VNAPlot> plot = QSharedPointer<VNAPlot>::create();
    QWeakPointer<VNAPlot> watched = plot;
    block->mgData->setPlot(plot);
    block->phData->setPlot(plot);
    QSignalSpy mgGone(block->mgData.get(), &QObject::destroyed);
    QSignalSpy phGone(block->phData.get(), &QObject::destroyed);
    block.reset();
    QCOMPARE(mgGone.count(), 1);
    QCOMPARE(phGone.count(), 1);
    QVERIFY(!watched.isNull());
    plot.reset();
    QVERIFY(watched.isNull());
}

} // namespace BlockFixtures

#endif // BLOCKFIXTURES_H
