/*
 * Checks four small input dialogs: ports, attenuator values, user name and login. Each test fills
 * a dialog through setContent or its constructor, works the widgets with clicks and key presses,
 * closes it inside execWith where the result code matters, and reads the outcome from the dialog's
 * getters afterwards. Where a rule has several cases, a function ending in _data supplies the rows
 * and the test of the same name runs once for each of them.
 */
#include "DialogTestTools.h"
#include "LogCapture.h"
#include "TemporaryHome.h"
#include "VNAAttenuatorSelect.h"
#include "VNAEditUserName.h"
#include "VNAPasswordBox.h"
#include "VNAPortSelect.h"
#include "VNAStyleManager.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// QDialogButtonBox returns null for a standard button it does not hold, so ask only for buttons
// the dialog was given.
QPushButton* button(QWidget& dialog, QDialogButtonBox::StandardButton which)
{
    return dialog.findChild<QDialogButtonBox*>()->button(which);
}

} // namespace

class tst_VNAInputDialogs : public QObject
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

    void portSelection_data()
    {
        QTest::addColumn<int>("portCount");
        QTest::addColumn<QList<int>>("uncheck"); // 0-based
        QTest::addColumn<QList<int>>("expected");
        // Indices are 0-based while the captions start at 1. Unchecking 1 and 3 of four ports
        // clears "Port 2" and "Port 4" and leaves {0, 2}.
        QTest::newRow("four ports unchanged") << 4 << QList<int>{} << QList<int>{0, 1, 2, 3};
        QTest::newRow("ports 2 and 4 unchecked") << 4 << QList<int>{1, 3} << QList<int>{0, 2};
        // An empty choice is reported as the single entry -1, not as an empty list; a count of
        // zero or below gives the same result.
        QTest::newRow("none checked") << 4 << QList<int>{0, 1, 2, 3} << QList<int>{-1};
        QTest::newRow("no ports") << 0 << QList<int>{} << QList<int>{-1};
        QTest::newRow("negative count") << -2 << QList<int>{} << QList<int>{-1};
    }
    void portSelection()
    {
        QFETCH(int, portCount);
        QFETCH(QList<int>, uncheck);
        QFETCH(QList<int>, expected);
        VNAPortSelect dialog;
        dialog.setContent(nullptr, QStringLiteral("Ports"), QStringLiteral("Choose the ports"), portCount);

        const QList<QCheckBox*> boxes = dialog.findChildren<QCheckBox*>();
        // A negative count must create no boxes, so -2 is compared as 0.
        QCOMPARE(boxes.size(), qMax(portCount, 0));
        // The position in findChildren serves as the port index, which relies on the boxes being
        // created in port order.
        for (int i = 0; i < boxes.size(); ++i) {
            QCOMPARE(boxes[i]->text(), QStringLiteral("Port %1").arg(i + 1));
            QVERIFY(boxes[i]->isChecked());
            QVERIFY(boxes[i]->styleSheet().startsWith(QStringLiteral("QCheckBox{ font-size: 16px;")));
        }
        QDialogButtonBox* buttons = dialog.findChild<QDialogButtonBox*>();
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));

        QCOMPARE(execWith(dialog, [&] {
                     for (int i : uncheck)
                         boxes[i]->click();
                     buttons->button(QDialogButtonBox::Ok)->click();
                 }),
                 1);
        QCOMPARE(dialog.getSelectedPorts(), expected);

        // Neither an index past the last port nor a negative one may alter the selection; the rows
        // without ports run through this as well.
        dialog.changePortState(99, false); // ignored
        dialog.changePortState(-1, false);
        QCOMPARE(dialog.getSelectedPorts(), expected);
    }

    void attenuatorDefaults_data()
    {
        QTest::addColumn<QStringList>("defaults");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one default per label") << QStringList{"10", "20"} << QStringList{"10", "20"};
        // Defaults are used only when there is one for each label. With two labels, one or three
        // defaults leave both fields empty instead of filling some of them.
        QTest::newRow("too few defaults") << QStringList{"10"} << QStringList{"", ""};
        QTest::newRow("too many defaults") << QStringList{"10", "20", "30"} << QStringList{"", ""};
    }
    void attenuatorDefaults()
    {
        QFETCH(QStringList, defaults);
        QFETCH(QStringList, expected);
        VNAAttenuatorSelect dialog;
        dialog.setContent(nullptr, QStringLiteral("Attenuators"), QStringLiteral("Hint"), {"A", "B"}, defaults);
        QCOMPARE(dialog.getValues(), expected);
        QCOMPARE(dialog.findChild<QDialogButtonBox*>()->standardButtons(),
                 QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    }

    void attenuatorFieldTakesThreeDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three digits") << "123" << "123";
        // A refused key does not undo the accepted ones: "1234" stops at "123", and "-1.5" keeps
        // just its digits, giving "15".
        QTest::newRow("a fourth digit") << "1234" << "123";
        QTest::newRow("letters") << "a1b" << "1";
        QTest::newRow("sign and point") << "-1.5" << "15";
    }
    void attenuatorFieldTakesThreeDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        VNAAttenuatorSelect dialog;
        dialog.setContent(nullptr, QStringLiteral("Attenuators"), QStringLiteral("Hint"), {"A"}, {"10"});
        QLineEdit* field = dialog.findChild<QLineEdit*>();
        // The field starts with the default "10", which has to go first or the typed digits would
        // be added to it.
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(dialog.getValues(), QStringList{expected});

        // An emptied field does not block Ok. The result is then a list with one empty string, not
        // an empty list.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(execWith(dialog, [&] { button(dialog, QDialogButtonBox::Ok)->click(); }), 1);
        QCOMPARE(dialog.getValues(), QStringList{QString()});
    }

    void userNameIsCutAtTwentyCharacters()
    {
        // These are 25 letters, so the dialog must keep A to T and drop the last five.
        const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
        VNAEditUserName dialog(nullptr, name, QStringLiteral("Metrologist"));
        QCOMPARE(dialog.getName(), name.left(20));
        QCOMPARE(dialog.getFunction(), QStringLiteral("Metrologist"));
        QCOMPARE(dialog.findChild<QDialogButtonBox*>()->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(execWith(dialog, [&] { button(dialog, QDialogButtonBox::Cancel)->click(); }), 0);
    }

    void passwordBox_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<bool>("focusOnUser");
        // The focus goes to the field that still needs input: the user name when it is empty,
        // otherwise the password.
        QTest::newRow("no name yet") << QString() << true;
        QTest::newRow("known name") << "operator" << false;
    }
    void passwordBox()
    {
        QFETCH(QString, userName);
        QFETCH(bool, focusOnUser);
        const QString password = QStringLiteral("s3cret-Pa55");
        // The capture is declared outside the inner block, so the dialog is destroyed while
        // logging is still watched and messages from its destructor are included.
        LogCapture log;
        {
            VNAPasswordBox dialog(nullptr);
            dialog.setContent(QStringLiteral("Database"), userName, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            const QList<QLineEdit*> fields = dialog.findChildren<QLineEdit*>();
            QCOMPARE(fields.size(), 2);
            // The two fields are told apart by echo mode, so the test does not depend on the order
            // in which the dialog creates them.
            QLineEdit* user = fields[0]->echoMode() == QLineEdit::Normal ? fields[0] : fields[1];
            QLineEdit* secret = user == fields[0] ? fields[1] : fields[0];
            QCOMPARE(secret->echoMode(), QLineEdit::Password);
            QCOMPARE(user->maxLength(), 100);
            QCOMPARE(secret->maxLength(), 100);

            // focusWidget gives the child that will receive the focus, even though the dialog has
            // not been shown yet.
            QCOMPARE(dialog.focusWidget(), focusOnUser ? user : secret);
            const int result = execWith(dialog, [&] {
                // With a known name nothing is typed into the user field, so the name passed to
                // setContent must come back unchanged in the credentials.
                if (focusOnUser)
                    QTest::keyClicks(user, QStringLiteral("newuser"));
                QTest::keyClicks(secret, password);
                button(dialog, QDialogButtonBox::Ok)->click();
            });
            QCOMPARE(result, 1);
            const QVariantMap credentials = dialog.getCredentials();
            QCOMPARE(credentials.value(QStringLiteral("username")).toString(), focusOnUser ? QStringLiteral("newuser") : userName);
            QCOMPARE(credentials.value(QStringLiteral("password")).toString(), password);
        }
        // The password may not turn up in a message of these four types, whether it came from
        // filling, typing, accepting or destroying the dialog.
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
            for (const QString& message : log.messages(type))
                QVERIFY2(!message.contains(password), qPrintable(message));
        }
    }
};

QTEST_MAIN(tst_VNAInputDialogs)
#include "tst_VNAInputDialogs.moc"
