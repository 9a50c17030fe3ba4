/*
 * Drives a colour scheme settings page through its own widgets and checks the scheme list, the
 * files on disk and the log. A test calls openPage first: it writes scheme files, makes the shared
 * style manager read them, and builds the page on the chosen scheme. The page then edits its own
 * working list, while the manager's list stays as it was until updateMainStyle hands the changes
 * over. Scheme files are different: Save and Delete touch the disk at once. The core is started
 * and stopped around every test function and data row, and the page is destroyed before the core
 * stops.
 */
#include "DialogTestTools.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "SettingsTestCore.h"
#include "StyleSettingsWidget.h"
#include "VNAInputBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace {

// The page with its working list in view.
class Page : public StyleSettingsWidget
{
public:
    explicit Page(TessaraCore* core)
        : StyleSettingsWidget(QStringLiteral("Color scheme"), core)
    {
    }
    using StyleSettingsWidget::customPresent;
    using StyleSettingsWidget::styles;
};

// Colours are grouped by item, so both names are needed: COLOR_BTN is looked up under BUTTON,
// COLOR_TEXT under TEXT.
QString code(const VNAStyle& scheme, const QString& item, const QString& colour)
{
    return scheme.getItem(item).colors.value(colour).getCode();
}

// A built-in scheme under another name, written where the manager finds user or custom schemes.
void writeScheme(const QString& path, const QString& name)
{
    // The copy keeps the colours and image setting of the first built-in, so a user scheme written
    // here differs from Standard in name only.
    VNAStyle scheme = VNAStyleManager::instance()->getStyle(0);
    scheme.setName(name);
    // A failing QVERIFY returns from this helper only; the test that called it records the failure
    // and runs on.
    QVERIFY(VNAStyleManager::instance()->saveStyleToFile(scheme, path));
}

// Creates an empty file, or empties an existing one. The tests use it to occupy a name, and the
// zero size later tells such a placeholder from a saved scheme.
void touch(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// Outside check: the file is well-formed XML for libxml2.
void checkWithXmllint(const QString& path)
{
    // Without the tool the check is skipped quietly, unless the run demands outside checks, in
    // which case its absence is a failure.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
        if (outsideChecksRequired())
            QFAIL("xmllint is not installed");
        return;
    }
    QProcess xmllint;
    // With --noout the parsed document is not printed, so the exit code gives the verdict and
    // stderr gives the reason shown on failure.
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    // Also false when the process could not be started, so the exit code below is read only after
    // a real run.
    QVERIFY(xmllint.waitForFinished());
    QVERIFY2(xmllint.exitCode() == 0, xmllint.readAllStandardError().constData());
}

} // namespace

class tst_StyleSettingsWidget : public QObject
{
    Q_OBJECT

private:
    SettingsTestCore m_core;
    QWidget m_window; // stands for the settings window
    std::unique_ptr<Page> m_page;

