// The instruction window on its own: frame, closing, web settings and what its view may load.

#include "HelpWindow.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QToolBar>
#include <QToolButton>
#include <QWebFrame>
#include <QWebSettings>
#include <QWebView>
#include <QtTest>

namespace {

// Creates missing parent folders first, since opening a file for writing doesn't create them. A
// failed mkpath needs no check of its own, because the open then fails and the result is false. A
// short write also counts as failure.
bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Shows `html` and waits for the load to end (it may end inside setHtml).
bool showAndWait(HelpWindow& window, const QString& html, const QUrl& base)
{
    // The spy has to exist before setHtml, or a load that ends inside that call would go unseen
    // and the wait below would run to its timeout.
    QSignalSpy finished(window.view(), &QWebView::loadFinished);
    window.setHtml(html, base);
    // The wait runs the event loop for at most 5 seconds and is skipped if the signal was already
    // recorded. True means the load ended, not that every resource in the page arrived.
    return !finished.isEmpty() || finished.wait(5000);
}

// Reduces the captured warnings to the refused addresses, in log order and with repeats kept, so a
// caller can check both the count and the exact URLs.
QStringList refusals(const LogCapture& log)
{
    QStringList refused;
    for (const QString& message : log.messages(QtWarningMsg)) {
        // The prefix is 29 characters long, the same number that mid() drops below; change both
        // together, or the addresses come out cut or padded.
        if (message.startsWith(QLatin1String("HelpWindow: content refused: ")))
            refused.append(message.mid(29));
    }
    return refused;
}

} // namespace

// Qt Test runs each private slot as a separate test. Each one builds its own HelpWindow, so no
// state passes between them.
class tst_HelpWindow : public QObject
{
    Q_OBJECT

private slots:
    void frameAndClosing();
    void webSettings();
    void loadsOnlyAllowedContent();
};

void tst_HelpWindow::frameAndClosing()
{
    HelpWindow window;
    // Masked because windowFlags() also carries the window type and other hints, so a plain
    // comparison would fail.
    QCOMPARE(window.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(window.windowTitle(), QStringLiteral("Instruction"));
    QCOMPARE(window.size(), QSize(900, 600));
    QCOMPARE(window.styleSheet(), QStringLiteral("color:white;background-color:#252527;"));

    auto* titleBar = window.findChild<QToolBar*>(QStringLiteral("helpTitleBar"));
    QVERIFY(titleBar && !titleBar->isMovable());
    QCOMPARE(window.toolBarArea(titleBar), Qt::TopToolBarArea);
    QStringList buttons;
    // Walks the actions in toolbar order, so the comparison below also fixes the order of the
    // buttons. Widgets that aren't tool buttons are skipped by the cast.
    for (QAction* action : titleBar->actions()) {
        if (auto* button = qobject_cast<QToolButton*>(titleBar->widgetForAction(action)))
            buttons.append(button->objectName() + QLatin1Char(':') + button->toolTip());
    }
    QCOMPARE(buttons, (QStringList{"minimizeButton:minimize", "maximizeButton:maximize", "closeButton:close"}));

    // Closing only hides the window; its content stays for the next showing.
    QVERIFY(showAndWait(window, QStringLiteral("<p id=\"p\">kept</p>"), QUrl()));
    // A window that was never shown already counts as hidden, so without this call the isHidden()
    // check would pass even if the button did nothing.
    window.show();
    window.findChild<QToolButton*>(QStringLiteral("closeButton"))->click();
    QVERIFY(window.isHidden());
    QCOMPARE(window.view()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("document.getElementById('p').textContent")).toString(),
             QStringLiteral("kept"));

    window.show();
    window.findChild<QToolButton*>(QStringLiteral("minimizeButton"))->click();
    QVERIFY(window.isMinimized());
}

void tst_HelpWindow::webSettings()
{
    HelpWindow window;
    QWebSettings* settings = window.view()->settings();
    QVERIFY(settings->testAttribute(QWebSettings::JavascriptEnabled));
    QVERIFY(!settings->testAttribute(QWebSettings::JavaEnabled));
    QVERIFY(!settings->testAttribute(QWebSettings::PluginsEnabled));
    QVERIFY(!settings->testAttribute(QWebSettings::JavascriptCanOpenWindows));
    QVERIFY(!settings->testAttribute(QWebSettings::JavascriptCanAccessClipboard));
    QVERIFY(!settings->testAttribute(QWebSettings::DeveloperExtrasEnabled));
    window.setDeveloperExtras(true);
    QVERIFY(settings->testAttribute(QWebSettings::DeveloperExtrasEnabled));

    // The page constants in front of the instruction run.
    QVERIFY(showAndWait(window, QStringLiteral("<script>var qt_Mode = 3;</script>"), QUrl()));
    // A missing variable would convert to 0, so 3 can only come from the script having run in the
    // page's global scope.
    QCOMPARE(window.view()->page()->mainFrame()->evaluateJavaScript(QStringLiteral("qt_Mode")).toInt(), 3);
}

