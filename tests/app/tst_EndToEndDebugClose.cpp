// The main window closed with every page of the developer configuration loaded in debug mode
// (each page with its web inspector), as the operator closes it: the start screen comes back,
// the configuration is loaded again, and nothing the closed pages left posted may reach a
// deleted object. Closed again and again in one process, so that a use after free shows as a
// crash here, or as a report under AddressSanitizer.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "TessaraMarlowChecker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWebInspector>
#include <QtTest>

namespace {

constexpr int kCloses = 20;
constexpr int kTestPages = 14; // the items of the shipped TEST configuration

// The deferred deletions and whatever the web pages posted in their last moments.
void drainEvents()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(20);
    }
}

} // namespace

class tst_EndToEndDebugClose : public QObject
{
    Q_OBJECT

private slots:
    void closingWithEveryPageLoaded();
};

void tst_EndToEndDebugClose::closingWithEveryPageLoaded()
{
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    bench.addAnalyzer("ZN1103", "21000001");
    TessaraCore* core = bench.start();
    // The analyzer addresses are kept per configuration.
    const QStringList addresses = bench.settings()->getAddressList();
    core->setDebug(true);
    core->setConfigName(QStringLiteral("TEST"));
    bench.settings()->setAddressList(addresses);
    {
        TessaraMarlowChecker window(core);
        bench.handOverToMainWindow();
        VNATemplateEngine* engine = bench.engine();
        for (int close = 0; close < kCloses; ++close) {
            window.openNewReport("ZN1103");
            QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), kTestPages, 20000);
            window.show();
            // Every page shown once: each has run its scripts and shown its inspector.
            for (int page = 0; page < kTestPages; ++page)
                engine->ShowTemplate(page);
            QVERIFY(!window.findChildren<QWidget*>().isEmpty());
            QTRY_VERIFY(!QApplication::topLevelWidgets().isEmpty());

            window.close();
            QVERIFY(!window.isVisible());
            drainEvents();
        }
    }
    drainEvents();
    // Nothing of the pages outlives them: no inspector window is left behind.
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!qobject_cast<QWebInspector*>(widget), "an inspector outlived its page");
}

QTEST_MAIN(tst_EndToEndDebugClose)
#include "tst_EndToEndDebugClose.moc"
