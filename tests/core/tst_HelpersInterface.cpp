/*
 * Exercises the GUI-side Helpers functions against real Qt widgets and web settings, from a modal
 * message box to a layout whose widgets are hidden. Where a test has a matching _data slot, QtTest
 * runs it once per row and the test reads its row through QFETCH. A modal box blocks its caller,
 * so the reaction to it is queued first and runs inside the box's own event loop. The temporary
 * home must be in place before the style manager singleton is first created, so initTestCase
 * checks the one and then creates the other.
 */
#include "DialogTestTools.h"
#include "HelpersInterface.h"
#include "TemporaryHome.h"
#include "VNAStyleManager.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebSettings>
#include <QtTest>

namespace {

// Runs `action` on the message box that ShowMsg opens, once it is shown.
void onMessageBox(const std::function<void(QDialog&)>& action)
{
    // A zero timer fires only when an event loop runs, so this must be called before ShowMsg
    // blocks. The action is copied into the lambda because this function returns long before it
    // runs. If no dialog is visible at that moment, nothing runs and there is no second try.
    QTimer::singleShot(0, [action] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
                action(*dialog);
                return;
            }
        }
    });
}

} // namespace

class tst_HelpersInterface : public QObject
{
    Q_OBJECT

private:
    TemporaryHome m_home; // set before the style manager first reads the documents folder

private slots:
    void initTestCase()
    {
        // QVERIFY returns on failure, so without a valid home the style manager is not created
        // here and QtTest skips the test functions.
        QVERIFY(m_home.isValid());
        VNAStyleManager::instance();
    }

