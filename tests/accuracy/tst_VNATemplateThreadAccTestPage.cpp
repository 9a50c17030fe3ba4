// The live accuracy tests as their pages see them: a harness page (data/harness) drives the
// wrapper registered as MODEL in the engine's offscreen view. QtWebKit chooses an overloaded
// slot by the number of arguments and converts script arrays and objects to lists and maps;
// instrumented tests behind the wrappers write down what reaches them.
#include "AccuracyRunFixture.h"
#include "GoldenRows.h"
#include "InstrumentedTests.h"
#include "OutsideTool.h"
#include "VNAJsObjectList.h"
#include "VNAThreadAccuracy210KX.h"
#include "VNAThreadAccuracyTest.h"
#include "VNAThreadHighLowReflectionTest.h"
#include "VNAWebView.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QMetaMethod>
#include <QStandardPaths>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// The trailing slash matters twice: file names are appended to this text directly, and as the
// page's base URL it makes relative addresses resolve inside the directory.
const QString kHarness = QStringLiteral(TESSARA_TEST_DATA_DIR "/harness/");

// The enumerators key the `logs` and `pages` maps and pick the branch in kindName and
// instrumented, so a further kind needs a case in both and a place in the loops that list the
// kinds.
enum Kind { Accuracy = 2, KX210 = 4, HighLow = 5 };

// One slot call as the page writes it, arguments in JSON ("setThru(0,[1,0],[2,0],[3,0])"),
// and the worker operation it must reach, written alike; empty for a call the page cannot
// make. `answer` is what the page gets back, as compact JSON.
struct SlotCall {
    Kind kind;
    QString call;
    // Left empty, it stands for `call` itself, and slotTable_data fills that in. It is spelled out
    // where a short form gains the default of its long form. A "-" marks a call that must fail in
    // the script and leave no record.
    QString reaches;
    // Compared only when not empty, so an empty text makes no statement about what the page got
    // back.
    QString answer;
};

