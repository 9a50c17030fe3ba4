/*
 * Checks how a message box closes, opens links, copies its text and follows changes of font and
 * colour scheme. The closing cases form a table in which each row holds the buttons, an action
 * stored as a function and the expected result, so one test body can run clicks and key presses
 * alike. The style tests emit signals on the shared style manager while a box exists and then read
 * the box's style sheets or pixels. They emit the starting values again at the end, because the
 * manager outlives the box.
 */
#include "DialogTestTools.h"
#include "TemporaryHome.h"
#include "VNAMessageBox.h"
#include "VNAStyleManager.h"
#include "VNAWindowPalette.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <functional>

using Action = std::function<void(VNAMessageBox&)>;
// QtTest keeps table cells as meta-type values, so a std::function needs this declaration before
// it can be used with addColumn and QFETCH.
Q_DECLARE_METATYPE(Action)

namespace {

QDialogButtonBox* buttonBoxOf(VNAMessageBox& box)
{
    return box.findChild<QDialogButtonBox*>();
}

// Compares the label's raw text, markup included, and returns null when nothing matches, which
// setTextChangesOnlyTheText uses to show that the old text is gone.
QLabel* textLabelOf(VNAMessageBox& box, const QString& text)
{
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

// The table is filled before any box exists, so this returns a function that looks the button up
// only when it is called with the box. The button id is captured by value and stays valid after
// the return.
Action pressButton(QDialogButtonBox::StandardButton which)
{
    return [which](VNAMessageBox& box) { buttonBoxOf(box)->button(which)->click(); };
}

} // namespace

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, given as the string "open", so it has to stay a
    // slot with a single QUrl parameter.
    void open(const QUrl& url) { urls << url; }
};