    QComboBox* selector() { return m_page->findChild<QComboBox*>(); }
    // Found by its label, because the button reads Save or Delete depending on the scheme shown
    // and the page may hold other push buttons. Gives null if neither label is present; the tests
    // use the result without checking, so the page must be set up first.
    QPushButton* button()
    {
        for (QPushButton* b : m_page->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Save") || b->text() == QLatin1String("Delete"))
                return b;
        return nullptr;
    }
    // Labels in display order, so one comparison with an expected list covers count, order and
    // names together.
    QStringList entries()
    {
        QStringList out;
        for (int i = 0; i < selector()->count(); ++i)
            out << selector()->itemText(i);
        return out;
    }
    // The name is appended without a separator, so the folder path has to end in one.
    QString userFile(const QString& name) { return m_core.userStylesFolder() + name; }

    // User schemes in the documents folder, then the page opened on scheme `current`.
    void openPage(int current, const QStringList& userSchemes = {}, bool withCustom = false)
    {
        // mkpath also succeeds when the folder already exists.
        QVERIFY(QDir().mkpath(m_core.userStylesFolder()));
        // File names follow the scheme's position: {"A", "B"} puts A in userstyle.xml and B in
        // userstyle_1.xml. In the list they come after the two built-ins, so A has index 2 and B
        // index 3.
        for (int i = 0; i < userSchemes.size(); ++i)
            writeScheme(userFile(i == 0 ? QStringLiteral("userstyle.xml") : QStringLiteral("userstyle_%1.xml").arg(i)),
                        userSchemes[i]);
        if (withCustom)
            writeScheme(m_core.customStylePath(), QStringLiteral("Custom"));
        // The files must be on disk before this call, and the current number may only be set after
        // it, since numbers from 2 up refer to schemes that were just read.
        VNAStyleManager::instance()->initStyles();
        m_core.settings()->setStyleCurrentColorScheme(current);
        // Confirms that the manager accepted the number; a scheme that failed to load would
        // otherwise show up later as a puzzling page state.
        QCOMPARE(VNAStyleManager::instance()->getCurrentStyleNum(), current);

        m_page = std::make_unique<Page>(m_core.core());
        m_page->setupPage(&m_window, VNAStyleManager::instance()->getCurrentStyle());
    }

    void editColour(const QString& colourName, const QString& newCode)
    {
        // The colour's name becomes the failure message, which tells apart the several edits made
        // in one test.
        QVERIFY2(confirmColour(*m_page, colourName, newCode), qPrintable(colourName));
    }

    // Clicks "Save" and answers the name dialog with `name`, or cancels it when `name` is null.
    void saveAs(const QString& name)
    {
        // Turns true only when the dialog with the expected prompt was seen, so the last check
        // fails if Save opened nothing or something else.
        bool asked = false;
        // Has to be queued before the click: the click runs the modal dialog in a nested event
        // loop, and this zero timer fires inside that loop to answer it.
        QTimer::singleShot(0, m_page.get(), [&] {
            auto* box = qobject_cast<VNAInputBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QLabel* label : box->findChildren<QLabel*>())
                asked = asked || label->text() == QLatin1String("Enter scheme name:");
            auto* buttons = box->findChild<QDialogButtonBox*>();
            // Null and empty differ here: QString() cancels, while an empty but non-null string
            // would go on to the Ok button.
            if (name.isNull()) {
                buttons->button(QDialogButtonBox::Cancel)->click();
                return;
            }
            QTest::keyClicks(box->findChild<QLineEdit*>(), name);
            buttons->button(QDialogButtonBox::Ok)->click();
            // If Ok did not close the dialog, it is rejected here; otherwise the nested loop would
            // never end and the test would hang.
            if (box->isVisible())
                box->reject();
        });
        // Checked before clicking because the same button labelled Delete removes a file and asks
        // for no name.
        QCOMPARE(button()->text(), QStringLiteral("Save"));
        button()->click();
        QVERIFY(asked);
    }

private slots:
    // The window is created and shown once and serves all test functions; only the core and the
    // page are renewed between them.
    void initTestCase()
    {
        QVERIFY(m_core.isValid());
        m_window.setGeometry(50, 50, 800, 600);
        m_window.show();
    }
    // Qt Test calls this before every test function and every data row, so files or edits of one
    // row are not meant to reach the next.
    void init() { QVERIFY(m_core.start()); }
    void cleanup()
    {
        // The page was built on the core's pointer, so it has to go before the core is stopped.
        m_page.reset();
        m_core.stop();
    }