// Every slot of the three wrappers, in their declared order, beside update and Remove.
const std::vector<SlotCall>& slotCalls()
{
    // Built once, on the first call, and handed out by reference. The texts are compared with the
    // log character by character, so numbers, spacing and the order of object keys must be written
    // exactly as the log writes them; "freq_finish" stands before "freq_start" for that reason.
    static const std::vector<SlotCall> calls = {
        { Accuracy, "setReflectionLowLimit(-40.5)", "", "" },
        { Accuracy, "setHighReflectionFormatLinear()", "", "" },
        { Accuracy, "setUncertaintiesData(\"short\",[1,2,3],2)", "", "" },
        { Accuracy, "setUncertaintiesData(\"short\",[1,2,3])", "setUncertaintiesData(\"short\",[1,2,3],0)", "" },
        { Accuracy, "disableWizard()", "", "" },
        { Accuracy, "disableUncorrected()", "", "" },
        { Accuracy, "disableTransmission()", "", "" },
        { Accuracy, "init(2,1,true,3,1,false,true,2,1)", "", "" },
        { Accuracy, "setFrequency([100,200.5])", "", "" },
        { Accuracy, "setBaseCalibrationKit([1],[2],[3],[4],[5])", "", "" },
        { Accuracy, "setResidualParameters([100,200,0.1])", "", "" },
        { Accuracy, "setCalibrationKit([1],[2],[3],[4],[5])", "", "" },
        { Accuracy, "setCalibration(1,0,[0.1,0],[0.2,0],[0.9,0])", "", "" },
        { Accuracy, "regObserver(\"plots\",\"compression\",{\"string_res\":[\"a_0\"]})", "", "" },
        { Accuracy, "regObserver(\"plots\",\"compression\")", "regObserver(\"plots\",\"compression\",{})", "" },
        { Accuracy, "GetNewData(\"compression\")", "", "{\"fetched\":\"compression\"}" },
        { Accuracy, "clear()", "", "" },
        { Accuracy, "SetMarker(\"compression\",1,150,-1)", "", "" },
        { Accuracy, "setLimit(\"ED\",\"ED\",[100,200,-30])", "", "" },
        { Accuracy, "setLimit(\"transmission\",1,[100,200],[100,200,51,-10,1000])", "", "" },
        { Accuracy, "setThru(0,[1,0],[2,0],[3,0])", "", "" },
        { Accuracy, "setReceiver(1,[1,0],[0,0])", "", "" },
        { Accuracy, "setLoadAttenuator([100],[1],[2],[3],[4],[5],[6],[7],[8])", "", "" },
        { Accuracy, "setLoadAttenuator(1,[100],[1],[2],[3],[4],[5],[6],[7],[8])", "", "" },
        { Accuracy, "setLoadAdapter(1,[100],[1],[2],[3],[4],[5],[6],[7],[8])", "", "" },
        { Accuracy, "setAttenuator(0,1,[1],[2],[3],[4])", "", "" },
        { Accuracy, "setLoadShort(0,[100],[-0.1],[180])", "", "" },
        { Accuracy, "setShort(1,0,[0.5,0],[0.6,0],[-0.1],[179])", "", "" },
        { Accuracy, "setS11_ELF_for_KX([-30])", "", "" },
        { Accuracy, "setS11_ELF_for_KX75([0.01,0])", "", "" },
        { Accuracy, "removeS11_ELF_for_KX()", "", "" },
        { Accuracy, "updateBaseInfo()", "", "" },
        { Accuracy, "getTXYZCalibration(1,2,0)", "", "{\"pair\":12}" },
        { Accuracy, "getTXYZCalibration(1,2)", "getTXYZCalibration(1,2,1)", "{\"pair\":12}" },
        { Accuracy, "getPATHCalibration(0,0)", "", "{\"port\":0}" },
        { Accuracy, "getPATHCalibration(0)", "getPATHCalibration(0,1)", "{\"port\":0}" },
        { Accuracy, "setThru(0)", "-", "" },

        { KX210, "setCountPorts(2)", "", "" },
        { KX210, "setDeviceType(2)", "", "" },
        { KX210, "setDevice(5)", "", "" },
        { KX210, "init(2,1,3)", "", "" },
        { KX210, "setFrequency([100,200.5])", "", "" },
        { KX210, "setUncorrectedEnabled(false)", "", "" },
        { KX210, "setUncorrectedLimit(\"ED\",[100,200,-30])", "", "" },
        { KX210, "setResidualBands(\"ET\",[100,200])", "", "" },
        { KX210, "setResidualParameters([100,200,0.1])", "", "" },
        { KX210, "setCalibrationPower([100,200,-10])", "", "" },
        { KX210, "setTransmissionIfbw([100,200,1000])", "", "" },
        { KX210, "setReflectionLinScale(1,{\"max\":0.1,\"min\":0})", "", "" },
        { KX210, "setReflectionLogScale(0,{\"max\":0,\"min\":-60})", "", "" },
        { KX210, "setTransmissionLogScale(1,{\"max\":1,\"min\":-1})", "", "" },
        { KX210, "setUserCalibrationKit([1],[2],[3],[4],[5])", "", "" },
        { KX210, "updateRefCalibrationKit([1],[2],[3],[4],[5])", "", "" },
        { KX210, "updateUserCalibrationKit([1],[2],[3],[4],[5])", "", "" },
        { KX210, "setCalibration(0,1,[0.1,0],[0.2,0],[0.9,0])", "", "" },
        { KX210, "setThru(0,[1,0],[2,0])", "", "" },
        { KX210, "setS11_ELF_for_KX([-30])", "", "" },
        { KX210, "setNoiseFloor([{\"freq_finish\":200,\"freq_start\":100,\"res\":-90,\"ver\":true}],"
                 "{\"S12\":[-101],\"S21\":[-100]})",
          "", "" },
        { KX210, "clear()", "", "" },
        { KX210, "regObserver(\"plots\",\"residual_directivity\",{\"a\":1})", "", "" },
        { KX210, "regObserver(\"plots\",\"residual_directivity\")",
          "regObserver(\"plots\",\"residual_directivity\",{})", "" },
        { KX210, "GetNewData(\"residual_directivity\")", "", "{\"fetched\":\"residual_directivity\"}" },
        { KX210, "SetMarker(\"residual_directivity\",0,100,200)", "", "" },
        // Test slots the page's object does not offer.
        { KX210, "setWizardEnabled(false)", "-", "" },
        { KX210, "setNoiseFloorEnabled(false)", "-", "" },

        { HighLow, "setReflectionLowLimit(-40.5)", "", "" },
        { HighLow, "setHighReflectionFormatLinear()", "", "" },
        { HighLow, "setUncertaintiesData(\"short\",[1,2],1)", "", "" },
        { HighLow, "setUncertaintiesData(\"short\",[1,2])", "setUncertaintiesData(\"short\",[1,2],0)", "" },
        // The port list arrives as the JSON text the page passes.
        { HighLow, "init(2,1,false,0,2,1,\"[0,2]\")", "", "" },
        { HighLow, "setFrequency([100,200.5])", "", "" },
        { HighLow, "setBaseCalibrationKit([1],[2],[3],[4],[5])", "", "" },
        { HighLow, "setResidualParameters([100,200,0.1])", "", "" },
        { HighLow, "setCalibrationKit([1],[2],[3],[4],[5])", "", "" },
        { HighLow, "regObserver(\"plots\",\"high_reflection_0\",{\"a\":1})", "", "" },
        { HighLow, "regObserver(\"plots\",\"high_reflection_0\")", "regObserver(\"plots\",\"high_reflection_0\",{})",
          "" },
        { HighLow, "GetNewData(\"high_reflection_0\")", "", "{\"fetched\":\"high_reflection_0\"}" },
        { HighLow, "clear()", "", "" },
        { HighLow, "SetMarker(\"high_reflection_0\",2,150,-1)", "", "" },
        { HighLow, "setLimit(\"low_reflection\",0,[100,200],[100,200,51,-10,1000])", "", "" },
        { HighLow, "setLoadShort(0,[100],[-0.1],[180])", "", "" },
        { HighLow, "setShort(1,0,[],[],[-0.1],[179])", "", "" },
        { HighLow, "updateBaseInfo()", "", "" },
    };
    return calls;
}