class tst_VNAMessageBox : public QObject
{
    Q_OBJECT

private:
    TemporaryHome m_home; // set before the style manager first reads the documents folder

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        VNAStyleManager::instance();
    }

    // -1 in "result" means the box stayed open after the action.
    void results_data()
    {
        // Button flags are stored as a plain int, which lets one column hold a combination, a
        // single button or 0 for none.
        QTest::addColumn<int>("buttons");
        QTest::addColumn<Action>("action");
        QTest::addColumn<int>("result");

        const int okCancel = QDialogButtonBox::Ok | QDialogButtonBox::Cancel;
        const int yesNo = QDialogButtonBox::Yes | QDialogButtonBox::No;
        const Action close = [](VNAMessageBox& box) { closeButtonOf(box)->click(); };
        const Action escape = [](VNAMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); };

        QTest::newRow("OK") << okCancel << pressButton(QDialogButtonBox::Ok) << 1;
        QTest::newRow("Cancel") << okCancel << pressButton(QDialogButtonBox::Cancel) << 0;
        QTest::newRow("close button") << okCancel << close << 0;
        QTest::newRow("Escape") << okCancel << escape << 0;
        QTest::newRow("Yes") << yesNo << pressButton(QDialogButtonBox::Yes) << 1;
        QTest::newRow("No") << yesNo << pressButton(QDialogButtonBox::No) << 0;
        QTest::newRow("Save") << int(QDialogButtonBox::Save) << pressButton(QDialogButtonBox::Save) << 1;
        // Apply and Help have neither an accepting nor a rejecting role in QDialogButtonBox, so
        // clicking them must leave the box open.
        QTest::newRow("Apply closes nothing") << int(QDialogButtonBox::Apply) << pressButton(QDialogButtonBox::Apply) << -1;
        QTest::newRow("Help closes nothing") << int(QDialogButtonBox::Help) << pressButton(QDialogButtonBox::Help) << -1;
        QTest::newRow("no buttons, Escape") << 0 << escape << 0;
        // With 0 buttons the close button is disabled and click() on it does nothing, so the box
        // stays open; Escape still ends it with 0.
        QTest::newRow("no buttons, close button disabled") << 0 << close << -1;
    }
    void results()
    {
        QFETCH(int, buttons);
        QFETCH(Action, action);
        QFETCH(int, result);
        VNAMessageBox box(nullptr);
        box.setMessage(QStringLiteral("Title"), QStringLiteral("Text"), buttons);
        QCOMPARE(closeButtonOf(box)->isEnabled(), buttons != 0);
        QCOMPARE(buttonBoxOf(box)->buttons().isEmpty(), buttons == 0);
        QCOMPARE(execWith(box, [&] { action(box); }), result);
    }

    void linkClickReachesTheBrowser()
    {
        UrlCatcher catcher;
        // Registering a handler for a scheme used only here sends the link to catcher instead of
        // the system browser.
        QDesktopServices::setUrlHandler(QStringLiteral("tessara-test"), &catcher, "open");
        VNAMessageBox box(nullptr);
        box.setMessage(QStringLiteral("Title"), QStringLiteral("<a href=\"tessara-test://page\">more</a>"),
                       QDialogButtonBox::Ok);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QLabel* label = textLabelOf(box, QStringLiteral("<a href=\"tessara-test://page\">more</a>"));
        QVERIFY(label);
        // The label holds nothing but the link, and the click aims at its centre, where the link
        // text has to be for the click to hit it.
        QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->rect().center());
        // The handler is removed ahead of the two checks below, since a failing check returns at
        // once and catcher is destroyed on return.
        QDesktopServices::unsetUrlHandler(QStringLiteral("tessara-test"));
        QCOMPARE(catcher.urls, QList<QUrl>({QUrl(QStringLiteral("tessara-test://page"))}));
        QVERIFY(box.isVisible());
    }

    void setTextChangesOnlyTheText()
    {
        VNAMessageBox box(nullptr);
        box.setMessage(QStringLiteral("Title"), QStringLiteral("First"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        box.show();
        box.setText(QStringLiteral("Second"));
        QVERIFY(textLabelOf(box, QStringLiteral("Second")));
        QVERIFY(!textLabelOf(box, QStringLiteral("First")));
        QVERIFY(textLabelOf(box, QStringLiteral("Title")));
        QCOMPARE(buttonBoxOf(box)->buttons().size(), 2);
        QVERIFY(box.isVisible());
    }

    void ctrlCCopiesTheMessage()
    {
        VNAMessageBox box(nullptr);
        box.setMessage(QStringLiteral("Error"), QStringLiteral("Disk <b>full</b>"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Cleared first, so that text left from earlier cannot satisfy the comparison.
        QApplication::clipboard()->clear();
        QStringList texts;
        // Captions are read from the box because the style or a translation can change them; their
        // order is that of buttons().
        for (QAbstractButton* button : buttonBoxOf(box)->buttons())
            texts << button->text();
        QCOMPARE(texts.size(), 2);

        // The key goes to the widget that has the focus, as when a user types, and to the box
        // itself if none has. Ctrl+C must therefore work from a focused child too.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("Title:Error\nText:Disk <b>full</b>\nButton(s):") + texts.join(QLatin1Char(',')));
        QVERIFY(texts.contains(QStringLiteral("OK")));
    }

    void restylesWithTheFontStep()
    {
        VNAMessageBox box(nullptr);
        box.setMessage(QStringLiteral("T"), QStringLiteral("X"), QDialogButtonBox::Ok);
        QVERIFY(buttonBoxOf(box)->styleSheet().contains(QStringLiteral("font-size: 16px;")));
        // One font step adds two pixels, so step 1 turns 16px into 18px in the existing box
        // without a new setMessage.
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(1);
        QVERIFY(buttonBoxOf(box)->styleSheet().contains(QStringLiteral("font-size: 18px;")));
        QCOMPARE(textLabelOf(box, QStringLiteral("X"))->styleSheet(),
                 QStringLiteral("font-size: 18px;font-family: Calibri, Arial, sans-serif; color:white; background: transparent;"));
        // The manager is shared by the whole program; without this return to step 0 the following
        // test would start with enlarged fonts.
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(0);
    }

    // The buttons show the scheme's button colour and follow a change of scheme while shown.
    void buttonsTakeTheScheme()
    {
        VNAMessageBox box(nullptr);
        box.setMessage(QStringLiteral("T"), QStringLiteral("X"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        box.show();
        QPushButton* ok = buttonBoxOf(box)->button(QDialogButtonBox::Ok);
        // Renders the button anew on each call and reads a pixel two columns from the left edge at
        // half height, away from the centred caption.
        const auto shown = [ok] { return ok->grab().toImage().pixelColor(2, ok->height() / 2); };
        const VNAStyle standard = VNAStyleManager::instance()->getCurrentStyle();
        QCOMPARE(shown(), VNAWindowPalette(standard).button);
        // Starts as false, so the test stops below unless loading the scheme reports success.
        bool read = false;
        const VNAStyle inverted = VNAStyleManager::instance()->loadStyleFromFile(QStringLiteral(":/Styles/inverted.xml"), read);
        QVERIFY(read);
        emit VNAStyleManager::instance()->signalUpdateStyle(inverted);
        QCOMPARE(shown(), VNAWindowPalette(inverted).button);
        // Makes sure the two schemes differ in button colour; if they were equal, the comparison
        // above would pass even without a restyle.
        QVERIFY(shown() != VNAWindowPalette(standard).button);
        emit VNAStyleManager::instance()->signalUpdateStyle(standard);
    }
};

QTEST_MAIN(tst_VNAMessageBox)
#include "tst_VNAMessageBox.moc"
