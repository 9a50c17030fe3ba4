/*
 * Drives accuracy-test objects the way a page does and compares what comes back, in order. A test
 * creates its viewers, the page registers script expressions for them by name, update() announces
 * the changed ones, and fetching a viewer's data ends its announcements. PageSide turns the
 * signals and debug lines into one list of strings, so most checks compare a complete sequence and
 * also catch extra events. FrameTest and BareTest are small subjects with and without a result
 * table, and MarkerViewer stands in for a plot whose answer is fixed beforehand. Viewers have to
 * exist before expressions are registered for them.
 */
#include "BaseAccTest.h"
#include "BasePlotData.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "VNAMath.h"
#include "VNAPlot.h"

#include <QtTest>

#include <stdexcept>

namespace {

// A plot whose marker answer the test chooses; it records each request and can fail.
class MarkerViewer : public VNAViewer
{
public:
    // The request is recorded before the throw, so a failed one is still counted. A refusal does
    // not clear an updated flag that was already set.
    bool SetMarker(int number, double frequency_l, double frequency_r) override
    {
        // The cast avoids a narrowing conversion from int to double inside the braces.
        requests.append({double(number), frequency_l, frequency_r});
        if (fails)
            throw VNAMath::Exception(QStringLiteral("marker outside the axis"));
        updated = updated || changes;
        return changes;
    }

    bool changes = false;
    bool fails = false;
    // One entry per call: marker number, left frequency, right frequency.
    QVector<QVector<double>> requests;
};

} // namespace

// The smallest accuracy test: its init() creates plots, one slot fails half-way.
class FrameTest : public BaseAccTest
{
    Q_OBJECT

public:
    using BaseAccTest::info;
    using BaseAccTest::observers;

    // Has to run before regObserver() is called for these names; registering for a missing viewer
    // is logged and dropped.
    void init(const QStringList& names)
    {
        for (const QString& name : names)
            observers.insert(name, QSharedPointer<VNAViewer>(new VNAPlot));
    }
    // The cast is unchecked, so it fits names filled by init(). An unknown name gives a null
    // pointer, and the map keeps ownership of the plot.
    VNAPlot* plot(const QString& name) { return static_cast<VNAPlot*>(observers.value(name).data()); }

public slots:
    // Writes the record and the viewer map, then fails as a computation can.
    QVariantMap failing(bool mathError)
    {
        // The second argument is what the caller receives when the body throws. The lambda needs
        // its written return type because it has no return statement to deduce one from.
        return guarded("failing", QVariantMap(), [&]() -> QVariantMap {
            info.count_ports = 7;
            info.vector_frequency = {1.0};
            info.table_result.reset();
            // Together with the fields above, this touches a number, a vector, a shared pointer
            // and both a removed and an added viewer, so an incomplete undo shows in at least one
            // of them.
            observers.remove(QStringLiteral("a"));
            observers.insert(QStringLiteral("z"), QSharedPointer<VNAViewer>(new VNAPlot));
            if (mathError)
                throw VNAMath::Exception(QStringLiteral("x"));
            throw std::runtime_error("x");
        });
    }
};

// A test straight on the protocol, without a result table (the calibration-module kind).
class BareTest : public TemplateAccTest
{
    Q_OBJECT

public:
    void init() { observers.insert(QStringLiteral("a"), QSharedPointer<VNAViewer>(new VNAPlot)); }
};

namespace {

// Everything a test tells its page, in order: announcements as "name|expression", the
// end of an update as "end", errors as "error|message", and debug lines between them.
class PageSide : public QObject
{
public:
    // The lambdas run directly inside the emitting call, which keeps events in emission order.
    // Passing this as context ends the connections with the recorder, and since the slots are
    // lambdas the class needs no Q_OBJECT.
    explicit PageSide(TemplateAccTest& test)
    {
        connect(&test, &TemplateAccTest::signalUpdateModel, this,
                [this](const QString& name, const QString& js) { add(name + '|' + js); });
        connect(&test, &TemplateAccTest::signalEndUpdate, this, [this] { add(QStringLiteral("end")); });
        connect(&test, &TemplateAccTest::signalError, this, [this](const QString& m) { add("error|" + m); });
        connect(&test, &TemplateAccTest::finished, this, [this] { add(QStringLiteral("finished")); });
    }

