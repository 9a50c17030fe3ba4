/*
 * Drives a real web view through loads of small HTML pages and looks at the result from inside the
 * page by evaluating script. The cases cover when host objects become visible to scripts, how long
 * a waiting load blocks, how a model update turns into a call on a page object, and what the page
 * is forbidden to do. Pages take their script from a temporary folder filled once at the start.
 * The load wait time is shared by all views, so it is put back after each test.
 */
#include "LogCapture.h"
#include "TemporaryHome.h"
#include "VNAWebView.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>
#include <QWebSettings>
#include <QtTest>

#include <memory>

namespace {

// A host object as a page sees it.
class HostObject : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    // Being a public slot makes this callable from page script, which is how the tests tell one
    // host object from another.
    QString name() const { return objectName(); }
};

// Serves local files, holding back the one named `slowFile` for `delayMs`.
class SlowFileAccess : public QNetworkAccessManager
{
public:
    SlowFileAccess(const QString& slowFile, int delayMs, QObject* parent)
        : QNetworkAccessManager(parent)
        , slowFile(slowFile)
        , delayMs(delayMs)
    {
    }

protected:
    // Matches on the end of the URL path; other requests go through the normal manager unchanged.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        if (!request.url().path().endsWith(slowFile))
            return QNetworkAccessManager::createRequest(op, request, data);
        // Asks for the file only after the delay; until then the page waits for it.
        auto* held = new HeldReply(this, op, request, delayMs);
        return held;
    }

private:
    // A reply that makes up its own script, so no slow file has to exist on disk. Until the delay
    // has passed it has no content and reports nothing to read.
    class HeldReply : public QNetworkReply
    {
    public:
        HeldReply(QNetworkAccessManager* manager, Operation op, const QNetworkRequest& request, int delayMs)
            : QNetworkReply(manager)
        {
            setRequest(request);
            setUrl(request.url());
            setOperation(op);
            // A QIODevice must be open before it can be read, and QNetworkReply does not open
            // itself.
            open(QIODevice::ReadOnly);
            // The reply is the timer's context object, so the lambda is dropped if the reply is
            // destroyed first. Content and headers are set before the signals, because a receiver
            // may read them as soon as it is told.
            QTimer::singleShot(delayMs, this, [this] {
                content = "var slow = true;";
                setHeader(QNetworkRequest::ContentTypeHeader, "application/javascript");
                setHeader(QNetworkRequest::ContentLengthHeader, content.size());
                emit metaDataChanged();
                emit readyRead();
                emit finished();
            });
        }
        // Required by the base class. It does not stop the timer, so an aborted reply that is
        // still alive finishes after its delay.
        void abort() override {}
        // Counts the unread rest of the content plus what QIODevice has already buffered. With the
        // 16 bytes of the script and an offset of 10, the content adds 6.
        qint64 bytesAvailable() const override { return content.size() - offset + QIODevice::bytesAvailable(); }
        bool isSequential() const override { return true; }

    protected:
        // Copies at most what is left and moves the offset on. It returns 0 both before the
        // content arrives and after it has been read.
        qint64 readData(char* data, qint64 maxSize) override
        {
            const qint64 n = qMin<qint64>(maxSize, content.size() - offset);
            memcpy(data, content.constData() + offset, size_t(n));
            offset += n;
            return n;
        }

    private:
        QByteArray content;
        qint64 offset = 0;
    };

    QString slowFile;
    int delayMs;
};

// Runs in the global scope of the main frame, so variables declared with var by the page's scripts
// can be read by name.
QVariant evaluate(VNAWebView& view, const QString& script)
{
    return view.page()->mainFrame()->evaluateJavaScript(script);
}

} // namespace

class tst_VNAWebView : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    QTemporaryDir folder;
    QUrl base;

private slots:
    void initTestCase();
    void cleanup();
    void hostObjectsArriveWithTheFirstExternalScript();
    void everyDocumentRegistersTheListOfItsLoad();
    void objectListBounds();
    void deletedHostObjectIsNotRegistered();
    void waitingLoad();
    void slowLoadReturnsAfterTheWait();
    void updateCallsThePageObject_data();
    void updateCallsThePageObject();
    void closingTellsTheOwner();
    void localContentOnly();
};

