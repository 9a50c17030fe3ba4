/*
 * Tests a plot data object that judges traces against an upper, a nominal and a lower line, band
 * by band. A typical test builds a record, hands it to the object, feeds it series and lines, and
 * then reads the rows back through that same record, so what the object writes must be visible to
 * the caller's variable. Judging happens when series arrive and when lines are set, and it leaves
 * one worst point per band. The uncertainty methods are also called directly, and the plot is read
 * back for markers and drawn series.
 */
#include "PlotDataThreeLimit.h"
#include "NumberLists.h"
#include "ResultRows.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <cmath>
#include <limits>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

// The name "m" has to be the same here, in row() and in the object's constructor, because it ties
// the rows that are written to the rows that are read.
BaseInfo record(const QVector<double>& grid, int ports = 2)
{
    return resultRecord(grid, ports, "m", 2);
}

QVariantMap row(const BaseInfo& info, int band)
{
    return resultRow(info, "m", band);
}

} // namespace

class tst_PlotDataThreeLimit : public QObject
{
    Q_OBJECT

private slots:
    // An expected row reads trace:point, both counted from 0, and "none" stands for a band without
    // a judged point.
    void bandWalk_data()
    {
        QTest::addColumn<Bands>("bands");
        QTest::addColumn<QVector<int>>("traces");
        QTest::addColumn<QStringList>("rows");

        // The point at 2 touches both bands and counts in band 0, where trace 1's 0.8 gives a
        // margin of -0.2 against -0.5 for trace 0. In band 1 trace 0 leads with 0.9 at index 3,
        // margin -0.1.
        QTest::newRow("shared edge in the lower band") << bandList({{1, 2}, {2, 3}}) << QVector<int>{0, 1}
                                                       << QStringList{"1:2", "0:3"};
        // Bands have to ascend to get their points: band 0 takes those from 2 to 3, and the lower
        // band listed after it stays empty.
        QTest::newRow("bands out of order") << bandList({{2, 3}, {1, 2}}) << QVector<int>{0, 1}
                                            << QStringList{"0:3", "none"};
        // Trace 2 has the largest values but lies past the record's two ports. Trace 0 behind it
        // is not reached either, so the order of the list matters.
        QTest::newRow("trace past the ports ends the list") << bandList({{1, 2}, {2, 3}}) << QVector<int>{2, 0}
                                                            << QStringList{"none", "none"};
    }

    void bandWalk()
    {
        QFETCH(Bands, bands);
        QFETCH(QVector<int>, traces);
        QFETCH(QStringList, rows);

        const BaseInfo info = record({1, 1.5, 2, 2.5, 3});
        PlotDataThreeLimit data(traces, "m", info, LOW_REFLECTION_MAGNITUDE);
        data.setData(0, {0, 0.5, 0.2, 0.9, 0.1});
        data.setData(1, {0, 0.1, 0.8, 0.1, 0.1});
        data.setData(2, {5, 5, 5, 5, 5});
        data.setLimits(bands, QVector<double>(5, 1), QVector<double>(5, 0), QVector<double>(5, -1));
        QCOMPARE(QStringList({worst(row(info, 0)), worst(row(info, 1))}), rows);
    }

    void marginAndVerdict_data()
    {
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("ref");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("margin");
        QTest::addColumn<QString>("verdict");

        QTest::newRow("above the nominal, inside") << 1.0 << 0.0 << -1.0 << 0.5 << -0.5 << "pass";
        QTest::newRow("above the upper line") << 1.0 << 0.0 << -1.0 << 1.5 << 0.5 << "fail";
        QTest::newRow("below the nominal, inside") << 1.0 << 0.0 << -1.0 << -0.2 << -0.8 << "pass";
        QTest::newRow("below the lower line") << 1.0 << 0.0 << -1.0 << -1.3 << 0.3 << "fail";
        QTest::newRow("on the nominal: lower side") << 1.0 << 0.0 << -1.0 << 0.0 << -1.0 << "pass";
        QTest::newRow("on the upper line") << 1.0 << 0.0 << -1.0 << 1.0 << -0.0 << "pass";
        QTest::newRow("relative to -20: above") << -19.5 << -20.0 << -20.5 << -19.8 << -0.3 << "pass";
        QTest::newRow("relative to -20: on it") << -19.5 << -20.0 << -20.5 << -20.0 << -0.5 << "pass";
        QTest::newRow("relative to -20: beyond") << -19.5 << -20.0 << -20.5 << -19.4 << 0.1 << "fail";
        QTest::newRow("no nominal, above the upper line") << 1.0 << NaN << -1.0 << 1.5 << 0.5 << "fail";
        // Without a nominal the larger of the two distances counts: -0.2 - 1 = -1.2 and -1 + 0.2 =
        // -0.8, so the margin is -0.8.
        QTest::newRow("no nominal, inside") << 1.0 << NaN << -1.0 << -0.2 << -0.8 << "pass";
        // 5 is above the nominal, so its margin needs the upper line that is missing. The object
        // does not fall back to the lower line, and the row gets no verdict.
        QTest::newRow("no upper line: not judged") << NaN << 0.0 << -1.0 << 5.0 << NaN << "";
        QTest::newRow("no lower line: not judged") << 1.0 << 0.0 << NaN << -5.0 << NaN << "";
        QTest::newRow("NaN value") << 1.0 << 0.0 << -1.0 << NaN << NaN << "";
        QTest::newRow("infinite value") << 1.0 << 0.0 << -1.0 << Inf << NaN << "";
    }