QString kindName(Kind kind)
{
    switch (kind) {
    case Accuracy:
        return QStringLiteral("accuracy test");
    case KX210:
        return QStringLiteral("210 KX");
    case HighLow:
        return QStringLiteral("high and low reflection");
    }
    // Reached only by a value outside the enumerators.
    return QString();
}

// "name/count" of a call text.
QString arity(const QString& call)
{
    // The text between the first parenthesis and the last character is parsed as a JSON array, so
    // commas inside nested lists are not counted: "setThru(0,[1,0],[2,0],[3,0])" gives
    // "setThru/4", and "clear()" gives "clear/0". The call must end with its closing parenthesis,
    // and arguments that are not valid JSON would count as 0.
    const int open = call.indexOf('(');
    const QByteArray arguments = "[" + call.mid(open + 1, call.size() - open - 2).toUtf8() + "]";
    return call.left(open) + "/" + QString::number(QJsonDocument::fromJson(arguments).array().size());
}

QString compact(const QVariant& value)
{
    // QJsonObject keeps its keys sorted, which makes the text stable enough to compare. A value
    // that is not a map turns into an empty one and prints as "{}".
    return QString::fromUtf8(
        QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact));
}

// Waits until thread `tid` of this process sleeps (blocked on a lock), at most 20 s.
void waitUntilAsleep(pid_t tid)
{
    QElapsedTimer timer;
    timer.start();
    const QString path = QStringLiteral("/proc/self/task/%1/stat").arg(tid);
    // When the time runs out the function simply returns, so its caller goes on and a run held at
    // the gate is released in either case.
    while (timer.elapsed() < 20000) {
        // Opened anew in each round, because the state has to be read afresh from the kernel every
        // time.
        QFile stat(path);
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray text = stat.readAll();
            // The thread name stands in parentheses and may itself hold spaces or parentheses, so
            // the last ")" is the reliable mark. The state letter follows after one space: in
            // "4711 (tst page) S 1" the mark is at index 14 and the letter at 16. S is an
            // interruptible sleep, D an uninterruptible one.
            const int end = text.lastIndexOf(')');
            if (end > 0 && text.size() > end + 2 && (text.at(end + 2) == 'S' || text.at(end + 2) == 'D'))
                return;
        }
        std::this_thread::yield();
    }
}