    void showMsg_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // The results are QDialog's own codes: 1 is Accepted, 0 is Rejected.
        QTest::newRow("OK pressed") << int(QDialogButtonBox::Ok) << "ok" << 1;
        QTest::newRow("closed") << int(QDialogButtonBox::Ok) << "close" << 0;
        QTest::newRow("Escape") << int(QDialogButtonBox::Ok) << "escape" << 0;
        // With no buttons the close button is disabled too, so Escape is the way out that this row
        // uses.
        QTest::newRow("no buttons: Escape") << 0 << "escape" << 0;
    }
    void showMsg()
    {
        QFETCH(int, buttons);
        QFETCH(QString, how);
        QFETCH(int, result);
        QWidget centre;
        centre.setGeometry(100, 100, 600, 400);
        // The lambda writes to these locals by reference, which works because ShowMsg returns only
        // after the box has been dismissed.
        bool closeEnabled = false;
        QString text;
        onMessageBox([&](QDialog& box) {
            // The state and the labels are read first, since the branches below dismiss the box.
            closeEnabled = closeButtonOf(box)->isEnabled();
            for (QLabel* label : box.findChildren<QLabel*>())
                text += label->text() + QLatin1Char('|');
            if (how == QLatin1String("ok"))
                box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            else if (how == QLatin1String("close"))
                closeButtonOf(box)->click();
            else
                QTest::keyClick(&box, Qt::Key_Escape);
        });
        QCOMPARE(Helpers::ShowMsg(&centre, QStringLiteral("Title"), QStringLiteral("Message"),
                                  QDialogButtonBox::StandardButtons(buttons)),
                 result);
        QCOMPARE(closeEnabled, buttons != 0);
        QVERIFY2(text.contains(QStringLiteral("Title|")) && text.contains(QStringLiteral("Message|")), qPrintable(text));
    }

    void progressDialogIsDressed()
    {
        // The null cancel text gives a dialog without a cancel button, and the minimum of 5 and
        // the label are there to be overwritten: the checks expect 0 and the fixed report text.
        QProgressDialog dialog(QStringLiteral("Creating equipment"), QString(), 5, 10);
        Helpers::ConfigProgressDialog(&dialog);
        QCOMPARE(dialog.labelText(), QStringLiteral("Creating report..."));
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QCOMPARE(dialog.minimum(), 0);

        QVERIFY(!dialog.wasCanceled());
        closeButtonOf(dialog)->click();
        QVERIFY(dialog.wasCanceled());

        // A fresh dialog is needed because the first one already counts as cancelled. This one has
        // a cancel button, which must be found in a button box and still cancel.
        QProgressDialog second(QStringLiteral("Exporting"), QString(), 0, 10);
        Helpers::ConfigProgressDialog(&second);
        QPushButton* cancel = second.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
        QVERIFY(cancel);
        cancel->click();
        QVERIFY(second.wasCanceled());
    }

    void setVisibleLayoutHidesEveryWidget()
    {
        QWidget window;
        QVBoxLayout* outer = new QVBoxLayout(&window);
        QLabel* a = new QLabel(QStringLiteral("a"));
        QLabel* b = new QLabel(QStringLiteral("b"));
        QLabel* c = new QLabel(QStringLiteral("c"));
        a->setObjectName(QStringLiteral("labelA"));
        QHBoxLayout* nested = new QHBoxLayout();
        outer->addWidget(a);
        outer->addWidget(b);
        outer->addSpacing(10);
        nested->addWidget(c);
        nested->addStretch();
        outer->addLayout(nested);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Proves that c starts out visible, so its hidden state later is the work of
        // setVisibleLayout reaching into the nested layout.
        QVERIFY(c->isVisible());

        // QPointer turns null when its object is deleted, so this shows whether the nested layout
        // survives being emptied.
        const QPointer<QHBoxLayout> nestedGuard(nested);
        // Must be registered before the call; the test fails if the message never comes. It
        // contains a's object name, which is why that was set.
        QTest::ignoreMessage(QtDebugMsg, "setting labelA false");
        Helpers::setVisibleLayout(outer, false);
        for (QLabel* label : {a, b, c}) {
            QVERIFY(label->isHidden());
            QCOMPARE(label->parentWidget(), &window); // widgets stay where they were
        }
        // Hiding also takes the items out: outer held four (a, b, the spacing, nested) and nested
        // two (c, the stretch). The widgets can therefore not be shown again through the same
        // layout.
        QCOMPARE(outer->count(), 0);
        QVERIFY(nestedGuard);
        QCOMPARE(nested->count(), 0);

        Helpers::setVisibleLayout(outer, true); // an empty layout: nothing happens
        QVERIFY(a->isHidden());
    }

    void localizeAcmConnector_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("type N") << "TypeN" << "Type N";
        QTest::newRow("3.5 mm") << "3_5mm" << "3.5 mm";
        // The lookup is exact and case-sensitive, and anything it does not know gives an empty
        // text, even the display form itself.
        QTest::newRow("other case") << "typen" << "";
        QTest::newRow("display form") << "Type N" << "";
        QTest::newRow("empty") << "" << "";
    }
    void localizeAcmConnector()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QCOMPARE(Helpers::localizeAcmConnector(name), text);
    }

    void webViewSettings_data()
    {
        QTest::addColumn<bool>("webDebug");
        QTest::newRow("normal run") << false;
        QTest::newRow("web debugging") << true;
    }
    void webViewSettings()
    {
        QFETCH(bool, webDebug);
        // The global settings object is shared by the whole process, so values left by one row are
        // still there in the next.
        QWebSettings* global = QWebSettings::globalSettings();
        for (auto attribute : {QWebSettings::PluginsEnabled, QWebSettings::JavaEnabled,
                               QWebSettings::JavascriptCanOpenWindows, QWebSettings::JavascriptCanAccessClipboard})
            global->setAttribute(attribute, true); // whatever was on before must go
        Helpers::WebViewSettings(global, webDebug);

        const QList<QPair<QWebSettings::WebAttribute, bool>> expected{
            {QWebSettings::JavascriptEnabled, true},
            {QWebSettings::AutoLoadImages, true},
            {QWebSettings::PrivateBrowsingEnabled, true},
            {QWebSettings::LocalStorageEnabled, true},
            {QWebSettings::OfflineWebApplicationCacheEnabled, true},
            {QWebSettings::PluginsEnabled, false},
            {QWebSettings::JavaEnabled, false},
            {QWebSettings::JavascriptCanOpenWindows, false},
            {QWebSettings::JavascriptCanAccessClipboard, false},
            {QWebSettings::DeveloperExtrasEnabled, webDebug},
        };
        for (const auto& attribute : expected)
            QCOMPARE(global->testAttribute(attribute.first), attribute.second);
        // These two are static properties of QWebSettings, not attributes, so the list above
        // cannot cover them.
        QCOMPARE(QWebSettings::maximumPagesInCache(), 0);
        QVERIFY(QWebSettings::iconDatabasePath().isEmpty());
    }

    void createRccResources()
    {
        QCOMPARE(Helpers::createRCC_resources(), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after
// it.
QTEST_MAIN(tst_HelpersInterface)
#include "tst_HelpersInterface.moc"