    void marginAndVerdict()
    {
        QFETCH(double, hi);
        QFETCH(double, ref);
        QFETCH(double, low);
        QFETCH(double, value);
        QFETCH(double, margin);
        QFETCH(QString, verdict);

        const BaseInfo info = record({1}, 1);
        auto plot = QSharedPointer<VNAPlot>::create();
        PlotDataThreeLimit data({0}, "m", info, LOW_REFLECTION_MAGNITUDE);
        data.setPlot(plot);
        data.setData(0, {value});
        data.setLimits(bandList({{0, 3}}), {hi}, {ref}, {low});
        const QVariantMap r = row(info, 0);
        // An empty verdict marks a point that cannot be judged. Its five cells are in state 2, so
        // the numeric checks below have nothing to read.
        if (verdict.isEmpty()) {
            QCOMPARE(states(r), QStringLiteral("2 2 2 2 2"));
            return;
        }
        QVERIFY2(near(r.value("k").toDouble(), margin), qPrintable(r.value("k").toString()));
        // -0.0 and 0.0 are equal by value, so the sign needs a check of its own. On the upper line
        // the margin has to be -0.0, and it still passes.
        QCOMPARE(std::signbit(r.value("k").toDouble()), std::signbit(margin));
        QCOMPARE(verdictOf(r), verdict);
        // Relative to the nominal: res + ref gives back the value; without a nominal the
        // cells are absolute.
        const double nominal = std::isnan(ref) ? 0.0 : ref;
        // For -19.8 against the lines -19.5, -20 and -20.5 the row holds ref -20, result 0.2 and
        // limits 0.5 and -0.5.
        QCOMPARE(r.value("ref").toDouble(), nominal);
        QVERIFY(near(cell(r, "res").toDouble() + nominal, value));
        QVERIFY(near(cell(r, "hiLim").toDouble(), hi - nominal));
        QVERIFY(near(cell(r, "loLim").toDouble(), low - nominal));
        QCOMPARE(plot->Get().value("max_markers").toMap().value("0").toMap().value("frequency").toDouble(), 1.0);
    }

    void uncertainty_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVector<double>>("budget"); // ambient, system and connector repeatability
        QTest::addColumn<double>("standard");        // attenuator reflection or the short's magnitude term
        QTest::addColumn<double>("expected");