double number(const QString& text)
{
    // These are the words JavaScript writes for infinite numbers, so they are picked out before
    // the conversion, with the sign taken from the first character.
    if (text == QLatin1String("Infinity") || text == QLatin1String("-Infinity"))
        return text.startsWith('-') ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
    bool ok = false;
    // The C locale keeps the decimal point a point whatever the machine's settings are. Text that
    // does not convert, such as an empty cell, becomes NaN and not 0, so it cannot pass for a real
    // reading.
    const double value = QLocale::c().toDouble(text, &ok);
    return ok ? value : std::numeric_limits<double>::quiet_NaN();
}

// The page's drawn rows [key, port, point, loLim, res, hiLim, ver] as the table's rows.
QVariantMap rowsFromPage(const QVariantList& drawn)
{
    // A line "k, 1, 0, -1, 0.5, Infinity, true" becomes the entry "k" with port 1, point 0, limits
    // -1 and infinity and result 0.5, each of the last three wrapped as a "value" map; `ver` is
    // wrapped too but stays text. Two lines with one key leave a single entry, the later one.
    QVariantMap rows;
    for (const QVariant& line : drawn) {
        const QStringList cells = line.toStringList();
        // A line of another length is left out here, and the row count compared in
        // scriptedFlowDrawsTheGoldenRows then shows that it is absent.
        if (cells.size() != 7)
            continue;
        const auto value = [](const QVariant& v) { return QVariantMap { { "value", v } }; };
        rows.insert(cells.at(0),
                    QVariantMap { { "port", cells.at(1).toInt() },
                                  { "num_point", cells.at(2).toInt() },
                                  { "loLim", value(number(cells.at(3))) },
                                  { "res", value(number(cells.at(4))) },
                                  { "hiLim", value(number(cells.at(5))) },
                                  { "ver", value(cells.at(6)) } });
    }
    return rows;
}

// The harness page in the engine's view with `model` registered as MODEL; the model's
// announcements reach the view as the engine connects them.
class PageHarness {
public:
    // The signal is connected before the page is loaded, so no announcement made after loading can
    // miss the view. If harness.html cannot be opened nothing is loaded, and the caller notices
    // because ready() stays false.
    explicit PageHarness(VNATemplateThreadAccTest* wrapper)
        : model(wrapper)
    {
        QObject::connect(wrapper, &VNATemplateThreadAccTest::signalUpdateModel, &view, &VNAWebView::slotUpdateModel);
        VNAJsObjectList objects;
        objects.addJsObject("MODEL", wrapper);
        QFile page(kHarness + "harness.html");
        if (page.open(QIODevice::ReadOnly))
            view.loadHtml(QString::fromUtf8(page.readAll()), QUrl::fromLocalFile(kHarness), &objects, true);
    }
    // The wrapper is not deleted here but asked to end itself, and it goes later, while events are
    // processed. When the page has already removed its model the pointer is null and there is
    // nothing left to ask.
    ~PageHarness()
    {
        if (model)
            model->Remove();
    }

    // typeof gives "undefined" for a name that does not exist instead of throwing, so this can be
    // polled while the page is still loading. It turns true once the harness script has defined
    // tryCall and MODEL is registered.
    bool ready() { return run("typeof tryCall + ' ' + typeof MODEL").toString() == "function object"; }
    // The script runs synchronously on the calling thread, so a slot that blocks also blocks the
    // test function that made the call.
    QVariant run(const QString& script) { return view.page()->mainFrame()->evaluateJavaScript(script); }
    // What came of the call `text` made by the page script.
    QVariantMap call(const QString& text)
    {
        // The call is passed as a quoted script string, so the quotes and brackets inside it
        // survive and tryCall receives it as text. The tests read "ok", "error" and "result" from
        // the map that comes back.
        return run("tryCall(" + VNAWebView::scriptStringLiteral(text) + ")").toMap();
    }

    // Becomes null when the wrapper is deleted, which is how the tests watch for its end.
    QPointer<VNATemplateThreadAccTest> model;
    // Members are destroyed after the destructor body, so the page and its view still exist when
    // Remove is called there.
    VNAWebView view;
};