void tst_VNAWebView::initTestCase()
{
    QVERIFY(folder.isValid());
    // The closing slash matters: without it the last path segment would count as a file name, and
    // 'lib.js' would be looked up next to the folder instead of inside it.
    base = QUrl::fromLocalFile(folder.path() + "/");
    QFile script(folder.path() + "/lib.js");
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("var library = true;\n");
}

void tst_VNAWebView::cleanup()
{
    // The wait time is a static setting, so the 300 ms of the slow load test would otherwise carry
    // over to later tests.
    VNAWebView::setLoadWaitTime(2000);
}

// Script that runs before the parser first waits for a file finds no host object; script
// behind the first external script finds them all.
void tst_VNAWebView::hostObjectsArriveWithTheFirstExternalScript()
{
    VNAWebView view;
    HostObject report;
    report.setObjectName("the report");
    VNAJsObjectList objects;
    objects.addJsObject("REPORT", &report);
    view.loadHtml("<html><head><script>var before = typeof REPORT;</script>"
                  "<script src='lib.js'></script>"
                  "<script>var after = typeof REPORT; var name = REPORT.name();</script></head><body></body></html>",
                  base, &objects, true);
    QVERIFY(view.isLoaded());
    QCOMPARE(evaluate(view, "before").toString(), QStringLiteral("undefined"));
    QCOMPARE(evaluate(view, "after").toString(), QStringLiteral("object"));
    QCOMPARE(evaluate(view, "name").toString(), QStringLiteral("the report"));
    QCOMPARE(evaluate(view, "library").toBool(), true);
}

// Each load registers the objects it was given; a reload without a list keeps them.
void tst_VNAWebView::everyDocumentRegistersTheListOfItsLoad()
{
    VNAWebView view;
    QSignalSpy registrations(&view, &VNAWebView::signalJSWinObjCleared);
    HostObject first;
    first.setObjectName("first");
    HostObject second;
    second.setObjectName("second");

    VNAJsObjectList empty;
    // An empty list and a null pointer differ: the first replaces the objects of the view with
    // none, the second keeps what the previous load had. Here both end with an empty list.
    view.loadHtml("<script src='lib.js'></script>", base, &empty, true);
    view.loadHtml("<script src='lib.js'></script>", base, nullptr, true);
    QVERIFY(view.jsObjects().isEmpty());

    VNAJsObjectList objects;
    objects.addJsObject("HOST", &first);
    // Drops the signals of the two loads above, so that the count of 3 below covers just the loads
    // that follow.
    registrations.clear();
    view.loadHtml("<script src='lib.js'></script><script>var seen = HOST.name();</script>", base, &objects, true);
    QCOMPARE(evaluate(view, "seen").toString(), QStringLiteral("first"));
    VNAJsObjectList other;
    other.addJsObject("HOST", &second);
    view.loadHtml("<script src='lib.js'></script><script>var seen = HOST.name();</script>", base, &other, true);
    QCOMPARE(evaluate(view, "seen").toString(), QStringLiteral("second"));
    // No list is passed, so HOST must still be the object of the load before, "second", and not
    // "first".
    view.loadHtml("<script src='lib.js'></script><script>var again = HOST.name();</script>", base, nullptr, true);
    QCOMPARE(evaluate(view, "again").toString(), QStringLiteral("second"));
    // Keeps the event loop running while it compares, so a signal that arrives after the load has
    // returned is still counted.
    QTRY_COMPARE(registrations.size(), 3);
    QCOMPARE(registrations.at(0).at(0).value<VNAWebView*>(), &view);
}

