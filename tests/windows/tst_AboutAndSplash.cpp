// The About window (texts, layout, dragging), the splash screen, and the links both hand to the
// desktop.

#include "StartScreenBench.h"

#include "About.h"
#include "ExternalLink.h"
#include "LogCapture.h"
#include "fSplashScreen.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolBar>
#include <QtTest>

namespace {

// Sends a mouse event with the given buttons at a position inside `widget`.
void sendMouse(QWidget& widget, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The screen position is worked out from where the widget is at this moment, so a caller that
    // has moved the window gets matching local and global points. sendEvent() delivers before it
    // returns and takes no ownership, which is why the event can live on the stack.
    QMouseEvent event(type, local, widget.mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

// Gives the first href target in the text. With no match captured(1) is an empty string, so a
// label without a link fails the comparison instead of crashing.
QString hrefOf(const QString& richText)
{
    return QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(richText).captured(1);
}

} // namespace

// Receives what the windows hand to the desktop.
class DesktopRecorder : public QObject
{
    Q_OBJECT

public:
    // Diverts QDesktopServices::openUrl() for the listed schemes to open(), so no browser starts
    // while a recorder lives. The method is looked up by its name at run time, so open() has to
    // stay a slot and keep its name.
    DesktopRecorder()
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // The handler table belongs to the whole process; without this the diverted schemes would
    // outlast the test that asked for them.
    ~DesktopRecorder() override
    {
        for (const char* scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    // In order of arrival, duplicates included.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    // Holds more than the web schemes on purpose: a refused link that got through to the desktop
    // would show up in `opened` instead of starting a program.
    static constexpr const char* kSchemes[] = {"http", "https", "file", "javascript", "mailto", "ftp"};
};

// Qt Test calls a slot's _data partner first and then runs the slot once per row, so each row gets
// fresh windows.
class tst_AboutAndSplash : public QObject
{
    Q_OBJECT

private slots:
    void aboutTexts_data();
    void aboutTexts();
    void aboutWindow();
    void aboutDragging_data();
    void aboutDragging();
    void splash_data();
    void splash();
    void webAddresses_data();
    void webAddresses();
    void linksReachTheDesktop();
};

void tst_AboutAndSplash::aboutTexts_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QString>("models");
    QTest::addColumn<QString>("waveguides");

    // The %1 takes the waveguide names joined by a comma and a blank. With no waveguide the whole
    // caption is expected to be missing, not just the names.
    const QString caption = QStringLiteral("<span style=\"color:white;font:16px calibri;\"><br><b>List of supported "
                                           "waveguides:</b> %1.</span>");
    QTest::newRow("no device folder") << QStringList{} << "" << "";
    QTest::newRow("one analyzer, no waveguide") << QStringList{"ZN1103"} << "ZN1103" << "";
    QTest::newRow("one waveguide") << QStringList{"ZN1103", "WR90:waveguide"} << "ZN1103" << caption.arg("WR90");
    QTest::newRow("two waveguides") << QStringList{"ZN1103", "WR90:waveguide", "WR42:waveguide"} << "ZN1103"
                                    << caption.arg("WR90, WR42");
}

void tst_AboutAndSplash::aboutTexts()
{
    QFETCH(QStringList, devices);
    QFETCH(QString, models);
    QFETCH(QString, waveguides);

    CoreTestBench bench;
    for (const QString& device : devices) {
        // An entry is "name:kind". "WR90:waveguide" splits in two, while "ZN1103" gives one part
        // and value() falls back to "analyzer". The loop runs before bench.start(), so the devices
        // are in place when the core is handed out.
        const QStringList parts = device.split(':');
        bench.writeDevice(parts.at(0), parts.value(1, "analyzer"));
    }
    TessaraCore* core = bench.start();
    About about(core);
    auto* mainText = childOf<QLabel>(about, "lMainText");

    about.setDescriptionIntoMainText(QStringLiteral("<span>A"));
    about.setAwailableWGListIntoMainText();
    // The models line is always there, closing the caller's span.
    QCOMPARE(mainText->text(), QStringLiteral("<span>A<br><b>List of supported devices:</b> %1.</span>").arg(models));
    QCOMPARE(childOf<QLabel>(about, "lWgText")->text(), waveguides);

    // A later description replaces the first.
    about.setDescriptionIntoMainText(QStringLiteral("<span>B"));
    QVERIFY(mainText->text().startsWith(QLatin1String("<span>B<br><b>")));
    QVERIFY(!mainText->text().contains(QLatin1String("<span>A")));
}

void tst_AboutAndSplash::aboutWindow()
{
    CoreTestBench bench;
    TessaraCore* core = bench.start();
    // Name and version are set before the window is built, and nothing is called on it before the
    // title and labels are read, so its constructor has to pick them up.
    core->setProjectName(QStringLiteral("Tessara"));
    core->setAppVersion(QStringLiteral("2.2.391.2179"));
    About about(core);

    QCOMPARE(about.size(), QSize(650, 500));
    // The window opens at its minimum and may grow by 10 pixels in width and 524 in height.
    QCOMPARE(about.minimumSize(), QSize(650, 500));
    QCOMPARE(about.maximumSize(), QSize(660, 1024));
    QCOMPARE(about.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tessara"));
    QCOMPARE(childOf<QLabel>(about, "labelProjectName")->text(), QStringLiteral("Tessara"));
    QCOMPARE(childOf<QLabel>(about, "label_4")->text(), QStringLiteral("2.2.391.2179"));
    QVERIFY(!childOf<QLabel>(about, "lLogo")->pixmap(Qt::ReturnByValue).isNull());
    // 649 is the last pixel column of the 650 wide window; the bar starts 32 to its left, at 617.
    QCOMPARE(childOf<QToolBar>(about, "aboutTitleBar")->x(), 649 - 32);

    // Closed with its button it only hides, and shows the same texts again.
    about.setDescriptionIntoMainText(QStringLiteral("<span>kept"));
    about.show();
    childOf<QToolButton>(about, "closeButton")->click();
    QVERIFY(about.isHidden());
    about.show();
    QVERIFY(childOf<QLabel>(about, "lMainText")->text().startsWith(QLatin1String("<span>kept")));
}

void tst_AboutAndSplash::aboutDragging_data()
{
    QTest::addColumn<int>("pressButton");
    // Qt::NoButton in the first column stands for sending no press at all.
    QTest::addColumn<bool>("moves");

    QTest::newRow("left button drags") << int(Qt::LeftButton) << true;
    QTest::newRow("right button does not") << int(Qt::RightButton) << false;
    QTest::newRow("no press, no drag") << int(Qt::NoButton) << false;
}

void tst_AboutAndSplash::aboutDragging()
{
    QFETCH(int, pressButton);
    QFETCH(bool, moves);

    CoreTestBench bench;
    About about(bench.start());
    about.move(100, 100);
    about.show();
    const Qt::MouseButton button = Qt::MouseButton(pressButton);

    if (button != Qt::NoButton)
        sendMouse(about, QEvent::MouseButtonPress, QPoint(20, 30), button, button);
    // The move reports the left button held, whichever button was pressed.
    const QPoint target = about.mapToGlobal(QPoint(20, 30)) + QPoint(150, 70);
    // The window is at (100, 100), so the grabbed point is (120, 130) on the screen and the target
    // (270, 200). Keeping (20, 30) under the cursor puts the window at (250, 170).
    QMouseEvent move(QEvent::MouseMove, about.mapFromGlobal(target), target, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&about, &move);
    QCOMPARE(about.pos(), moves ? QPoint(250, 170) : QPoint(100, 100));

    // After the release, moving the mouse leaves the window where it is.
    sendMouse(about, QEvent::MouseButtonRelease, QPoint(20, 30), Qt::LeftButton, Qt::NoButton);
    // Read after the release, so each row is compared with wherever its own drag ended. The next
    // move still reports the left button held, so only the release can have ended the drag; a live
    // one would shift the window by (40, 40).
    const QPoint where = about.pos();
    const QPoint later = about.mapToGlobal(QPoint(20, 30)) + QPoint(40, 40);
    QMouseEvent after(QEvent::MouseMove, about.mapFromGlobal(later), later, Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&about, &after);
    QCOMPARE(about.pos(), where);
}

void tst_AboutAndSplash::splash_data()
{
    QTest::addColumn<int>("locale");
    // Whether the company logo shows is the one thing expected to differ between the languages.
    QTest::addColumn<bool>("makerLogo");

    QTest::newRow("English") << int(Tools::English) << true;
    QTest::newRow("Russian") << int(Tools::Russian) << false;
}

void tst_AboutAndSplash::splash()
{
    QFETCH(int, locale);
    QFETCH(bool, makerLogo);

    fSplashScreen splash(Tools::Locale(locale), nullptr);
    splash.setLogoStyleSheet(QStringLiteral("background-image: url(:/image/tessara_test.png)"));
    // isVisible() is true only when the parents are shown too, so the checks below need the splash
    // on screen first.
    splash.show();
    QCOMPARE(splash.size(), QSize(850, 550));
    QCOMPARE(splash.windowFlags() & Qt::FramelessWindowHint, Qt::FramelessWindowHint);
    QCOMPARE(childOf<QLabel>(splash, "lLogoCompany")->isVisible(), makerLogo);
    // Background, product logo and link line show in both languages.
    QVERIFY(childOf<QFrame>(splash, "frame")->isVisible());
    QCOMPARE(childOf<QFrame>(splash, "frame")->styleSheet(),
             QStringLiteral("background-image: url(:/image/start_background.png);border:none;"));
    QVERIFY(childOf<QLabel>(splash, "lLogo")->isVisible());
    QCOMPARE(childOf<QLabel>(splash, "lLogo")->geometry(), QRect(40, 40, 500, 228));
    QVERIFY(childOf<QLabel>(splash, "lURL")->isVisible());
    QCOMPARE(hrefOf(childOf<QLabel>(splash, "lURL")->text()), QStringLiteral("https://www.halvern.example"));
}

void tst_AboutAndSplash::webAddresses_data()
{
    QTest::addColumn<QString>("text");
    // An empty url means the text has to be refused, which webAddress() reports with an invalid
    // QUrl.
    QTest::addColumn<QString>("url");

    QTest::newRow("no scheme") << "www.halvern.example" << "https://www.halvern.example";
    // QUrl alone would read the part before the colon as a scheme, since a scheme may contain
    // dots. The row makes sure a host with a port is still taken as a host.
    QTest::newRow("no scheme, port and path") << "halvern.example:8080/contact" << "https://halvern.example:8080/contact";
    QTest::newRow("https") << "https://www.halvern.example/x?y=1" << "https://www.halvern.example/x?y=1";
    // The scheme comes out in lower case and stays http; it is not raised to https.
    QTest::newRow("http, upper case") << "HTTP://www.halvern.example" << "http://www.halvern.example";
    QTest::newRow("blanks around") << "  www.halvern.example  " << "https://www.halvern.example";
    QTest::newRow("file") << "file:///etc/passwd" << "";
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("mail") << "mailto:info@halvern.example" << "";
    QTest::newRow("ftp") << "ftp://halvern.example" << "";
    QTest::newRow("custom handler") << "vnc://127.0.0.1" << "";
    // An accepted scheme is not enough, a host is needed as well.
    QTest::newRow("no host") << "https://" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_AboutAndSplash::webAddresses()
{
    QFETCH(QString, text);
    QFETCH(QString, url);

    const QUrl address = ExternalLink::webAddress(text);
    QCOMPARE(address.isValid(), !url.isEmpty());
    if (!url.isEmpty())
        QCOMPARE(address.toString(), url);
}

void tst_AboutAndSplash::linksReachTheDesktop()
{
    // Declared first and so destroyed last: the diversion covers the whole life of both windows.
    DesktopRecorder desktop;
    LogCapture log;
    CoreTestBench bench;
    About about(bench.start());
    fSplashScreen splash(Tools::English, nullptr);

    // The contact link and the splash's link line, as the labels hand them over.
    auto* contacts = childOf<QLabel>(about, "lContacts");
    // Signals are public functions in Qt, so the test can emit linkActivated itself in place of a
    // click and run whatever the window connected to it.
    emit contacts->linkActivated(hrefOf(contacts->text()));
    auto* line = childOf<QLabel>(splash, "lURL");
    emit line->linkActivated(hrefOf(line->text()));
    about.link(QStringLiteral("www.halvern.example/support"));
    QCOMPARE(desktop.opened, (QList<QUrl>{QUrl("https://www.halvern.example"), QUrl("https://www.halvern.example"),
                                          QUrl("https://www.halvern.example/support")}));

    // Anything else stays in the program, with a warning.
    about.link(QStringLiteral("file:///etc/passwd"));
    splash.link(QStringLiteral("javascript:alert(1)"));
    // Still the three from above, so neither refused link was passed on.
    QCOMPARE(desktop.opened.size(), 3);
    QVERIFY(log.messages(QtWarningMsg).contains(QStringLiteral("About::link: refused link: file:///etc/passwd")));
    QVERIFY(log.messages(QtWarningMsg).contains(QStringLiteral("fSplashScreen::link: refused link: javascript:alert(1)")));
}

// Supplies main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT classes are defined in this source file.
QTEST_MAIN(tst_AboutAndSplash)
#include "tst_AboutAndSplash.moc"
