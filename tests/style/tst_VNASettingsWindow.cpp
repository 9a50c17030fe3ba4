/*
 * Opens the settings window over a start screen and checks which pages it offers, what its buttons
 * store and how it follows the font step. Each test starts m_core with a configuration, builds the
 * window on that core, changes widgets found by page type, and then reads the results from the
 * settings, the style manager and the files on disk. cleanup() runs after each test and each data
 * row, sets the font step to 0 and stops the core, so the next start begins anew. The window must
 * therefore be gone by then, which its place on the stack ensures.
 */
#include "AddressListWidget.h"
#include "DialogTestTools.h"
#include "GlobalSettingsWidget.h"
#include "LocationSettingsWidget.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "ScaleAndFontSettingsWidget.h"
#include "SettingsTestCore.h"
#include "StyleSettingsWidget.h"
#include "VNASettingsWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

namespace {

// The window can hold more than one button box, so they are asked in turn and the first that has
// this button wins; null means none of them has it.
QPushButton* standardButton(QWidget& window, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>())
        if (QPushButton* button = box->button(which))
            return button;
    return nullptr;
}

// Only direct children are searched, so a list inside one of the pages cannot be mistaken for the
// navigation.
QListWidget* navigation(QWidget& window)
{
    return window.findChild<QListWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Limited to direct children for the same reason as the navigation: a nested stack in a page must
// not match.
QStackedWidget* pages(QWidget& window)
{
    return window.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

class tst_VNASettingsWindow : public QObject
{
    Q_OBJECT

private:
    SettingsTestCore m_core;
    QWidget m_opener; // the start screen the window is opened from

    // Asks m_core on every call instead of keeping a pointer, because the core is stopped and
    // started again between tests.
    Settings* settings() { return m_core.settings(); }

    // Gives the location-related settings recognisable values. A configuration without the
    // Location page must leave them as they are, while one with that page replaces the name when
    // the site changes.
    void storeSignatories()
    {
        settings()->setCalibrationLocation(Settings::FirstSite);
        settings()->setFactoryLocation(Settings::FirstSite);
        settings()->setCalibratedByName(QStringLiteral("Stored"));
        settings()->setLocationStampPath(QStringLiteral("/stored/stamp.svg"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_core.isValid());
        // The opener gets a fixed place and size and is shown, so the window has a definite frame
        // to be centred on.
        m_opener.setGeometry(120, 80, 1000, 700);
        m_opener.show();
    }
    void cleanup()
    {
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(0);
        m_core.stop();
    }

    void pagesByConfiguration_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("periodic") << "periodic" << QStringList{"General", "Scale & Font", "Color scheme", "Address list"};
        QTest::newRow("factory_brim") << "factory_brim"
                                      << QStringList{"General", "Scale & Font", "Color scheme", "Address list"};
        // Of these three configurations only this one has a Location page, and it stands second,
        // which moves the later pages down by one.
        QTest::newRow("factory_halvern") << "factory_halvern"
                                         << QStringList{"General", "Location", "Scale & Font", "Color scheme", "Address list"};
    }
    void pagesByConfiguration()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, entries);
        // The core has to be running before the window is built, since the window receives it in
        // its constructor.
        QVERIFY(m_core.start(config));
        VNASettingsWindow window(&m_opener, m_core.core());
        QCOMPARE(window.size(), QSize(800, 600));
        QCOMPARE(window.frameGeometry().center(), m_opener.frameGeometry().center());
        QStringList labels;
        for (QLabel* label : window.findChildren<QLabel*>())
            labels << label->text();
        QVERIFY(labels.contains(QStringLiteral("Settings")));
        QVERIFY(labels.contains(QStringLiteral("Navigation")));

        QListWidget* list = navigation(window);
        QStackedWidget* stack = pages(window);
        QCOMPARE(list->count(), entries.size());
        QCOMPARE(stack->count(), entries.size());
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(stack->currentIndex(), 0);
        // Runs from the last row to the first because the window opens on row 0. With five entries
        // the rows go 4, 3, 2, 1, 0, so each call is a true change; counting upwards, the first
        // call would change nothing.
        for (int row = entries.size() - 1; row >= 0; --row) {
            QCOMPARE(list->item(row)->text(), entries[row]);
            list->setCurrentRow(row);
            // Each page carries its navigation text as heading.
            QCOMPARE(stack->currentWidget()->findChild<QLabel*>()->text(), entries[row]);
        }
        QCOMPARE(bool(window.findChild<LocationSettingsWidget*>()), entries.contains("Location"));
    }

    void applyStoresEveryPageAndStaysOpen_data()
    {
        QTest::addColumn<QString>("config");
        QTest::newRow("periodic") << "periodic";
        QTest::newRow("factory_halvern") << "factory_halvern";
    }
    void applyStoresEveryPageAndStaysOpen()
    {
        QFETCH(QString, config);
        QVERIFY(m_core.start(config));
        storeSignatories();
        // The starting values differ from those entered below, so a page that Apply skipped would
        // be noticed.
        settings()->setGpibSpectrumAnalyzerId(QStringLiteral("18"));
        settings()->setAddressList({"127.0.0.1:5025"});

        VNASettingsWindow window(&m_opener, m_core.core());
        window.findChild<GlobalSettingsWidget*>()->findChild<QLineEdit*>()->setText(QStringLiteral("7"));
        // The Location page exists in only one of the two configurations; without it this step is
        // left out.
        if (auto* location = window.findChild<LocationSettingsWidget*>())
            location->findChild<QComboBox*>()->setCurrentIndex(1);
        // Index 1 is the second combo box of the page, and choosing its entry 1 must make the
        // current font size 1.
        window.findChild<ScaleAndFontSettingsWidget*>()->findChildren<QComboBox*>()[1]->setCurrentIndex(1);
        window.findChild<StyleSettingsWidget*>()->findChild<QComboBox*>()->setCurrentIndex(1);
        auto* addresses = window.findChild<AddressListWidget*>();
        const QList<QLineEdit*> fields = addresses->findChildren<QLineEdit*>();
        fields[0]->setText(QStringLiteral("10.1.1.1"));
        addresses->slotAddButtonClicked();

        bool stayedOpen = false;
        const int result = execWith(window, [&] {
            standardButton(window, QDialogButtonBox::Apply)->click();
            // Has to be noted during the run, because the window is closed by the time execWith
            // returns.
            stayedOpen = window.isVisible();
            closeButtonOf(window)->click();
        });
        QVERIFY(stayedOpen);
        // The close button rejects the window even after Apply; the result code says nothing about
        // whether values were stored.
        QCOMPARE(result, int(QDialog::Rejected));

        // Applied values stay stored although the window was then closed.
        QCOMPARE(settings()->getGpibSpectrumAnalyzerId(), QStringLiteral("7"));
        QCOMPARE(settings()->getAddressList(), (QStringList{"127.0.0.1:5025", "10.1.1.1:5025"}));
        QCOMPARE(VNAStyleManager::instance()->getCurrentFontSize(), 1);
        QCOMPARE(VNAStyleManager::instance()->getCurrentStyleNum(), 1);
        if (config == "factory_halvern") {
            QCOMPARE(settings()->getCalibrationLocation(), Settings::SecondSite);
            QCOMPARE(settings()->getFactoryLocation(), Settings::SecondSite);
            // Changing the site must replace the stored name; the test asks only that it differs,
            // not what it becomes.
            QVERIFY(settings()->getCalibratedByName() != QStringLiteral("Stored"));
        } else {
            QCOMPARE(settings()->getCalibrationLocation(), Settings::FirstSite);
            QCOMPARE(settings()->getCalibratedByName(), QStringLiteral("Stored"));
            QCOMPARE(settings()->getLocationStampPath(), QStringLiteral("/stored/stamp.svg"));
        }

        // Outside check: Python's configparser reads the values back from the store's file.
        const QString script = QStringLiteral(
            "import configparser, sys\n"
            "c = configparser.ConfigParser(interpolation=None)\n"
            "c.optionxform = str\n"
            "c.read(sys.argv[1], encoding='utf-8')\n"
            "s = c[sys.argv[2]]\n"
            "print(s['gpib\\\\spectrumAnalyzer'], s['style\\\\colorScheme'], s['style\\\\fontSize'], s['style\\\\scale'], sep='|')\n"
            "print(s['analyzer\\\\addresses'])\n");
        QProcess python;
        // The arguments after the script arrive as sys.argv[1], the settings file, and
        // sys.argv[2], the configuration name, which is also the section name in that file.
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, settings()->getSettingsFilePath(), config});
        // Without Python only this outside check is dropped; the comparisons above have already
        // run.
        if (!python.waitForStarted())
            SKIP_WITHOUT_OUTSIDE_TOOL("/usr/bin/python3 is not available");
        QVERIFY(python.waitForFinished());
        // A missing section or key raises an exception in the script, which ends it with a
        // non-zero code; its error text becomes the failure message.
        QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
        const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split('\n');
        // In the order printed by the script: 7 from the line edit, then colour scheme 1, font
        // size 1 and scale 1.
        QCOMPARE(lines[0], QStringLiteral("7|1|1|1"));
        QCOMPARE(lines[1], QStringLiteral("127.0.0.1:5025, 10.1.1.1:5025"));
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        // "stored" covers the settings and the program's scheme, "customWritten" only whether the
        // custom style file exists; the two can differ.
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("customWritten");
        QTest::newRow("OK") << "ok" << int(QDialog::Accepted) << true << true;
        // Cancel writes the custom style file but takes over neither the settings nor the scheme,
        // while the close button and Escape do not write the file either.
        QTest::newRow("Cancel") << "cancel" << int(QDialog::Rejected) << false << true;
        QTest::newRow("close button") << "close" << int(QDialog::Rejected) << false << false;
        QTest::newRow("Escape") << "escape" << int(QDialog::Rejected) << false << false;
    }
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(bool, stored);
        QFETCH(bool, customWritten);
        QVERIFY(m_core.start());
        settings()->setGpibSpectrumAnalyzerId(QStringLiteral("18"));
        VNAStyleManager* manager = VNAStyleManager::instance();
        // The checks at the end compare with this start: scheme 0 has to be current before the
        // window opens.
        QCOMPARE(manager->getCurrentStyleNum(), 0);

        VNASettingsWindow window(&m_opener, m_core.core());
        window.findChild<GlobalSettingsWidget*>()->findChild<QLineEdit*>()->setText(QStringLiteral("5"));
        QVERIFY(confirmColour(window, QStringLiteral("COLOR_TEXT"), QStringLiteral("#abcdef"))); // makes "Custom" the choice

        // The branches cover the four names in the table, with Escape as the last one; a new row
        // with another name would silently press Escape.
        QCOMPARE(execWith(window, [&] {
                     if (how == "ok")
                         standardButton(window, QDialogButtonBox::Ok)->click();
                     else if (how == "cancel")
                         standardButton(window, QDialogButtonBox::Cancel)->click();
                     else if (how == "close")
                         closeButtonOf(window)->click();
                     else
                         QTest::keyClick(&window, Qt::Key_Escape);
                 }),
                 result);

        QCOMPARE(settings()->getGpibSpectrumAnalyzerId(), stored ? QStringLiteral("5") : QStringLiteral("18"));
        QCOMPARE(QFileInfo::exists(m_core.customStylePath()), customWritten);
        // The program's scheme: the new Custom after OK, untouched otherwise.
        QCOMPARE(manager->getStyles().size(), stored ? 3 : 2);
        // Two schemes exist at first, with indices 0 and 1. After OK the new one is added as index
        // 2 and becomes current; otherwise index 0 stays.
        QCOMPARE(manager->getCurrentStyleNum(), stored ? 2 : 0);
        // The comparison is itself compared with "stored", so the new colour must be there after
        // OK and must be absent in the other three cases.
        QCOMPARE(manager->getCurrentStyle().getItem("TEXT").colors.value("COLOR_TEXT").getCode() == "#abcdef", stored);
    }

    // A font-size step restyles every page of an open window at once, and the window's pages
    // and lists parse with Qt's style-sheet parser.
    void followsTheFontSizeStep()
    {
        // This configuration is used because it has the most pages, five, so the Location page is
        // restyled as well.
        QVERIFY(m_core.start(QStringLiteral("factory_halvern")));
        VNASettingsWindow window(&m_opener, m_core.core());
        LogCapture log;
        window.show();
        // Goes up two steps and then back, so both a larger and a returning font have to reach the
        // open window.
        for (int step : {2, 0}) {
            emit VNAStyleManager::instance()->signalUpdateCurrentFont(step);
            const QString text = fontCssAtStep(QStringLiteral("FONT_TEXT"), step);
            QVERIFY(navigation(window)->styleSheet().contains(text));
            const QList<VNAWidget*> widgets = window.findChildren<VNAWidget*>();
            // The fixed count keeps the loop below complete: a page that stopped being a VNAWidget
            // would fail here instead of being passed over.
            QCOMPARE(widgets.size(), 6); // five pages and the colour editor
            for (VNAWidget* page : widgets)
                QVERIFY2(page->styleSheet().contains(QStringLiteral("QLabel{   ") + text), page->metaObject()->className());
            for (int row = 0; row < navigation(window)->count(); ++row) {
                // Pages behind the current one are hidden, so each is brought to the front and the
                // events are processed to let Qt apply its style sheets before the log is read.
                navigation(window)->setCurrentRow(row);
                QCoreApplication::processEvents();
            }
        }
        // Only parse complaints count as failures; other warnings from showing the window are let
        // through.
        for (const QString& warning : log.messages(QtWarningMsg))
            QVERIFY2(!warning.contains(QStringLiteral("Could not parse")), qPrintable(warning));
    }
};

QTEST_MAIN(tst_VNASettingsWindow)
#include "tst_VNASettingsWindow.moc"
