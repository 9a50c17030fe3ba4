/*
 * Checks that the adaptor passes operations on to the viewer it holds and does nothing when it
 * holds none. A recording plot logs a call as text and then runs the real plot's code, so a test
 * can compare order, target and arguments in one list. The last test reads the plot's own contents
 * back instead of a log.
 */
#include "AccuracyFixtures.h"
#include "ReflectionAccuracyPlotData.h"
#include "VNAPlot.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace AccuracyFixtures;

namespace {

// A plot that writes down the calls it gets, arguments as text.
class RecordingPlot : public VNAPlot
{
public:
    void clear() override
    {
        calls << QStringLiteral("clear");
        VNAPlot::clear();
    }
    void setFrequency(const QVariantList& values) override
    {
        calls << QStringLiteral("setFrequency %1").arg(describe(values));
        VNAPlot::setFrequency(values);
    }
    void setLimit(const QString& name, const QVariantList& values) override
    {
        calls << QStringLiteral("setLimit %1 %2").arg(name, describe(values));
        VNAPlot::setLimit(name, values);
    }
    void setData(int index, const QVariantList& values) override
    {
        calls << QStringLiteral("setData %1 %2").arg(index).arg(describe(values));
        VNAPlot::setData(index, values);
    }

    // Each element's type and value: "double:0.5 double:nan".
    static QString describe(const QVariantList& values)
    {
        // The type name is part of the text, so a value that arrives as an int or a string fails
        // the comparison even when its number is right. An empty list gives an empty string.
        QStringList parts;
        for (const QVariant& v : values)
            parts << QStringLiteral("%1:%2").arg(QLatin1String(v.typeName())).arg(v.toDouble());
        return parts.join(' ');
    }

    QStringList calls;
};

} // namespace

class tst_ReflectionAccuracyPlotData : public QObject
{
    Q_OBJECT

private slots:
    void withoutViewerNothingHappens();
    void operationsReachTheViewer();
    void clearSeriesEmptiesOnlyThatSeries();
};

void tst_ReflectionAccuracyPlotData::withoutViewerNothingHappens()
{
    ReflectionAccuracyPlotData adaptor;
    QVERIFY(!adaptor.isAttached());
    adaptor.clear();
    adaptor.clearSeries(0);
    adaptor.setFrequency({1.0});
    adaptor.setLowLimit({1.0});
    adaptor.setSeries(0, {1.0});
    // None of the calls above may leave the adaptor holding a plot.
    QVERIFY(adaptor.plot.isNull());
}

void tst_ReflectionAccuracyPlotData::operationsReachTheViewer()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The test keeps its own pointer to the recorder, so the calls can be read after the plot is
    // handed over.
    QSharedPointer<RecordingPlot> plot = QSharedPointer<RecordingPlot>::create();
    ReflectionAccuracyPlotData adaptor{BaseInfo()};
    adaptor.setPlot(plot);
    QVERIFY(adaptor.isAttached());

    adaptor.setFrequency({-40.0, 0.0});
    adaptor.setLowLimit({0.25, nan});
    adaptor.setSeries(3, {1.5, -2.0});
    adaptor.setSeries(1, {});
    adaptor.clear();
    // The low limit arrives under the name "low", NaN comes through as NaN, and an empty series
    // still causes a call, whose text ends in the space before the empty value list.
    QCOMPARE(plot->calls, QStringList({"setFrequency double:-40 double:0", "setLimit low double:0.25 double:nan",
                                       "setData 3 double:1.5 double:-2", "setData 1 ", "clear"}));
}

void tst_ReflectionAccuracyPlotData::clearSeriesEmptiesOnlyThatSeries()
{
    QSharedPointer<VNAPlot> plot = newPlot();
    ReflectionAccuracyPlotData adaptor;
    adaptor.setPlot(plot);
    // The limit and the two series get different values, so clearing the wrong one would show in
    // the checks below.
    adaptor.setLowLimit({0.5, 0.5});
    adaptor.setSeries(0, {1.0, 2.0});
    adaptor.setSeries(1, {3.0, 4.0});

    adaptor.clearSeries(1);
    COMPARE_VECTORS(series(plot, 0), QVector<double>({1.0, 2.0}), 0.0);
    QVERIFY(series(plot, 1).isEmpty());
    COMPARE_VECTORS(lowLine(plot), QVector<double>({0.5, 0.5}), 0.0);

    // A viewer that is no plot has no series to reset: nothing happens.
    QSharedPointer<VNAViewer> table = QSharedPointer<VNAViewer>::create();
    adaptor.setPlot(table);
    adaptor.clearSeries(0);
}

QTEST_APPLESS_MAIN(tst_ReflectionAccuracyPlotData)
#include "tst_ReflectionAccuracyPlotData.moc"