    // The built-ins can be neither saved nor deleted, a user scheme can only be deleted, and
    // Custom can only be saved under a name. The inverse flag is set in the second built-in alone;
    // Mine and Custom are copies of the first and show it cleared.
    void buttonFollowsTheShownScheme_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("inverse");
        QTest::newRow("first built-in") << 0 << false << "Save" << false;
        QTest::newRow("second built-in") << 1 << false << "Save" << true;
        QTest::newRow("user scheme") << 2 << true << "Delete" << false;
        QTest::newRow("Custom") << 3 << true << "Save" << false;
    }
    void buttonFollowsTheShownScheme()
    {
        QFETCH(int, current);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        QFETCH(bool, inverse);
        // One user scheme plus Custom gives four entries, so the row's index covers one of each
        // kind: 0 and 1 built-in, 2 user, 3 Custom.
        openPage(current, {QStringLiteral("Mine")}, true);
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "Mine", "Custom"}));
        QCOMPARE(selector()->currentIndex(), current);
        QCOMPARE(button()->isEnabled(), enabled);
        QCOMPARE(button()->text(), text);
        QCOMPARE(m_page->findChild<QCheckBox*>()->isChecked(), inverse);
        QVERIFY(m_page->customPresent);
    }

    void editsGoIntoOneCustomEntry()
    {
        openPage(0, {QStringLiteral("Mine")});
        // A copy, so the page's later edits cannot change the value it is compared with.
        const VNAStyle standard = m_page->styles[0];
        QCOMPARE(code(standard, "BUTTON", "COLOR_BTN"), QStringLiteral("#005AFF"));

        editColour(QStringLiteral("COLOR_BTN"), QStringLiteral("#111111"));
        // The first edit of a built-in adds Custom at the end and selects it; the built-in keeps
        // its colour, as the check on styles[0] shows.
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "Mine", "Custom"}));
        QCOMPARE(selector()->currentIndex(), 3);
        QVERIFY(button()->isEnabled());
        QCOMPARE(button()->text(), QStringLiteral("Save"));
        QCOMPARE(code(m_page->styles[0], "BUTTON", "COLOR_BTN"), QStringLiteral("#005AFF"));
        const VNAStyle custom = m_page->styles[3];
        QVERIFY(custom.isCustom());
        QCOMPARE(custom.getName(), QStringLiteral("Custom"));
        QCOMPARE(custom.getPath(), m_core.customStylePath());
        QCOMPARE(code(custom, "BUTTON", "COLOR_BTN"), QStringLiteral("#111111"));

        editColour(QStringLiteral("COLOR_TEXT"), QStringLiteral("#222222"));
        // Editing while Custom is selected changes it in place: still four entries, and the
        // earlier #111111 is kept beside the new #222222.
        QCOMPARE(selector()->count(), 4);
        QCOMPARE(code(m_page->styles[3], "BUTTON", "COLOR_BTN"), QStringLiteral("#111111"));
        QCOMPARE(code(m_page->styles[3], "TEXT", "COLOR_TEXT"), QStringLiteral("#222222"));

        // An edit of the user scheme replaces Custom by a copy of that scheme.
        selector()->setCurrentIndex(2);
        QCOMPARE(button()->text(), QStringLiteral("Delete"));
        // Taken before the edit, to show afterwards that Mine itself did not change.
        const VNAStyle mine = m_page->styles[2];
        editColour(QStringLiteral("COLOR_BTN"), QStringLiteral("#333333"));
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "Mine", "Custom"}));
        QCOMPARE(selector()->currentIndex(), 3);
        QCOMPARE(code(m_page->styles[3], "BUTTON", "COLOR_BTN"), QStringLiteral("#333333"));
        // The #222222 from the earlier Custom must be gone. Had the edit been merged into the old
        // entry, the text colour would still be there.
        QCOMPARE(code(m_page->styles[3], "TEXT", "COLOR_TEXT"), code(mine, "TEXT", "COLOR_TEXT"));
        QCOMPARE(code(m_page->styles[2], "BUTTON", "COLOR_BTN"), code(mine, "BUTTON", "COLOR_BTN"));
        // Nothing reaches the program before the window applies.
        QCOMPARE(VNAStyleManager::instance()->getStyles().size(), 3);
    }

    void inverseImagesBoxActsAsAnEdit()
    {
        openPage(0);
        QCheckBox* box = m_page->findChild<QCheckBox*>();
        // The first click on Standard creates Custom with image style 1 and leaves Standard at 0,
        // just as a colour edit would.
        box->click();
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "Custom"}));
        QCOMPARE(selector()->currentIndex(), 2);
        QVERIFY(box->isChecked());
        QCOMPARE(m_page->styles[2].getInstructionImagesStyle(), 1);
        QCOMPARE(m_page->styles[0].getInstructionImagesStyle(), 0);

        box->click(); // on Custom itself
        // The second click sets the flag back to 0 in the same entry. Custom now matches Standard
        // again but stays in the list.
        QCOMPARE(selector()->count(), 3);
        QCOMPARE(m_page->styles[2].getInstructionImagesStyle(), 0);
    }

    void savingCustomMakesAUserScheme()
    {
        openPage(0);
        editColour(QStringLiteral("COLOR_BTN"), QStringLiteral("#0a0b0c"));
        // Puts a Custom file on disk first, so that its absence after the save proves that saving
        // removed it.
        m_page->saveCustomStyle();
        QVERIFY(QFileInfo(m_core.customStylePath()).isFile());

        saveAs(QStringLiteral("  Evening "));
        const QString first = userFile(QStringLiteral("userstyle.xml"));
        QVERIFY(QFileInfo(first).isFile());
        // The name is kept as typed, with its outer spaces. The new user scheme takes the place of
        // Custom at index 2 rather than being added beside it.
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "  Evening "}));
        QCOMPARE(selector()->currentIndex(), 2);
        QCOMPARE(button()->text(), QStringLiteral("Delete"));
        QVERIFY(!m_page->customPresent);
        QVERIFY(!m_page->styles[2].isCustom());
        QCOMPARE(m_page->styles[2].getPath(), first);
        QVERIFY(!QFileInfo::exists(m_core.customStylePath()));
        checkWithXmllint(first);
        bool ok = false;
        // Reads the file back through the manager, so the colour is checked in what was written
        // and not just in the page's memory.
        const VNAStyle loaded = VNAStyleManager::instance()->loadStyleFromFile(first, ok);
        QVERIFY(ok);
        QCOMPARE(code(loaded, "BUTTON", "COLOR_BTN"), QStringLiteral("#0a0b0c"));

        // Editing the saved scheme starts a new Custom at index 3. Its save gets userstyle_1.xml,
        // since userstyle.xml belongs to the first.
        editColour(QStringLiteral("COLOR_TEXT"), QStringLiteral("#0d0e0f"));
        QCOMPARE(entries().last(), QStringLiteral("Custom"));
        saveAs(QStringLiteral("Night"));
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "  Evening ", "Night"}));
        QCOMPARE(m_page->styles[3].getPath(), userFile(QStringLiteral("userstyle_1.xml")));
        checkWithXmllint(m_page->styles[3].getPath());
    }

    // Names are tried in the order userstyle.xml, userstyle_1.xml, userstyle_2.xml and so on, and
    // the first one without a file wins. A gap is therefore reused: with the plain name and _2
    // present, _1 is written.
    void saveTakesTheFirstFreeName_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("written");
        QTest::newRow("none") << QStringList{} << "userstyle.xml";
        QTest::newRow("first two taken") << QStringList{"userstyle.xml", "userstyle_1.xml"} << "userstyle_2.xml";
        QTest::newRow("userstyle_1.xml deleted") << QStringList{"userstyle.xml", "userstyle_2.xml"} << "userstyle_1.xml";
        QTest::newRow("only userstyle_1.xml") << QStringList{"userstyle_1.xml"} << "userstyle.xml";
    }
    void saveTakesTheFirstFreeName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, written);
        // Opened before the placeholders are made, so they occupy names on disk without being read
        // as schemes.
        openPage(0);
        for (const QString& name : existing)
            touch(userFile(name));
        editColour(QStringLiteral("COLOR_BTN"), QStringLiteral("#101010"));
        saveAs(QStringLiteral("Mine"));
        QCOMPARE(m_page->styles.last().getPath(), userFile(written));
        // A placeholder is empty, so a size above zero shows that a scheme was really written.
        QVERIFY(QFileInfo(userFile(written)).size() > 0);
    }

    void cancelledNameDialogChangesNothing()
    {
        openPage(0);
        editColour(QStringLiteral("COLOR_BTN"), QStringLiteral("#101010"));
        // The null name makes saveAs press Cancel. Custom must survive, still unsaved and ready
        // for another try, with no file left in the user folder.
        saveAs(QString());
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "Custom"}));
        QVERIFY(m_page->customPresent);
        QCOMPARE(button()->text(), QStringLiteral("Save"));
        QVERIFY(QDir(m_core.userStylesFolder()).entryList(QDir::Files).isEmpty());
    }

    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::newRow("every name taken") << "all names";
        QTest::newRow("folder is a file") << "folder";
    }
    void failedSaveChangesNothing()
    {
        QFETCH(QString, cause);
        openPage(0);
        const QString folder = m_core.userStylesFolder();
        if (cause == "all names") {
            touch(folder + QStringLiteral("userstyle.xml"));
            // With userstyle.xml this makes 9000 files, which uses up the names that the save
            // tries.
            for (int i = 1; i <= 8999; ++i)
                touch(folder + QStringLiteral("userstyle_%1.xml").arg(i));
        } else {
            QVERIFY(QDir(folder).removeRecursively());
            // cleanPath drops the trailing separator, without which the path could not be opened
            // as a regular file.
            touch(QDir::cleanPath(folder)); // a regular file where the folder should be
        }
        editColour(QStringLiteral("COLOR_BTN"), QStringLiteral("#101010"));

        // Capturing starts after the edit, so the count of one belongs to the save alone. The name
        // dialog is still answered with Ok, and the failure comes after it.
        LogCapture log;
        saveAs(QStringLiteral("Mine"));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("StyleSettingsWidget::saveStyle(): Error saving file")), 1);
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "Custom"}));
        QCOMPARE(selector()->currentIndex(), 2);
        QVERIFY(m_page->styles[2].isCustom());
        QCOMPARE(button()->text(), QStringLiteral("Save"));
        if (cause == "all names")
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 9000);
    }

    void deletingAUserSchemeRemovesItsFileAtOnce()
    {
        // Index 3 is B, stored in userstyle_1.xml; A in userstyle.xml must be left alone.
        openPage(3, {QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(button()->text(), QStringLiteral("Delete"));
        button()->click();
        QVERIFY(!QFileInfo::exists(userFile(QStringLiteral("userstyle_1.xml"))));
        QVERIFY(QFileInfo::exists(userFile(QStringLiteral("userstyle.xml"))));
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "A"}));
        QCOMPARE(m_page->styles.size(), 3);
        // After a delete the selection falls back to the first built-in, whose button is disabled.
        QCOMPARE(selector()->currentIndex(), 0);
        QVERIFY(!button()->isEnabled());
        // The program's list and scheme follow only when the window applies.
        QCOMPARE(VNAStyleManager::instance()->getCurrentStyleNum(), 3);
    }

    void deleteFailures()
    {
        openPage(2, {QStringLiteral("A")});
        LogCapture log;
        // Index 1 is a built-in. The call is refused with false and a critical message that
        // carries the index.
        QVERIFY(!m_page->deleteStyle(1));
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("StyleSettingsWidget::deleteStyle: index to small! (1)")), 1);

        // A directory where the scheme's file was cannot be removed as a file.
        const QString file = userFile(QStringLiteral("userstyle.xml"));
        QVERIFY(QFile::remove(file));
        // The inner folder keeps the directory non-empty, so that removing it as an empty
        // directory would fail too.
        QVERIFY(QDir().mkpath(file + QStringLiteral("/inside")));
        button()->click();
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("StyleSettingsWidget::deleteStyle: Error deleting style")), 1);
        // A failed delete leaves both the entry and the selection as they were.
        QCOMPARE(entries(), (QStringList{"Standard", "Inverted", "A"}));
        QCOMPARE(selector()->currentIndex(), 2);
    }

    void customSchemeFile()
    {
        openPage(0);
        m_page->saveCustomStyle(); // no Custom: nothing written
        QVERIFY(!QFileInfo::exists(m_core.customStylePath()));

        editColour(QStringLiteral("COLOR_TEXT"), QStringLiteral("#abcdef"));
        m_page->saveCustomStyle();
        checkWithXmllint(m_core.customStylePath());
        QVERIFY(VNAStyleManager::instance()->loadCustomStyle());
        // Loading adds the scheme to the manager's own list, where Custom comes last.
        const VNAStyle loaded = VNAStyleManager::instance()->getStyles().last();
        QVERIFY(loaded.isCustom());
        QCOMPARE(code(loaded, "TEXT", "COLOR_TEXT"), QStringLiteral("#abcdef"));

        QVERIFY(m_page->deleteCustomStyleFile());
        // A directory at the file's path makes the next write fail. The file has to be deleted
        // first, or the directory could not be created.
        QVERIFY(QDir().mkpath(m_core.customStylePath()));
        LogCapture log;
        m_page->saveCustomStyle();
        QCOMPARE(log.count(QtCriticalMsg, QStringLiteral("StyleSettingsWidget::saveCustomStyle(): Error saving custom style by path: ")
                                              + m_core.customStylePath()),
                 1);
    }

    void updateMainStyleMakesTheSelectionCurrent()
    {
        openPage(0);
        editColour(QStringLiteral("COLOR_TEXT"), QStringLiteral("#abcdef"));
        m_page->updateMainStyle();
        VNAStyleManager* manager = VNAStyleManager::instance();
        // Standard, Inverted and the new Custom: the page's whole list is handed over, and its
        // selected index 2 becomes the current number.
        QCOMPARE(manager->getStyles().size(), 3);
        QVERIFY(manager->isCustomStyleLoaded());
        QCOMPARE(manager->getCurrentStyleNum(), 2);
        QCOMPARE(code(manager->getCurrentStyle(), "TEXT", "COLOR_TEXT"), QStringLiteral("#abcdef"));

        selector()->setCurrentIndex(1);
        // Changing the selection is not enough by itself; the manager follows with this second
        // call.
        m_page->updateMainStyle();
        QCOMPARE(manager->getCurrentStyleNum(), 1);
    }
};

// Supplies main() with a QApplication. The moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(tst_StyleSettingsWidget)
#include "tst_StyleSettingsWidget.moc"
