#include "BenchMain.h"
#include "Transmission.h"
#include "VNAJsObjectList.h"
#include "VNAThreadAccuracyTest.h"
#include "VNAWebView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

// The live accuracy test as its page drives it: the harness page of the wrapper's tests
// (tests/accuracy/data/harness) in the engine's offscreen view, MODEL the wrapper, at 1,601
// points (and, for the update, 10,001) on a four-port analyzer. Goals in a release build:
// - setCalibration with three 3,202-number lists costs the page's thread under 20 ms (the
//   script's arrays converted to lists, the lock, the test's work);
// - one update, with the page's GetNewData of every viewer the run announces, under 50 ms,
//   with two attenuators and two shorts measured on every port; before each round one
//   short's measurement is re-sent (untimed, except in the row that says so) so that its
//   viewers and rows change;
// - at 10,001 points with every block alive, a peak heap under 128 MB:
//     heaptrack bench_VNAThreadAccuracyTestPage "updateAndFetch:10001 points"
//     heaptrack_print <the file heaptrack names> | grep "peak heap"
// With the program's debug and info lines muted (QT_LOGGING_RULES="*.debug=false;*.info=false"),
// on a shared eight-core machine at a load average of about 20: setCalibration 3-5 ms; update
// with its fetches 45-53 ms at 1,601 points (56-60 ms with the re-sent short), 190-200 ms at
// 10,001; peak heap 36 MB at 10,001 points. The update's own work on the worker thread is
// about 1 % of the samples: the time goes to the page's conversions of the fetched plots.
class bench_VNAThreadAccuracyTestPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<VNAWebView> view;
    QPointer<VNAThreadAccuracyTest> model;

    QVariant run(const QString& script) { return view->page()->mainFrame()->evaluateJavaScript(script); }

    // The page's script: a grid, random-looking complex lists, the four-port set-up.
    void setUpPage(int points)
    {
        model = new VNAThreadAccuracyTest;
        view = std::make_unique<VNAWebView>();
        connect(model.data(), &VNATemplateThreadAccTest::signalUpdateModel, view.get(), &VNAWebView::slotUpdateModel);
        const QString folder = QStringLiteral(TESSARA_SOURCE_DIR "/tests/accuracy/data/harness/");
        QFile page(folder + "harness.html");
        QVERIFY(page.open(QIODevice::ReadOnly));
        VNAJsObjectList objects;
        objects.addJsObject("MODEL", model.data());
        view->loadHtml(QString::fromUtf8(page.readAll()), QUrl::fromLocalFile(folder), &objects, true);
        QTRY_COMPARE(run("typeof tryCall + ' ' + typeof MODEL").toString(), QStringLiteral("function object"));
        run(QStringLiteral(
                "var n = %1; var grid = [];"
                "for (var i = 0; i < n; i += 1) grid.push(10 + 8490 * i / (n - 1));"
                "function wobble(scale, re, seed) { var list = [];"
                "  for (var i = 0; i < n; i += 1) list.push(re + scale * Math.sin(seed + i * 0.37),"
                "    scale * Math.cos(seed * 3 + i * 0.11));"
                "  return list; }"
                "function levels(base, seed) { var list = [];"
                "  for (var i = 0; i < n; i += 1) list.push(base + 0.01 * Math.sin(seed + i));"
                "  return list; }"
                "var ed = wobble(0.03, 0, 1), es = wobble(0.08, 0, 2), er = wobble(0.1, 0.9, 3);"
                "var plots = { fetched: 0, Update: function (name) { MODEL.GetNewData(name); this.fetched += 1; } };"
                "MODEL.setFrequency(grid);"
                "MODEL.setResidualParameters([10, 8500, 40, 35, 40, 0.05, 0.05, 0.001, 0.1, 0.05, 0.5, 0.5]);"
                "MODEL.init(4, 4, false, 2, 0, true, true, 2, 0);")
                .arg(points));
    }

    // Every viewer of the test, each fetched by the page's plot object when announced.
    void observeEveryViewer()
    {
        QStringList names = {"uncorrected_directivity", "uncorrected_source_match", "uncorrected_load_match",
                             "stabilities_directivity", "stabilities_source_match", "stabilities_load_match",
                             "stabilities_reflection_tracking", "stabilities_transmission_tracking",
                             "compression_transmission", "compression_reflection", "attenuation_reflection_mg",
                             "attenuation_reflection_ph"};
        for (int a = 0; a < 2; ++a) {
            for (const char* direction : {"21", "12"})
                names << attenuationTransmissionName(a, direction, true) << attenuationTransmissionName(a, direction, false);
        }
        for (int k = 0; k < 2; ++k)
            names << QStringLiteral("high_reflection_shotr_%1_mg").arg(k) << QStringLiteral("high_reflection_shotr_%1_ph").arg(k);
        for (const QString& name : names)
            run(QStringLiteral("MODEL.regObserver('plots', '%1');").arg(name));
        run("MODEL.regObserver('tableRows', 'table_result', {});");
    }

    // Calibrations, thru and receivers of both pairs, two attenuators and two shorts on every
    // port, as the page's steps send them.
    void measureEverything()
    {
        run("var port, k;"
            "for (port = 0; port < 4; port += 1) {"
            "  MODEL.setCalibration(port, 0, ed, es, er); MODEL.setCalibration(port, 1, ed, es, er); }"
            "for (port = 0; port < 4; port += 1) MODEL.setThru(port, wobble(0.05, 0, 4), wobble(0.1, 0.8, 5),"
            "  wobble(0.1, 0.8, 6));"
            "for (port = 0; port < 4; port += 1) MODEL.setReceiver(port, wobble(0.1, 1, 7), wobble(0.05, 0, 8));"
            "var f = [10, 3000, 6000, 8500];"
            "MODEL.setLoadAttenuator(f, [-30, -30, -30, -30], [0, 0, 0, 0], [-20, -20, -20, -20], [0, 0, 0, 0],"
            "  [-20, -20, -20, -20], [0, 0, 0, 0], [-30, -30, -30, -30], [0, 0, 0, 0]);"
            "for (k = 0; k < 2; k += 1) for (port = 0; port < 4; port += 1)"
            "  MODEL.setAttenuator(port, k, levels(-30, k), levels(0, k), levels(-20, k), levels(0, k));"
            "for (k = 0; k < 2; k += 1) MODEL.setLoadShort(k, f, [-0.1, -0.1, -0.1, -0.1], [180, 180, 180, 180]);"
            "for (k = 0; k < 2; k += 1) for (port = 0; port < 4; port += 1)"
            "  MODEL.setShort(port, k, wobble(0.01, -0.99, k), wobble(0.01, -0.98, k), levels(-0.1, k),"
            "    levels(179, k));");
    }

    void tearDown()
    {
        view.reset();
        if (model)
            model->Remove();
        QTRY_VERIFY(model.isNull());
    }