// The caller keeps its own hold on the log, so the records can still be read after the worker
// object is gone.
VNATemplateThreadAccTest* instrumented(Kind kind, const std::shared_ptr<CallLog>& log)
{
    switch (kind) {
    case Accuracy:
        return new VNAThreadAccuracyTest(new InstrumentedAccuracyTest(log));
    case KX210:
        return new VNAThreadAccuracy210KX(new InstrumentedAccuracy210KX(log));
    case HighLow:
        return new VNAThreadHighLowReflectionTest(new InstrumentedHighLowReflectionTest(log));
    }
    return nullptr;
}

} // namespace

// Needed for Kind to travel through QVariant in addColumn and QFETCH. The macro specialises a Qt
// template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Kind)

class tst_VNATemplateThreadAccTestPage : public QObject {
    Q_OBJECT

    std::map<Kind, std::shared_ptr<CallLog>> logs;
    // One page per kind serves slotTable, everySlotIsInTheTable and updateFromThePage, so calls
    // logged by one test may still be waiting when the next begins. A test that ends its model
    // must build a page of its own.
    std::map<Kind, std::unique_ptr<PageHarness>> pages;

private slots:
    void initTestCase()
    {
        for (Kind kind : { Accuracy, KX210, HighLow }) {
            logs[kind] = std::make_shared<CallLog>();
            pages[kind] = std::make_unique<PageHarness>(instrumented(kind, logs[kind]));
            // Processes events while it waits, which loading needs. A failure here makes Qt Test
            // leave out the test functions, so they can rely on a ready page for each kind.
            QTRY_VERIFY(pages[kind]->ready());
        }
    }

    void cleanupTestCase()
    {
        // The pointers are copied first because clearing the map destroys the harnesses together
        // with their own pointers. The wrappers outlive the harnesses for a moment and disappear
        // only while QTRY_VERIFY runs the event loop.
        QList<QPointer<VNATemplateThreadAccTest>> models;
        for (auto& page : pages)
            models << page.second->model;
        pages.clear();
        for (const auto& model : models)
            QTRY_VERIFY(model.isNull());
    }