        // NaN in these tables means that the entry is not set at all; the test body skips it.
        const QVector<double> none{NaN, NaN, NaN};
        // The trace's own -20 dB: G = 0.1, and -20 log10(1 - d / G).
        QTest::newRow("low: attenuator, converted") << int(LOW_REFLECTION_MAGNITUDE) << none << 0.05
                                                    << 6.020599913279624;
        // At d = G the logarithm's argument 1 - d / G is 0 and the result is infinite. For d = 0.2
        // it is 1 - 2 = -1, which has no logarithm, hence NaN.
        QTest::newRow("low: d equal to G") << int(LOW_REFLECTION_MAGNITUDE) << none << 0.1 << Inf;
        QTest::newRow("low: d above G") << int(LOW_REFLECTION_MAGNITUDE) << none << 0.2 << NaN;
        QTest::newRow("low: nothing known") << int(LOW_REFLECTION_MAGNITUDE) << none << NaN << NaN;
        QTest::newRow("high: short's first value, converted") << int(HIGH_REFLECTION_MAGNITUDE) << none << 0.05
                                                              << 6.020599913279624;
        QTest::newRow("high: no short table") << int(HIGH_REFLECTION_MAGNITUDE) << none << NaN << NaN;
        // A single known budget entry rules out the short's value, although that is set: the two
        // missing entries make the result NaN.
        QTest::newRow("incomplete budget") << int(HIGH_REFLECTION_MAGNITUDE) << QVector<double>{40, NaN, NaN} << 0.05
                                           << NaN;
    }

    void uncertainty()
    {
        QFETCH(int, type);
        QFETCH(QVector<double>, budget);
        QFETCH(double, standard);
        QFETCH(double, expected);

        BaseInfo info = record({100}, 1);
        if (!std::isnan(standard)) {
            // The edges 50 and 150 enclose the grid point at 100. The short's table is filed under
            // index 1, which setShortIndex(1) selects below; its 7 must not show up in a magnitude
            // result.
            info.setUncertaintiesData("attenuator", list({50, 150, standard, 0, 0}));
            info.setUncertaintiesData("short", list({50, 150, standard, 7}), 1);
        }
        const char* keys[] = {"ambient_r", "sys_rep", "con_rep_r"};
        for (int i = 0; i < 3; ++i) {
            if (!std::isnan(budget[i]))
                info.setUncertaintiesData(keys[i], list({50, 150, budget[i]}));
        }
        PlotDataThreeLimit data({0}, "m", info, PlotDataType(type));
        data.setShortIndex(1);
        // The series has to be there before the uncertainty is asked for, since G comes from the
        // trace's own value.
        data.setData(0, {-20});
        const double u = type == LOW_REFLECTION_MAGNITUDE ? data.calcUncLowRefleection(0, 0)
                                                          : data.calcUncHighReflection(0, 0);
        if (std::isnan(expected))
            QVERIFY2(std::isnan(u), qPrintable(QString::number(u)));
        else if (std::isinf(expected))
            QVERIFY2(std::isinf(u) && u > 0, qPrintable(QString::number(u)));
        else
            QVERIFY2(near(u, expected), qPrintable(QString::number(u, 'g', 17)));

        // What cannot be shown, infinite included, is NOTHING in the row.
        data.setLimits(bandList({{50, 150}}), {0}, {-20}, {-40});
        const QVariantMap r = row(info, 0);
        // The fourth cell is the uncertainty. When it has no finite value, that cell alone goes to
        // state 2, and the verdict and the other cells stay filled.
        if (std::isfinite(expected))
            QVERIFY(near(cell(r, "mu").toDouble(), expected));
        else
            QCOMPARE(states(r), QStringLiteral("1 1 1 2 1"));
    }

    // Pins the result of a complete budget. By -20 log10(1 - d / G), the expected 0.2376 dB
    // belongs to a d of about 0.0241.
    void budgetAgainstAHandValue()
    {
        // -1 dB short: G = 0.891; kit 40, 35, 0.1 dB; ambient 40, system 50, connector 45 dB.
        BaseInfo info = record({100}, 1);
        info.user_calibration_kit = CalKitBands(list({50, 150, 40}), list({50, 150, 35}), list({50, 150, 0}),
                                                list({50, 150, 0.1}), list({50, 150, 0}));
        info.setUncertaintiesData("ambient_r", list({50, 150, 40}));
        info.setUncertaintiesData("sys_rep", list({50, 150, 50}));
        info.setUncertaintiesData("con_rep_r", list({50, 150, 45}));
        PlotDataThreeLimit data({0}, "m", info, HIGH_REFLECTION_MAGNITUDE);
        data.setData(0, {-1});
        QVERIFY2(near(data.calcUncHighReflection(0, 0), 0.23763894584154513),
                 qPrintable(QString::number(data.calcUncHighReflection(0, 0), 'g', 17)));
        // With a complete budget the low reflection method gives the same number, even on an
        // object of the high reflection type.
        QVERIFY(near(data.calcUncLowRefleection(0, 0), 0.23763894584154513));
    }

    void clearingAndMissingLines()
    {
        const BaseInfo info = record({1, 2});
        auto plot = QSharedPointer<VNAPlot>::create();
        PlotDataThreeLimit data({0, 1}, "m", info, HIGH_REFLECTION_MAGNITUDE);
        data.setPlot(plot);
        const Bands bands = bandList({{0, 1.5}, {1.5, 3}});
        // The lines come first here, so the rows checked below are the work of setData alone.
        data.setLimits(bands, {1, 1}, {0, 0}, {-1, -1});
        data.setData(0, {0.5, 2});
        // Trace 1 is missing: empty rows, no verdict.
        QCOMPARE(states(row(info, 1)), QStringLiteral("5 5 5 5 5"));
        data.setData(1, {0, 0});
        QCOMPARE(verdictOf(row(info, 1)), QStringLiteral("fail"));
        QCOMPARE(plot->Get().value("max_markers").toMap().value("1").toMap().value("frequency").toDouble(), 2.0);

        // Trace 1 is not the worst one, yet removing it empties the rows, because both listed
        // traces must be present.
        data.removeTrace(1);
        QCOMPARE(states(row(info, 1)), QStringLiteral("5 5 5 5 5"));
        data.setData(1, {0, 0});
        // clear drops the series and keeps the lines: the data set again further down are judged
        // without a new setLimits.
        data.clear();
        QVERIFY(data.data.isEmpty());
        QCOMPARE(states(row(info, 0)), QStringLiteral("5 5 5 5 5"));

        // clearAll drops the lines too: later data are drawn and give empty rows.
        data.setData(0, {0.5, 2});
        data.setData(1, {0, 0});
        QCOMPARE(verdictOf(row(info, 1)), QStringLiteral("fail"));
        data.clearAll();
        QVERIFY(data.hiLimit.isEmpty() && data.refLimit.isEmpty() && data.lowLimit.isEmpty());
        data.setData(0, {0.5, 2});
        data.setData(1, {0, 0});
        QCOMPARE(states(row(info, 1)), QStringLiteral("5 5 5 5 5"));
        // Drawing does not depend on the lines: the plot holds both points while the rows stay
        // empty.
        QCOMPARE(plot->Get().value("data").toMap().value("0").toList().size(), 2);
    }
};

// The test class is declared in a source file, so its meta-object code has to be included after
// it. The tests run without an application object.
QTEST_APPLESS_MAIN(tst_PlotDataThreeLimit)
#include "tst_PlotDataThreeLimit.moc"