    // Empties the record, so a call returns what happened since the previous one. Debug lines
    // written after the last signal are collected first.
    QStringList take()
    {
        flushLog();
        const QStringList result = events;
        events.clear();
        return result;
    }

    // Public because warnings and critical messages are not part of take() and tests read them
    // here.
    LogCapture log;

private:
    // Pending debug lines go in before the signal's own event; otherwise the line logged before
    // signalEndUpdate would appear after "end".
    void add(const QString& event)
    {
        flushLog();
        events.append(event);
    }
    void flushLog()
    {
        // The capture returns its whole list again, and debugSeen marks the part already copied.
        // With 3 lines captured and debugSeen at 2, just the third is added.
        const QStringList lines = log.messages(QtDebugMsg);
        for (int i = debugSeen; i < lines.size(); ++i)
            events.append("debug|" + lines.at(i));
        debugSeen = lines.size();
    }

    QStringList events;
    int debugSeen = 0;
};

// Logged right before the end signal, so a finished update() closes with this entry followed by
// "end".
const QString kEnd = QStringLiteral("debug|emit signalEndUpdate()");

// Takes the viewer name first and the page expression second, the reverse of regObserver(). The
// doubled spaces belong to the logged text and have to match exactly.
QString notFound(const QString& qt, const QString& js)
{
    return QStringLiteral("debug|regObserver:  \"%1\" \"%2\"  not found").arg(qt, js);
}

QVariantMap rowKeys(const QStringList& keys)
{
    return {{QStringLiteral("string_res"), QVariantList(keys.cbegin(), keys.cend())}};
}

// Reads the table as the page would, which also counts as fetching it: a following update() no
// longer announces earlier changes.
QVariantMap tableRows(TemplateAccTest& test)
{
    return test.GetNewData(QStringLiteral("table_result")).value("data").toMap();
}

TableResultV2Row valueRow(double value)
{
    TableResultV2Row row;
    row.res = {TableResultV2CellState::VALUE, value};
    return row;
}

} // namespace

// Each slot builds its own test object and, where events matter, its own PageSide. The recorder is
// declared after the test it listens to and is therefore destroyed first.
class tst_BaseAccTest : public QObject
{
    Q_OBJECT

private slots:
    void eachTestHasItsOwnEmptyTable()
    {
        FrameTest first, second;
        QVERIFY(first.info.table_result);
        // Compares pointers, not contents: two empty tables would look alike even if both tests
        // wrote into the same one.
        QVERIFY(first.info.table_result != second.info.table_result);
        QCOMPARE(first.info.table_result->descriptionCount(), 0);
        QVERIFY(!first.info.table_result->updated);
        QVERIFY(tableRows(first).isEmpty());
    }

    void registrationWithoutViewerIsOnlyLogged()
    {
        FrameTest test;
        PageSide page(test);
        // Viewer "a" does not exist yet. The registration is not remembered for later, which is
        // why the plot created next has no descriptions and its change is not announced.
        test.regObserver("plotA", "a", {{"unused", 1}});
        test.init({"a"});
        // Registration needs the exact name, including letter case. GetNewData() is more lenient
        // and also accepts names that contain table_result.
        test.regObserver("x", "Table_result");
        test.regObserver("y", "table_result_x");
        test.plot("a")->setData(0, list({1, 2}));
        test.update();
        QCOMPARE(page.take(), (QStringList{notFound("a", "plotA"), notFound("Table_result", "x"),
                                           notFound("table_result_x", "y"), kEnd, "end"}));
        QCOMPARE(test.observers.keys(), QStringList{"a"});
        QCOMPARE(test.plot("a")->descriptionCount(), 0);
    }