    void slotTable_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("reaches");
        QTest::addColumn<QString>("answer");
        for (const SlotCall& c : slotCalls()) {
            // An empty `reaches` is replaced by the call itself, so the test function sees either
            // a full text or "-".
            QTest::addRow("%s: %s", qPrintable(kindName(c.kind)), qPrintable(c.call))
                << c.kind << c.call << (c.reaches.isEmpty() ? c.call : c.reaches) << c.answer;
        }
    }

    // Each slot the page calls by name reaches its worker operation with the page's
    // arguments, a short form with the default of its long form; calls the page's object
    // does not offer fail in the script and reach nothing.
    void slotTable()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, call);
        QFETCH(QString, reaches);
        QFETCH(QString, answer);

        PageHarness& page = *pages[kind];
        CallLog& log = *logs[kind];
        // Taking the records also empties the list, so whatever an earlier row left behind is
        // dropped before the call under test.
        log.taken();
        const QVariantMap result = page.call("MODEL." + call);
        // For example, "setThru(0)" matches no slot by its argument count, so the script call
        // throws. The empty log shows that it was not passed on with arguments filled in.
        if (reaches == QLatin1String("-")) {
            QVERIFY2(!result.value("ok").toBool(), qPrintable(compact(result)));
            QCOMPARE(log.taken(), QStringList());
            return;
        }
        QVERIFY2(result.value("ok").toBool(), qPrintable(result.value("error").toString()));
        // The log is read without waiting: the operation must have been carried out on the worker
        // by the time the slot returns to the page. Comparing the whole list also catches a slot
        // that reaches its operation twice.
        QCOMPARE(log.taken(), QStringList { reaches });
        if (!answer.isEmpty())
            QCOMPARE(compact(result.value("result")), answer);
    }

    // The table above holds every slot of each wrapper (name and argument count), beside
    // update and Remove, which have tests of their own.
    void everySlotIsInTheTable()
    {
        for (Kind kind : { Accuracy, KX210, HighLow }) {
            QStringList offered;
            const QMetaObject* meta = pages[kind]->model->metaObject();
            // Starting behind QObject's own methods keeps inherited slots such as deleteLater out
            // of the comparison.
            for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Public)
                    continue;
                const QString name = QString::fromLatin1(method.name());
                // Qt's meta-object lists a slot with a default argument once for each argument
                // count, so getTXYZCalibration is offered both as "/2" and as "/3", and the table
                // needs a row for each.
                if (name != QLatin1String("update") && name != QLatin1String("Remove"))
                    offered << name + "/" + QString::number(method.parameterCount());
            }
            QStringList tabled;
            for (const SlotCall& c : slotCalls()) {
                if (c.kind == kind && c.reaches != QLatin1String("-"))
                    tabled << arity(c.call);
            }
            // Neither list has a meaningful order, and overloads that differ only in argument
            // types share one entry. After sorting and removing duplicates, a slot without a row
            // and a row without a slot both make the comparison fail.
            offered.sort();
            offered.removeDuplicates();
            tabled.sort();
            tabled.removeDuplicates();
            QCOMPARE(tabled, offered);
        }
    }

    // The page's update returns while the run it asked for is held on the worker thread; a
    // page call made during the run starts when the run has ended; two requests give two
    // whole runs, each ending with its own announcement.
    void updateFromThePage()
    {
        PageHarness& page = *pages[Accuracy];
        CallLog& log = *logs[Accuracy];
        QThread* const workerThread = page.model->modelObject()->thread();
        // If the worker lived on this thread, the held run would block the test itself.
        QVERIFY(workerThread != QThread::currentThread());
        QSignalSpy ends(page.model.data(), &VNATemplateThreadAccTest::signalEndUpdate);
        log.taken();

        // Must be set before the update is requested, so that the run stops at the gate. `started`
        // then tells that the run has really begun, and no end may have been announced while the
        // gate is shut.
        log.holdUpdates = true;
        QVERIFY(page.call("MODEL.update()").value("ok").toBool());
        QVERIFY(log.started.tryAcquire(1, 30000));
        QCOMPARE(log.updateThread.load(), workerThread);
        QCOMPARE(ends.count(), 0);

        // The gate opens once this thread sleeps, waiting for the run's lock.
        const pid_t pageThread = getpid();
        // A second thread has to open the gate, because clear() blocks this one until the run is
        // over; releasing it only after clear() would wait forever. The process ID serves as
        // thread ID because on Linux the main thread, on which the test runs, has the same number.
        std::thread opener([&log, pageThread] {
            waitUntilAsleep(pageThread);
            log.gate.release();
        });
        QVERIFY(page.call("MODEL.clear()").value("ok").toBool());
        opener.join();
        // Zero means that clear() did not get in while the run was active. The list read next
        // holds clear() alone: an update leaves no text there and is counted in `runs` instead.
        QCOMPARE(log.callsDuringRun.load(), 0);
        QCOMPARE(log.taken(), QStringList { "clear()" });
        // The end is announced from another thread, so events must be processed before the spy is
        // sure to have it.
        QTRY_COMPARE(ends.count(), 1);

        log.holdUpdates = false;
        const int runs = log.runs;
        QVERIFY(page.call("MODEL.update(); MODEL.update()").value("ok").toBool());
        // One end from the held run plus one for each of the two requests. Were the two requests
        // merged into one run, the count would stay at 2.
        QTRY_COMPARE(ends.count(), 3);
        QCOMPARE(log.runs - runs, 2);
        QCOMPARE(log.updateThread.load(), workerThread);
    }

    // The page ends its model: Remove reaches the worker on its thread, the worker, the
    // thread and the wrapper go, and the page's later calls reach nothing.
    void removeFromThePage_data()
    {
        QTest::addColumn<Kind>("kind");
        for (Kind kind : { Accuracy, KX210, HighLow })
            QTest::addRow("%s", qPrintable(kindName(kind))) << kind;
    }

    void removeFromThePage()
    {
        QFETCH(Kind, kind);
        // This test destroys its model, so it uses a log and a page of its own and leaves the
        // shared ones intact.
        const auto log = std::make_shared<CallLog>();
        PageHarness page(instrumented(kind, log));
        QTRY_VERIFY(page.ready());
        QPointer<QObject> worker = page.model->modelObject();
        QPointer<QThread> thread = worker->thread();
        // Written on the worker thread and read on this one, hence atomic.
        std::atomic<QThread*> removedOn { nullptr };
        // A direct connection runs the lambda on the thread that emits `finished`, which is the
        // very thing to be recorded.
        connect(
            qobject_cast<TemplateAccTest*>(worker.data()), &TemplateAccTest::finished, worker.data(),
            [&] { removedOn = QThread::currentThread(); }, Qt::DirectConnection);
        // Kept as a plain address because the guarded pointer is null by the time of the
        // comparison. It is only compared, not followed.
        QThread* const workerThread = thread.data();

        QVERIFY(page.call("MODEL.Remove()").value("ok").toBool());
        QTRY_VERIFY(page.model.isNull());
        QTRY_VERIFY(thread.isNull());
        // Checked without waiting: once the thread object is gone, the worker that lived on it
        // must be gone as well.
        QVERIFY(worker.isNull());
        QCOMPARE(removedOn.load(), workerThread);
        QCOMPARE(log->taken(), QStringList { "Remove()" });
        // Whether the script fails is not checked, as the object behind MODEL no longer exists.
        // What counts is that the log stays empty.
        page.call("MODEL.clear(); MODEL.update()");
        QCOMPARE(log->taken(), QStringList());
    }

    // The accuracy test run by its page script step by step, each step ending with update:
    // the table object draws the rows of the reference computation.
    void scriptedFlowDrawsTheGoldenRows()
    {
        const QJsonObject g = AccuracyRun::golden();
        QVERIFY2(!g.isEmpty(), "accuracy_run_numpy.json not read");
        // The plain test object is used here, not an instrumented one, so the real computation
        // runs behind the wrapper.
        PageHarness page(new VNAThreadAccuracyTest);
        QTRY_VERIFY(page.ready());
        QSignalSpy ends(page.model.data(), &VNATemplateThreadAccTest::signalEndUpdate);
        QSignalSpy errors(page.model.data(), &VNATemplateThreadAccTest::signalError);

        // Compact JSON is also a valid script expression, so the whole data set can be pasted in
        // as the argument of loadFlow. The step count it returns must agree with the fixture's
        // enumeration, or the loop below would leave steps out or ask for ones that do not exist.
        const QString run = QString::fromUtf8(QJsonDocument(g).toJson(QJsonDocument::Compact));
        QCOMPARE(page.run("loadFlow(" + run + ")").toInt(), int(AccuracyRun::StepCount));
        for (int step = 0; step < AccuracyRun::StepCount; ++step) {
            const QVariantMap answer = page.run(QStringLiteral("runStep(%1)").arg(step)).toMap();
            QVERIFY2(answer.value("ok").toBool(), qPrintable(answer.value("error").toString()));
            // Each step waits for the end of its own run before the next begins: after step 0 the
            // count must be 1, after step 1 it must be 2. This keeps the parameters of one step
            // out of the previous run.
            QTRY_COMPARE(ends.count(), step + 1);
        }
        QCOMPARE(errors.count(), 0);
        // Shows that the table was drawn at least once on an announcement.
        QVERIFY(page.run("tableRows.updates").toInt() > 0);

        const QJsonObject expected = g.value("rows").toObject();
        const QVariantMap drawn = rowsFromPage(page.run("drawnRows()").toList());
        QCOMPARE(drawn.size(), expected.size());
        const QString differences = goldenRowDifferences(drawn, expected);
        QVERIFY2(differences.isEmpty(), qPrintable(differences));
    }

    void harnessScriptIsEcmaScript5()
    {
        const QString acorn = QStandardPaths::findExecutable("acorn");
        // The syntax check depends on a program outside the build, so its absence leads to the
        // skip macro and not to a plain failure.
        if (acorn.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("acorn (Debian node-acorn) is not installed");
        QFile script(kHarness + "harness.js");
        QVERIFY(script.open(QIODevice::ReadOnly));
        QProcess process;
        // With --silent acorn does not print the syntax tree, and the exit code alone tells
        // whether the script parses as ECMAScript 5.
        process.start(acorn, { "--ecma5", "--silent" });
        process.write(script.readAll());
        // acorn reads standard input to its end, so without closing the channel it would go on
        // waiting and the time limit below would run out.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(20000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }
};

// Creates the application object that the web view and the signals queued between threads depend
// on.
QTEST_MAIN(tst_VNATemplateThreadAccTestPage)
#include "tst_VNATemplateThreadAccTestPage.moc"