void tst_HelpWindow::loadsOnlyAllowedContent()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString data = root.path() + QStringLiteral("/Corvex/data");
    const QString context = root.path() + QStringLiteral("/bin/devices/ZN1103");
    QVERIFY(writeFile(data + QStringLiteral("/css/styleHelp_T.css"), "#probe { width: 123px; }"));
    QVERIFY(writeFile(context + QStringLiteral("/local.js"), "var fromContext = 7;"));
    QVERIFY(writeFile(root.path() + QStringLiteral("/outside.js"), "var fromOutside = 1;"));
    // A link inside an allowed folder that leads out of it.
    QVERIFY(QFile::link(root.path() + QStringLiteral("/outside.js"), context + QStringLiteral("/link.js")));

    QTcpServer remote;
    // Port 0 lets the system pick a free port, which is why the URL is built only after listening
    // has begun.
    QVERIFY(remote.listen(QHostAddress::LocalHost, 0));
    const QString remoteUrl = QStringLiteral("http://127.0.0.1:%1/remote.js").arg(remote.serverPort());

    HelpWindow window;
    // Set before the page loads, as the requests made during the load are judged against these
    // folders.
    window.setAllowedFolders({data, context});
    LogCapture log;
    const QString html =
        QStringLiteral("<link rel=\"stylesheet\" href=\"../../../Corvex/data/css/styleHelp_T.css\">"
                       "<script src=\"local.js\"></script>"
                       "<script src=\"../../../outside.js\"></script>"
                       "<script src=\"link.js\"></script>"
                       "<script src=\"%1\"></script>"
                       "<img src=\"qrc:/image/close.png\" id=\"resource\">"
                       "<div id=\"probe\">probe</div>")
            .arg(remoteUrl);
    // The trailing slash makes ZN1103 the base folder. Without it, local.js would resolve to
    // bin/devices/local.js. From this base, three steps up lead to the temporary root, so the
    // sheet's address becomes Corvex/data/css/styleHelp_T.css below it.
    QVERIFY(showAndWait(window, html, QUrl::fromLocalFile(context + QLatin1Char('/'))));

    QWebFrame* frame = window.view()->page()->mainFrame();
    // The data folder's sheet and the context's script arrive, as does the resource image.
    QCOMPARE(frame->evaluateJavaScript(QStringLiteral("document.getElementById('probe').offsetWidth")).toInt(), 123);
    // The typeof guard turns a script that didn't load into -1 instead of a reference error.
    QCOMPARE(frame->evaluateJavaScript(QStringLiteral("typeof fromContext === 'undefined' ? -1 : fromContext")).toInt(), 7);
    QVERIFY(frame->evaluateJavaScript(QStringLiteral("document.getElementById('resource').naturalWidth > 0")).toBool());
    // Nothing from outside the folders or from the network.
    QCOMPARE(frame->evaluateJavaScript(QStringLiteral("typeof fromOutside")).toString(), QStringLiteral("undefined"));
    // The first check catches a connection accepted while the page was loading, the second allows
    // 100 ms for a late one.
    QVERIFY(!remote.hasPendingConnections() && !remote.waitForNewConnection(100));
    const QStringList refused = refusals(log);
    // Exactly three: outside.js, link.js and the remote script. A fourth entry would mean that
    // permitted content was refused or a refusal was logged twice.
    QVERIFY2(refused.size() == 3, qPrintable(refused.join('\n')));
    QVERIFY(refused.contains(QUrl::fromLocalFile(root.path() + QStringLiteral("/outside.js")).toString()));
    // The link is reported under the address the page asked for, not its target. That address lies
    // inside the context folder, so comparing path prefixes alone would let it through.
    QVERIFY(refused.contains(QUrl::fromLocalFile(context + QStringLiteral("/link.js")).toString()));
    QVERIFY(refused.contains(remoteUrl));
}

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(tst_HelpWindow)
#include "tst_HelpWindow.moc"