    void tableRegistration()
    {
        FrameTest test;
        PageSide page(test);
        // The listed keys create the rows at once, in the EMPTY state, before any result is
        // computed.
        test.regObserver("table_result", "table_result", rowKeys({"eED_0", "eED_1"}));
        QVariantMap rows = tableRows(test);
        QCOMPARE(rows.keys(), (QStringList{"eED_0", "eED_1"}));
        QCOMPARE(rows.value("eED_1").toMap().value("res").toMap().value("key").toInt(),
                 int(TableResultV2CellState::EMPTY));

        test.info.table_result->Set("eED_0", valueRow(3));
        test.regObserver("verdict", "table_result");
        // Registering again without row keys keeps both rows and the value 3, and the repeated
        // expression is stored once.
        test.regObserver("table_result", "table_result");
        rows = tableRows(test);
        QCOMPARE(rows.keys(), (QStringList{"eED_0", "eED_1"}));
        QCOMPARE(rows.value("eED_0").toMap().value("res").toMap().value("value").toDouble(), 3.0);
        QCOMPARE(test.info.table_result->descriptions.toStringList(), (QStringList{"table_result", "verdict"}));
        QVERIFY(page.take().isEmpty());

        FrameTest withoutMap;
        // Without row keys the expression is registered all the same, but the table stays without
        // rows.
        withoutMap.regObserver("table_result", "table_result");
        QVERIFY(tableRows(withoutMap).isEmpty());
        QCOMPARE(withoutMap.info.table_result->descriptionCount(), 1);
    }

    void getNewDataByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("answer");