void tst_VNAWebView::objectListBounds()
{
    HostObject host;
    VNAJsObjectList list;
    list.addJsObject("HOST", &host);
    QCOMPARE(list.count(), 1);
    QCOMPARE(list.nameAt(0), QStringLiteral("HOST"));
    QCOMPARE(list.objectAt(0), static_cast<QObject*>(&host));
    // The list has one entry, so -1 and 1 lie just outside its two ends. Both give the name ERROR
    // and a null object.
    for (int index : {-1, 1}) {
        QCOMPARE(list.nameAt(index), QStringLiteral("ERROR"));
        QCOMPARE(list.objectAt(index), nullptr);
    }
}

// A page deletes its host objects before its view: a load of the view that ends afterwards
// registers the objects still alive and no deleted one.
void tst_VNAWebView::deletedHostObjectIsNotRegistered()
{
    VNAWebView view;
    // Held by pointer so that it can be destroyed while the view still has it in its list.
    auto gone = std::make_unique<HostObject>();
    gone->setObjectName("gone");
    HostObject kept;
    kept.setObjectName("kept");
    VNAJsObjectList objects;
    objects.addJsObject("GONE", gone.get());
    objects.addJsObject("KEPT", &kept);
    view.loadHtml("<script src='lib.js'></script>", base, &objects, true);
    gone.reset();
    // The view's list must notice the deletion: the entry reads as null instead of keeping a
    // dangling pointer.
    QCOMPARE(view.jsObjects().objectAt(0), nullptr);
    // The null list makes the view reuse its objects. The script asks for typeof GONE because
    // naming an undefined variable directly would throw and leave seen unset.
    view.loadHtml("<script src='lib.js'></script><script>var seen = typeof GONE + ' ' + KEPT.name();</script>",
                  base, nullptr, true);
    QCOMPARE(evaluate(view, "seen").toString(), QStringLiteral("undefined kept"));
}

void tst_VNAWebView::waitingLoad()
{
    VNAWebView view;
    view.loadHtml("<p>fast</p>", base, nullptr, true);
    QVERIFY(view.isLoaded());

    view.loadHtml("<script src='lib.js'></script><p>no wait</p>", base, nullptr, false);
    // The previous load had finished, so this also shows that starting a new load takes the loaded
    // state back.
    QVERIFY(!view.isLoaded());
    QTRY_VERIFY(view.isLoaded());
}

// A page held by a slow resource: the waiting load gives up after its wait, and the view
// reports the load once it has ended.
void tst_VNAWebView::slowLoadReturnsAfterTheWait()
{
    // Shorter than the 1500 ms for which the script is held back, so the wait runs out first.
    VNAWebView::setLoadWaitTime(300);
    VNAWebView view;
    // The page is the manager's parent and deletes it, so the test does not have to.
    view.page()->setNetworkAccessManager(new SlowFileAccess("slow.js", 1500, view.page()));
    QElapsedTimer clock;
    clock.start();
    view.loadHtml("<script src='slow.js'></script><p>slow</p>", base, nullptr, true);
    const qint64 waited = clock.elapsed();
    // The lower bound leaves 20 ms of slack for coarse timers. The upper one stays below 1500 ms,
    // which proves that the call returned because its wait ended and not because the script
    // arrived.
    QVERIFY2(waited >= 280 && waited < 1200, qPrintable(QString::number(waited)));
    QVERIFY(!view.isLoaded());
    // Giving up the wait does not cancel the load: it goes on in the event loop, and the held
    // script still runs.
    QTRY_VERIFY_WITH_TIMEOUT(view.isLoaded(), 5000);
    QCOMPARE(evaluate(view, "slow").toBool(), true);
}