private slots:
    void setCalibrationFromThePage()
    {
        setUpPage(1601);
        QBENCHMARK { run("MODEL.setCalibration(1, 1, ed, es, er)"); }
        tearDown();
    }

    void updateAndFetch_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("withShort");
        QTest::newRow("1601 points") << 1601 << false;
        QTest::newRow("1601 points, with the re-sent short") << 1601 << true;
        QTest::newRow("10001 points") << 10001 << false;
    }

    // Ten rounds, each re-sending one short's measurement (its blocks recompute on the page's
    // thread) and then timing the update and the page's fetches it sets off; withShort times
    // the re-sent short as well.
    void updateAndFetch()
    {
        QFETCH(int, points);
        QFETCH(bool, withShort);
        setUpPage(points);
        observeEveryViewer();
        measureEverything();
        QSignalSpy ends(model.data(), &VNATemplateThreadAccTest::signalEndUpdate);
        run("MODEL.update()");
        QVERIFY(ends.wait(60000));
        const int rounds = 10;
        qint64 spent = 0;
        QElapsedTimer timer;
        for (int round = 1; round <= rounds; ++round) {
            const int fetchedBefore = run("plots.fetched").toInt();
            timer.start();
            run(QStringLiteral("MODEL.setShort(0, 1, wobble(0.01, -0.99, %1), wobble(0.01, -0.98, %1),"
                               " levels(-0.1, %1), levels(179, %1));")
                    .arg(round));
            if (!withShort)
                timer.start();
            run("MODEL.update()");
            QVERIFY(ends.wait(60000));
            spent += timer.nsecsElapsed();
            QVERIFY(run("plots.fetched").toInt() > fetchedBefore);
        }
        QTest::setBenchmarkResult(double(spent) / 1e6 / rounds, QTest::WalltimeMilliseconds);
        tearDown();
    }
};

TESSARA_BENCH_MAIN(QApplication, bench_VNAThreadAccuracyTestPage)
#include "bench_VNAThreadAccuracyTestPage.moc"