        QTest::newRow("plot") << "a" << "plot";
        QTest::newRow("table") << "table_result" << "table";
        // For reading, a name is taken as the table when it contains table_result in this letter
        // case, so a suffix or a prefix does no harm.
        QTest::newRow("table with a suffix") << "table_result_x" << "table";
        QTest::newRow("table with a prefix") << "main_table_result" << "table";
        QTest::newRow("table in other letter case") << "Table_result" << "empty";
        QTest::newRow("unknown") << "b" << "empty";
        QTest::newRow("empty name") << "" << "empty";
    }

    void getNewDataByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, answer);

        FrameTest test;
        test.init({"a"});
        test.regObserver("table_result", "table_result", rowKeys({"r"}));
        const QVariantMap data = test.GetNewData(name);
        if (answer == "table")
            QCOMPARE(data.value("data").toMap().keys(), QStringList{"r"});
        else if (answer == "plot")
            QCOMPARE(data, test.plot("a")->Get());
        else
            QVERIFY(data.isEmpty());
    }

    void testWithoutTableAnnouncesNoTable()
    {
        BareTest test;
        PageSide page(test);
        test.init();
        // Accepted without a "not found" line, although this kind of test has no table. Reading it
        // gives an empty map and update() leaves it out.
        test.regObserver("table_result", "table_result", rowKeys({"r"}));
        test.regObserver("js", "a");
        QVERIFY(test.GetNewData("table_result").isEmpty());
        test.update();
        QCOMPARE(page.take(), (QStringList{kEnd, "end"}));
    }

    void updateAnnouncesChangedViewersInNameOrder()
    {
        FrameTest test;
        PageSide page(test);
        test.init({"b", "a", "c"});
        // Viewers are created as b, a, c and a2 is registered before a1, to tell the two orders
        // apart: viewers are announced by name, expressions of one viewer in the order of
        // registration.
        for (const char* js : {"b1", "b2"})
            test.regObserver(js, "b");
        for (const char* js : {"a2", "a1"})
            test.regObserver(js, "a");
        test.regObserver("c1", "c");
        test.regObserver("table_result", "table_result", rowKeys({"r"}));
        test.regObserver("verdict", "table_result");

        // Registering expressions and creating table rows does not count as a change, so the first
        // update contains nothing but its end.
        test.update();
        QCOMPARE(page.take(), (QStringList{kEnd, "end"}));

        test.plot("b")->setData(0, list({1}));
        test.plot("a")->setData(1, list({2}));
        test.info.table_result->Set("r", valueRow(1));
        // The table follows the plots, and c is missing because its data was not touched.
        const QStringList all{"a|a2", "a|a1", "b|b1", "b|b2", "table_result|table_result", "table_result|verdict",
                              kEnd, "end"};
        test.update();
        QCOMPARE(page.take(), all);
        // Nothing fetched: announced again.
        test.update();
        QCOMPARE(page.take(), all);

        // Fetching is what clears a change, so afterwards b is the one viewer still announced.
        test.GetNewData("a");
        test.GetNewData("table_result");
        test.update();
        QCOMPARE(page.take(), (QStringList{"b|b1", "b|b2", kEnd, "end"}));
        test.GetNewData("b");
        test.update();
        QCOMPARE(page.take(), (QStringList{kEnd, "end"}));
    }

    void removeOnlyEmitsFinished()
    {
        FrameTest test;
        PageSide page(test);
        test.init({"a"});
        test.regObserver("js", "a");
        test.plot("a")->setData(0, list({1}));
        // The object stays usable: the pending change of "a" survives and is announced by the
        // update() below. Nothing is fetched or reset here.
        test.Remove();
        QCOMPARE(page.take(), QStringList{"finished"});
        QVERIFY(test.plot("a")->isChanged());
        QVERIFY(test.info.table_result);
        test.update();
        QCOMPARE(page.take(), (QStringList{"a|js", kEnd, "end"}));
    }

    void setMarker_data()
    {
        QTest::addColumn<QString>("plot");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<bool>("forwarded");

        // A right edge of -1 asks for a single frequency. Otherwise the left edge has to be below
        // the right one, so 200 to 100 and 150 to 150 do not reach the plot.
        QTest::newRow("single frequency") << "m" << 100.0 << -1.0 << true << true;
        QTest::newRow("single frequency, marker unchanged") << "m" << 100.0 << -1.0 << false << true;
        QTest::newRow("band") << "m" << 100.0 << 200.0 << true << true;
        QTest::newRow("reversed band") << "m" << 200.0 << 100.0 << true << false;
        QTest::newRow("empty band") << "m" << 150.0 << 150.0 << true << false;
        QTest::newRow("unknown plot") << "n" << 100.0 << -1.0 << true << false;
    }

    void setMarker()
    {
        QFETCH(QString, plot);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(bool, changes);
        QFETCH(bool, forwarded);

        FrameTest test;
        auto viewer = QSharedPointer<MarkerViewer>::create();
        viewer->changes = changes;
        // Inserted directly because init() would create real plots, whose answer to a marker
        // cannot be chosen.
        test.observers.insert("m", viewer);
        test.regObserver("js1", "m");
        test.regObserver("js2", "m");
        PageSide page(test);
        test.SetMarker(plot, 3, left, right);

        const QVector<QVector<double>> request{{3, left, right}};
        QCOMPARE(viewer->requests, forwarded ? request : QVector<QVector<double>>());
        const QStringList announced{"m|js1", "m|js2"};
        // Expressions are announced when the plot reports a change. Unlike update(), no end of
        // update follows, and a request that is not forwarded leaves no trace at all.
        QCOMPARE(page.take(), forwarded && changes ? announced : QStringList());
        QVERIFY(page.log.messages(QtWarningMsg).isEmpty());
    }

    void setters()
    {
        FrameTest test;
        // Text is read as 0 and keeps its place, so the later frequencies do not shift and
        // count_points stays 3.
        test.setFrequency(QVariantList{100, "abc", 300.5});
        QCOMPARE(test.info.vector_frequency, (QVector<double>{100, 0, 300.5}));
        QCOMPARE(test.info.count_points, 3);
        test.setFrequency({});
        QVERIFY(test.info.vector_frequency.isEmpty());
        QCOMPARE(test.info.count_points, 0);

        // Twelve cells make a row: start, stop and ten values. The second row is 200, 300, 11,
        // text, then 13 to 20; the final 1000 begins a third row that is incomplete and ignored.
        QVariantList residual = list({100, 200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 200, 300, 11});
        residual.append("text");
        for (double v : {13, 14, 15, 16, 17, 18, 19, 20, 1000})
            residual.append(v);
        test.setResidualParameters(residual);
        QCOMPARE(test.info.residual_parameters.count, 2);
        QCOMPARE(test.info.residual_parameters.column9At(0), 10.0);
        QCOMPARE(test.info.residual_parameters.column0At(1), 11.0);
        QCOMPARE(test.info.residual_parameters.column1At(1), 0.0);
        QCOMPARE(test.info.residual_parameters.column9At(1), 20.0);

        test.setCountPorts(4);
        test.setDeviceType(1);
        test.setDevice(5);
        QCOMPARE(test.info.count_ports, 4);
        QCOMPARE(test.info.device_type, 1);
        QCOMPARE(test.info.device, 5);
    }

    void calibrationKitSetters_data()
    {
        QTest::addColumn<bool>("base");
        QTest::newRow("setCalibrationKit") << false;
        QTest::newRow("setBaseCalibrationKit") << true;
    }

    void calibrationKitSetters()
    {
        QFETCH(bool, base);
        FrameTest test;
        PageSide page(test);
        // The reference kit starts with one recognisable entry, 60, so that a setter writing to
        // the wrong kit would be noticed.
        test.info.ref_calibration_kit = CalKitBands(list({1, 2, 60}), {}, {}, {}, {});
        test.init({"a"});
        test.regObserver("js", "a");
        // Built before the setter is called, so it shows whether a later change of the kit reaches
        // existing blocks.
        const BasePlotData block(test.info);

        // Triples of start, stop and value. The seventh cell is an incomplete row, which leaves
        // two entries with values 40 and 35.
        const QVariantList ed = list({100, 200, 40, 200, 300, 35, 300});
        const QVariantList et = list({100, 300, 0.1});
        // Both setters are held to the same result: they fill user_calibration_kit and leave the
        // reference kit alone.
        if (base)
            test.setBaseCalibrationKit(ed, {}, {}, {}, et);
        else
            test.setCalibrationKit(ed, {}, {}, {}, et);
        const CalKitBands& kit = test.info.user_calibration_kit;
        QCOMPARE(kit.ed.size(), 2);
        QCOMPARE(kit.ed.at(1).value, 35.0);
        QCOMPARE(kit.et.size(), 1);
        QVERIFY(kit.er.isEmpty());
        QCOMPARE(test.info.ref_calibration_kit.ed.size(), 1);
        QCOMPARE(test.info.ref_calibration_kit.ed.at(0).value, 60.0);
        // Nothing is pushed to the blocks or the page.
        QVERIFY(block.user_calibration_kit.ed.isEmpty());
        QVERIFY(!test.plot("a")->isChanged());
        QVERIFY(page.take().isEmpty());
    }

    // A computation error used to leave the page slot and end the program.
    void failingSlotIsReportedAndUndone_data()
    {
        QTest::addColumn<bool>("mathError");
        QTest::newRow("computation error") << true;
        QTest::newRow("standard exception") << false;
    }

    void failingSlotIsReportedAndUndone()
    {
        QFETCH(bool, mathError);
        FrameTest test;
        test.setFrequency(list({100, 200}));
        test.init({"a", "b"});
        test.regObserver("js", "a");
        // These copies hold the original objects alive, so the comparisons below prove that the
        // same table and viewers came back, not equal replacements.
        const auto table = test.info.table_result;
        const auto viewers = test.observers;
        PageSide page(test);

        QVERIFY(test.failing(mathError).isEmpty());
        // One error and no end of update: the failure is the whole of what the page hears.
        QCOMPARE(page.take(), QStringList{"error|x"});
        // The log line names the concrete class and the slot, while the page receives the bare
        // message.
        QCOMPARE(page.log.messages(QtWarningMsg), QStringList{"FrameTest: failing(): x"});
        QVERIFY(page.log.messages(QtCriticalMsg).isEmpty());
        // failing() had set 7; 2 is what the record held before the call.
        QCOMPARE(test.info.count_ports, 2);
        QCOMPARE(test.info.vector_frequency, (QVector<double>{100, 200}));
        QCOMPARE(test.info.table_result, table);
        QCOMPARE(test.observers, viewers);

        // The test goes on serving its page.
        test.plot("a")->setData(0, list({1}));
        // The expression registered before the failure still works, so the restored viewer kept
        // its registrations.
        test.update();
        QCOMPARE(page.take(), (QStringList{"a|js", kEnd, "end"}));
    }

    void failingMarkerIsReported()
    {
        FrameTest test;
        auto viewer = QSharedPointer<MarkerViewer>::create();
        viewer->fails = true;
        test.observers.insert("m", viewer);
        test.regObserver("js", "m");
        PageSide page(test);
        // The exception comes from the viewer, inside the forwarded call. It is reported like any
        // failing slot, and "js" is not announced.
        test.SetMarker("m", 0, 100, -1);
        QCOMPARE(page.take(), QStringList{"error|marker outside the axis"});
        QCOMPARE(page.log.messages(QtWarningMsg), QStringList{"FrameTest: SetMarker(): marker outside the axis"});
    }
};

// The .moc file below covers FrameTest and BareTest as well, since both carry Q_OBJECT in this
// source file.
QTEST_APPLESS_MAIN(tst_BaseAccTest)
#include "tst_BaseAccTest.moc"
