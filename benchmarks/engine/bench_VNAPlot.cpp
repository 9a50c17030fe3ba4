/*
 * Times replacing the trace of a plot while its size and marker count vary. QtTest runs setData
 * once for each row that setData_data adds. Axis, limits, a first trace and the markers are set
 * before the timed loop, so the loop measures the replacement alone.
 */
#include "VNAPlot.h"

#include <QtTest>

#include <cmath>

// One setData(0, ...) on a plot with its lines set: the cost of the marker pass
// that every data change runs.
class bench_VNAPlot : public QObject
{
    Q_OBJECT

private slots:
    void setData_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("markers");
        for (int points : {201, 1601, 16001, 100001}) {
            for (int markers : {1, 15})
                QTest::addRow("%d points, %d markers", points, markers) << points << markers;
        }
    }

    void setData()
    {
        QFETCH(int, points);
        QFETCH(int, markers);
        QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

        // Both series swing between -24 and -16, so they stay inside the -25 and -15 limits.
        QVariantList axis, ref, hi, low, series[2];
        for (int i = 0; i < points; ++i) {
            const double f = 10.0 + i * 0.5;
            axis.append(f);
            ref.append(-20.0 + std::sin(f));
            hi.append(-15.0);
            low.append(-25.0);
            series[0].append(-20.0 + 4 * std::cos(f / 7));
            series[1].append(-20.0 + 4 * std::sin(f / 5));
        }
        VNAPlot plot;
        plot.setFrequency(axis);
        plot.setLimit("ref", ref);
        plot.setLimit("hi", hi);
        plot.setLimit("low", low);
        plot.setData(0, series[1]);
        const double first = axis.first().toDouble();
        const double last = axis.last().toDouble();
        // The second call spreads the markers evenly: one marker on 201 points (10 to 110) goes to
        // 60.
        for (int i = 0; i < markers; ++i) {
            plot.SetMarker(i, first, last);
            plot.SetMarker(i, first + (last - first) * (i + 0.5) / markers, -1);
        }
        qInstallMessageHandler(previous);

        // Alternating the series gives every timed call data that differs from the previous
        // call's.
        int turn = 0;
        QBENCHMARK {
            plot.setData(0, series[turn]);
            turn = 1 - turn;
        }
    }
};

QTEST_APPLESS_MAIN(bench_VNAPlot)
#include "bench_VNAPlot.moc"
