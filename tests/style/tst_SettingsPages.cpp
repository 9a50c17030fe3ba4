#include "AddressListWidget.h"
#include "GlobalSettingsWidget.h"
#include "ScaleAndFontSettingsWidget.h"
#include "SettingsTestCore.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"
#include "VNAWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {

QPushButton* buttonNamed(QWidget& page, const QString& text)
{
    for (QPushButton* button : page.findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

const QString kTitleSheet = QStringLiteral(
    "QLabel{ min-height: 40px; max-height: 40px; background-color: #767678; margin: 0px; padding: 0px;}");

} // namespace

// The page base and the three plain pages: "General", "Scale & Font" and "Address list".
class tst_SettingsPages : public QObject
{
    Q_OBJECT

private:
    SettingsTestCore m_core;

    Settings* settings() { return m_core.settings(); }

private slots:
    void initTestCase() { QVERIFY(m_core.isValid()); }
    void init() { QVERIFY(m_core.start()); }
    void cleanup()
    {
        // The manager is shared by every test: leave it at the first step.
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(0);
        m_core.stop();
    }

    // --- page base ---------------------------------------------------------------------

    void titledAndPlainConstructors()
    {
        VNAWidget titled(QStringLiteral("General"), m_core.core());
        auto* layout = qobject_cast<QVBoxLayout*>(titled.layout());
        QVERIFY(layout);
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(layout->count(), 1);
        auto* title = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("General"));
        QCOMPARE(title->styleSheet(), kTitleSheet);
        QCOMPARE(title->alignment(), Qt::AlignCenter);

        VNAWidget plain(m_core.core());
        QCOMPARE(plain.layout()->count(), 0);
        QVERIFY(plain.findChildren<QLabel*>().isEmpty());
    }

    void fontStepRestylesAnOpenPage()
    {
        GlobalSettingsWidget page(QStringLiteral("General"), m_core.core());
        page.show();
        QLabel* title = page.findChild<QLabel*>();
        QCOMPARE(title->styleSheet(), kTitleSheet);

        const VNAWindowPalette palette(VNAStyleManager::instance()->getCurrentStyle());
        for (int step : {2, 1, 0}) {
            emit VNAStyleManager::instance()->signalUpdateCurrentFont(step);
            const QString sheet = page.styleSheet();
            const QString subText = fontCssAtStep(QStringLiteral("FONT_SUBTEXT"), step);
            const QString text = fontCssAtStep(QStringLiteral("FONT_TEXT"), step);
            QVERIFY2(sheet.startsWith(QStringLiteral("QWidget{background-color:#373738;}") + palette.buttonSheet(subText)),
                     qPrintable(sheet));
            QCOMPARE(sheet.count(subText), 1 + 1); // the buttons and the check-box sheet
            QCOMPARE(sheet.count(text), 3);        // labels, input fields, combo boxes
            QVERIFY(sheet.endsWith(CSS_CHECK_BOX.arg(subText)));
            QCOMPARE(title->styleSheet(), kTitleSheet);
            for (QCheckBox* box : page.findChildren<QCheckBox*>())
                QCOMPARE(box->styleSheet(), CSS_CHECK_BOX.arg(text));
        }
    }

    // --- "General" ---------------------------------------------------------------------

    void addressTakesDigitsOnly()
    {
        settings()->setGpibSpectrumAnalyzerId(QString());
        GlobalSettingsWidget page(QStringLiteral("General"), m_core.core());
        QLineEdit* address = page.findChild<QLineEdit*>();

        QTest::keyClicks(address, QStringLiteral("1a-2 "));
        QCOMPARE(address->text(), QStringLiteral("12"));

        QApplication::clipboard()->setText(QStringLiteral("3x"));
        address->paste();
        QCOMPARE(address->text(), QStringLiteral("12"));
        QApplication::clipboard()->setText(QStringLiteral("34"));
        address->paste();
        QCOMPARE(address->text(), QStringLiteral("1234"));
    }

    void generalApply_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("recent");
        QTest::addColumn<bool>("waveguides");
        QTest::newRow("no edits") << false << QStringLiteral("18") << true << false;
        QTest::newRow("address emptied, both boxes toggled") << true << QString() << false << true;
    }
    void generalApply()
    {
        QFETCH(bool, edit);
        QFETCH(QString, address);
        QFETCH(bool, recent);
        QFETCH(bool, waveguides);
        settings()->setGpibSpectrumAnalyzerId(QStringLiteral("18"));
        settings()->setRecentReportsBlockEnabled(true);
        settings()->setWaveguidesSelectionState(false);

        GlobalSettingsWidget page(QStringLiteral("General"), m_core.core());
        QLineEdit* edit_ = page.findChild<QLineEdit*>();
        QCOMPARE(edit_->text(), QStringLiteral("18"));
        const QList<QCheckBox*> boxes = page.findChildren<QCheckBox*>();
        QCOMPARE(boxes.size(), 2);
        QVERIFY(boxes[0]->isChecked());
        QVERIFY(!boxes[1]->isChecked());
        if (edit) {
            edit_->selectAll();
            QTest::keyClick(edit_, Qt::Key_Delete);
            boxes[0]->click();
            boxes[1]->click();
        }
        // Nothing is stored before the window applies.
        QCOMPARE(settings()->getGpibSpectrumAnalyzerId(), QStringLiteral("18"));

        page.applyAll();
        QCOMPARE(settings()->getGpibSpectrumAnalyzerId(), address);
        QCOMPARE(settings()->isRecentReportsBlockEnabled(), recent);
        QCOMPARE(settings()->isWaveguidesSelectionEnabled(), waveguides);
    }

    // --- "Scale & Font" ----------------------------------------------------------------

    void scaleAndFont_data()
    {
        QTest::addColumn<double>("storedScale");
        QTest::addColumn<int>("storedStep");
        QTest::addColumn<QString>("shownScale");
        QTest::addColumn<QString>("shownStep");
        QTest::addColumn<int>("chooseStep"); // -1: keep
        QTest::addColumn<double>("appliedScale");
        QTest::addColumn<int>("appliedStep");
        QTest::newRow("1.0 unchanged") << 1.0 << 0 << "100%" << "Normal" << -1 << 1.0 << 0;
        QTest::newRow("1.1 matches nothing") << 1.1 << 0 << "60%" << "Normal" << -1 << 0.6 << 0;
        QTest::newRow("within 0.001 of 1.2") << 1.2004 << 1 << "120%" << "Large" << -1 << 1.2 << 1;
        QTest::newRow("2.0, Extra Large chosen") << 2.0 << 0 << "200%" << "Normal" << 2 << 2.0 << 2;
        QTest::newRow("0.6, Normal chosen") << 0.6 << 2 << "60%" << "Extra Large" << 0 << 0.6 << 0;
    }
    void scaleAndFont()
    {
        QFETCH(double, storedScale);
        QFETCH(int, storedStep);
        QFETCH(QString, shownScale);
        QFETCH(QString, shownStep);
        QFETCH(int, chooseStep);
        QFETCH(double, appliedScale);
        QFETCH(int, appliedStep);
        settings()->setStyleCurrentScale(storedScale);
        settings()->setStyleCurrentFontSize(storedStep);

        ScaleAndFontSettingsWidget page(QStringLiteral("Scale & Font"), m_core.core());
        const QList<QComboBox*> combos = page.findChildren<QComboBox*>();
        QCOMPARE(combos.size(), 2);
        QComboBox* scale = combos[0];
        QComboBox* font = combos[1];
        QCOMPARE(scale->count(), 8);
        QCOMPARE(scale->itemText(7), QStringLiteral("200%"));
        QCOMPARE(scale->currentText(), shownScale);
        QCOMPARE(font->currentText(), shownStep);
        if (chooseStep >= 0)
            font->setCurrentIndex(chooseStep);

        QSignalSpy scaleSpy(settings(), &Settings::signalScaleChagned);
        QSignalSpy stepSpy(settings(), &Settings::signalCurrentFontSizeChanged);
        page.applyAll();
        QCOMPARE(stepSpy.size(), 1);
        QCOMPARE(stepSpy[0][0].toInt(), appliedStep);
        QCOMPARE(scaleSpy.size(), 1);
        QVERIFY2(qAbs(scaleSpy[0][0].toDouble() - appliedScale) < 1e-9, qPrintable(scaleSpy[0][0].toString()));
        // The store's signals reach the style manager.
        QVERIFY(qAbs(VNAStyleManager::instance()->getScale() - appliedScale) < 1e-9);
        QCOMPARE(VNAStyleManager::instance()->getCurrentFontSize(), appliedStep);
    }

    void scaleAndFontPopupsFollowTheFont()
    {
        ScaleAndFontSettingsWidget page(QStringLiteral("Scale & Font"), m_core.core());
        const QList<QComboBox*> combos = page.findChildren<QComboBox*>();
        for (int step : {0, 2}) {
            emit VNAStyleManager::instance()->signalUpdateCurrentFont(step);
            const QString text = fontCssAtStep(QStringLiteral("FONT_TEXT"), step);
            for (QComboBox* combo : combos) {
                auto* view = qobject_cast<QListView*>(combo->view());
                QVERIFY(view);
                QCOMPARE(view->styleSheet(), CSS_COMBO_BOX_LIST.arg(text));
                QCOMPARE(view->styleSheet().count(text), 2);
            }
        }
    }

    // --- "Address list" ----------------------------------------------------------------

    void emptyAddressListGetsTheDefaultAtOnce()
    {
        settings()->setAddressList({});
        QCOMPARE(settings()->getAddressList(), QStringList());

        AddressListWidget page(QStringLiteral("Address list"), m_core.core());
        QCOMPARE(page.getAllAddresses(), QStringList{"127.0.0.1:5025"});
        QCOMPARE(settings()->getAddressList(), QStringList{"127.0.0.1:5025"});
        QVERIFY(!buttonNamed(page, QStringLiteral("Delete"))->isEnabled());
    }

    void firstRowIsNeverDeleted()
    {
        const QStringList five{"10.0.0.1:5025", "10.0.0.2:5025", "10.0.0.3:5025", "10.0.0.4:5025", "10.0.0.5:5025"};
        settings()->setAddressList(five);
        AddressListWidget page(QStringLiteral("Address list"), m_core.core());
        auto* list = page.findChild<QListWidget*>();
        QPushButton* remove = buttonNamed(page, QStringLiteral("Delete"));
        QCOMPARE(list->currentRow(), 0);
        QVERIFY(!remove->isEnabled());

        list->setCurrentRow(3);
        QVERIFY(remove->isEnabled());
        remove->click();
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->currentRow(), 2);
        QCOMPARE(page.getAllAddresses(), (QStringList{five[0], five[1], five[2], five[4]}));

        list->setCurrentRow(0);
        QVERIFY(!remove->isEnabled());
        page.slotDeleteButtonClicked(); // called directly: refused
        QCOMPARE(list->count(), 4);

        list->setCurrentRow(3);
        for (int i = 0; i < 5; ++i)
            page.slotDeleteButtonClicked();
        QCOMPARE(page.getAllAddresses(), QStringList{five[0]});
        QVERIFY(!remove->isEnabled());
        // Nothing stored before the window applies.
        QCOMPARE(settings()->getAddressList(), five);
    }

    void addAddress_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("added");
        QTest::newRow("valid") << "192.168.0.10" << "5025" << true;
        QTest::newRow("highest values") << "255.255.255.255" << "65535" << true;
        QTest::newRow("missing group") << "192.168..10" << "5025" << false;
        QTest::newRow("empty port") << "192.168.0.10" << "" << false;
        QTest::newRow("empty address") << "..." << "5025" << false;
        QTest::newRow("octets above 255") << "999.999.999.999" << "5025" << false;
        QTest::newRow("one octet 256") << "10.0.256.1" << "5025" << false;
        QTest::newRow("port above 65535") << "192.168.0.10" << "999999" << false;
        QTest::newRow("port 0") << "192.168.0.10" << "0" << false;
    }
    void addAddress()
    {
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(bool, added);
        settings()->setAddressList({"127.0.0.1:5025"});
        AddressListWidget page(QStringLiteral("Address list"), m_core.core());
        const QList<QLineEdit*> edits = page.findChildren<QLineEdit*>();
        QCOMPARE(edits.size(), 2);
        QCOMPARE(edits[0]->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(edits[1]->text(), QStringLiteral("5025"));
        edits[0]->setText(ip);
        edits[1]->setText(port);
        QCOMPARE(edits[0]->text(), ip);
        QCOMPARE(edits[1]->text(), port);

        QPushButton* add = buttonNamed(page, QStringLiteral("Add"));
        add->click();
        add->click(); // the same pair again changes nothing
        const QStringList expected = added ? QStringList{"127.0.0.1:5025", ip + ":" + port}
                                           : QStringList{"127.0.0.1:5025"};
        QCOMPARE(page.getAllAddresses(), expected);
        QCOMPARE(edits[0]->text(), ip); // the fields keep their input
    }

    // Every button of a page shows the scheme's button colours, a disabled one ("Delete" while
    // the first row is current) a dimmed button rather than bare text on the page.
    void buttonsTakeTheSchemeSheet_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("Standard") << QStringLiteral(":/Styles/normal.xml");
        QTest::newRow("Inverted") << QStringLiteral(":/Styles/inverted.xml");
    }
    void buttonsTakeTheSchemeSheet()
    {
        QFETCH(QString, scheme);
        bool ok = false;
        const VNAStyle style = VNAStyleManager::instance()->loadStyleFromFile(scheme, ok);
        QVERIFY(ok);
        settings()->setAddressList({"127.0.0.1:5025", "10.0.0.2:5025"});
        AddressListWidget page(QStringLiteral("Address list"), m_core.core());
        page.resize(800, 400);
        page.show();
        emit VNAStyleManager::instance()->signalUpdateStyle(style);
        const VNAWindowPalette palette(style);
        QPushButton* add = buttonNamed(page, QStringLiteral("Add"));
        QPushButton* remove = buttonNamed(page, QStringLiteral("Delete"));
        QVERIFY(add && remove);
        QVERIFY(!remove->isEnabled());
        const auto background = [](QPushButton* button) {
            return button->grab().toImage().pixelColor(2, button->height() / 2).name();
        };
        QCOMPARE(background(add), palette.button.name());
        QCOMPARE(background(remove), palette.buttonDisabled.name());
        page.findChild<QListWidget*>()->setCurrentRow(1);
        QVERIFY(remove->isEnabled());
        QCOMPARE(background(remove), palette.button.name());

        // The rows read on the list (they were black on its dark grey).
        QListWidget* list = page.findChild<QListWidget*>();
        QVERIFY(VNAWindowPalette::contrast(list->palette().color(QPalette::Text), list->palette().color(QPalette::Base))
                >= VNAWindowPalette::kMinimumContrast);
    }

    // The address field once showed its default as "127.0  .0  .1" (the blanks of an input mask).
    void addressFieldReadsAsAnAddress()
    {
        AddressListWidget page(QStringLiteral("Address list"), m_core.core());
        QLineEdit* ip = page.findChildren<QLineEdit*>().value(0);
        QVERIFY(ip);
        QCOMPARE(ip->displayText(), QStringLiteral("127.0.0.1"));
        ip->clear();
        QTest::keyClicks(ip, QStringLiteral("10.a0.0 .25:."));
        QCOMPARE(ip->displayText(), QStringLiteral("10.0.0.25"));
        QCOMPARE(ip->text(), QStringLiteral("10.0.0.25"));
    }

    void applyStoresTheDisplayedOrder()
    {
        settings()->setAddressList({"127.0.0.1:5025", "10.0.0.2:5025"});
        AddressListWidget page(QStringLiteral("Address list"), m_core.core());
        const QList<QLineEdit*> edits = page.findChildren<QLineEdit*>();
        edits[0]->setText(QStringLiteral("10.0.0.3"));
        edits[1]->setText(QStringLiteral("5026"));
        buttonNamed(page, QStringLiteral("Add"))->click();
        page.findChild<QListWidget*>()->setCurrentRow(1);
        page.slotDeleteButtonClicked();

        page.applyAll();
        const QStringList expected{"127.0.0.1:5025", "10.0.0.3:5026"};
        QCOMPARE(page.getAllAddresses(), expected);
        QCOMPARE(settings()->getAddressList(), expected);
    }
};

QTEST_MAIN(tst_SettingsPages)
#include "tst_SettingsPages.moc"
