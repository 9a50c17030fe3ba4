// The debug console under a flood of messages: 100,000 program and page-script messages of
// every kind written into the five panes (goal: under 2 s), with the console hidden (the
// operator's run) and shown in debug mode with the "ALL" pane in front.

#include "About.h"
#include "BenchMain.h"
#include "MarlowChecker.h"
#include "TessaraCore.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class ConsoleWindow : public MarlowChecker
{
public:
    explicit ConsoleWindow(TessaraCore* tessaraCore)
        : MarlowChecker(tessaraCore)
    {
        initAboutWindow();
    }
    void createAboutWindow() override
    {
        delete aboutWindow;
        aboutWindow = new About(core);
    }
};

} // namespace

class bench_MarlowCheckerConsole : public QObject
{
    Q_OBJECT

private slots:
    void hundredThousandMessages_data();
    void hundredThousandMessages();
};

void bench_MarlowCheckerConsole::hundredThousandMessages_data()
{
    QTest::addColumn<bool>("shown");
    QTest::newRow("console hidden") << false;
    QTest::newRow("console shown") << true;
}

void bench_MarlowCheckerConsole::hundredThousandMessages()
{
    QFETCH(bool, shown);

    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    QDir().mkpath(home.path() + "/bin/devices");

    TessaraCore core;
    core.init(home.path() + "/bin", {"periodic"});
    core.setDebug(shown);
    ConsoleWindow window(&core);
    if (shown) {
        window.findChild<QWidget*>(QStringLiteral("gbNavigate"))->show();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    const QtMsgType types[] = {QtWarningMsg, QtCriticalMsg, QtInfoMsg, QtDebugMsg};
    const QString text = QStringLiteral("VNATemplateEngine::sendAndRead: \"SENSe1:FREQuency:DATA?\" answered in 12 ms");
    QBENCHMARK_ONCE {
        for (int i = 0; i < 100000; ++i)
            window.on_DebugEntered(text, types[i % 4], i % 8 == 7);
        // The panes are written at the end of the turn of the event loop.
        QCoreApplication::processEvents();
    }
}

TESSARA_BENCH_MAIN(QApplication, bench_MarlowCheckerConsole)
#include "bench_MarlowCheckerConsole.moc"