// Each recorded call is the path of the object, the argument it received and the number of
// arguments. The text "[]" stands for an update that must be refused without running anything.
void tst_VNAWebView::updateCallsThePageObject_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("calls"); // what the page objects received, JSON

    QTest::newRow("plain") << "N" << "D" << "[[\"D\",\"N\",1]]";
    QTest::newRow("dotted object") << "plot_s11" << "plots.s11" << "[[\"plots.s11\",\"plot_s11\",1]]";
    QTest::newRow("indexed object") << "lin_0" << "plots.band[0].lin" << "[[\"plots.band[0].lin\",\"lin_0\",1]]";
    // If the index were evaluated as script, D.Update('x') would leave ["D","x",1] in the record.
    // The empty list shows that it was not.
    QTest::newRow("index of script") << "N" << "plots.band[D.Update('x')].lin" << "[]";
    QTest::newRow("quote in the name") << "it's" << "D" << "[[\"D\",\"it's\",1]]";
    // The real name is a, a backslash, b, a line break and c. JSON.stringify escapes the two
    // special characters again, hence the doubled escapes in the expected text.
    QTest::newRow("backslash and line break") << "a\\b\nc" << "D" << "[[\"D\",\"a\\\\b\\nc\",1]]";
    QTest::newRow("script as description") << "N" << "D.Update('x');D" << "[]";
    QTest::newRow("call as description") << "N" << "D()" << "[]";
    QTest::newRow("empty description") << "N" << "" << "[]";
}

void tst_VNAWebView::updateCallsThePageObject()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, calls);

    VNAWebView view;
    // Builds page objects whose Update() writes to a shared list. They sit at the top level,
    // behind a dot and behind an index, matching the accepted forms of description.
    view.loadHtml("<script>var calls = [];"
                  "function observer(n) { return { Update: function (x) { calls.push([n, x, arguments.length]); } }; }"
                  "var D = observer('D'); var plots = { s11: observer('plots.s11'),"
                  " band: [{ lin: observer('plots.band[0].lin') }] };</script>",
                  base, nullptr, true);
    LogCapture log;
    view.slotUpdateModel(name, description);
    QCOMPARE(evaluate(view, "JSON.stringify(calls)").toString(), calls);
    // A refused update logs exactly one warning and an accepted one logs none.
    QCOMPARE(log.messages(QtWarningMsg).size(), calls == "[]" ? 1 : 0);
}

void tst_VNAWebView::closingTellsTheOwner()
{
    VNAWebView view;
    view.show();
    QSignalSpy closed(&view, &VNAWebView::signalClose);
    QVERIFY(view.close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(!view.isVisible());
}

// The page runs scripts but no plug-ins, opens no windows, reads no clipboard and fetches
// nothing from the network.
void tst_VNAWebView::localContentOnly()
{
    VNAWebView view;
    QWebSettings* settings = view.settings();
    QVERIFY(settings->testAttribute(QWebSettings::JavascriptEnabled));
    QVERIFY(settings->testAttribute(QWebSettings::AutoLoadImages));
    QVERIFY(settings->testAttribute(QWebSettings::LocalStorageEnabled));
    QVERIFY(!settings->testAttribute(QWebSettings::PluginsEnabled));
    QVERIFY(!settings->testAttribute(QWebSettings::JavaEnabled));
    QVERIFY(!settings->testAttribute(QWebSettings::JavascriptCanOpenWindows));
    QVERIFY(!settings->testAttribute(QWebSettings::JavascriptCanAccessClipboard));
    QVERIFY(!settings->testAttribute(QWebSettings::DeveloperExtrasEnabled));
    QCOMPARE(view.contextMenuPolicy(), Qt::NoContextMenu);

    QTcpServer server;
    // Port 0 lets the system pick a free port. The server is local, yet its http address has to be
    // treated as remote content.
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    int connections = 0;
    connect(&server, &QTcpServer::newConnection, [&] {
        ++connections;
        delete server.nextPendingConnection();
    });
    LogCapture log;
    const QString remote = QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort());
    view.loadHtml(QStringLiteral("<script src='%1lib.js'></script><img src='%1image.png'>").arg(remote), base, nullptr,
                  true);
    // New connections are reported through the event loop, so it has to run for a while before a
    // count of zero means anything.
    QTest::qWait(200);
    QCOMPARE(connections, 0);
    QVERIFY(log.messages(QtWarningMsg).contains("VNAWebView: remote content refused: " + remote + "lib.js"));
}

// Web views are widgets and need a full application object, so the variant without a GUI would not
// do here.
QTEST_MAIN(tst_VNAWebView)
#include "tst_VNAWebView.moc"
