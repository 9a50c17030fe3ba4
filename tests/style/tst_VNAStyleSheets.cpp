/*
 * Checks the shared widget style sheets in two ways: character by character against expected
 * texts, and by letting Qt parse them on real widgets and dialogs. The parsing tests pass around
 * factories, so that a widget is built only once log capture is running; it is then shown and
 * polished, and the captured warnings are searched for parse errors. The dialogs are also restyled
 * through the style manager's font signal, which acts on shared state and is therefore set back
 * afterwards.
 */
#include "HelpersInterface.h"
#include "LogCapture.h"
#include "TemporaryHome.h"
#include "VNAAttenuatorSelect.h"
#include "VNAEditUserName.h"
#include "VNAFont.h"
#include "VNAMessageBox.h"
#include "VNAPasswordBox.h"
#include "VNAPortSelect.h"
#include "VNASelectDialog.h"
#include "VNAStyleManager.h"
#include "VNAStyleSheets.h"

#include "Localizator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <functional>

using WidgetFactory = std::function<QWidget*()>;
// QtTest keeps data columns as QVariant values, so a column of factories needs the type registered
// with the meta-type system.
Q_DECLARE_METATYPE(WidgetFactory)

namespace {

// The text a font with sizes 16, 18 and 20 gives at step 1; fillingPlaceholders checks that. It
// ends in a semicolon because the sheets put their next declaration straight after it.
const QString kFont = QStringLiteral("font-size: 18px;font-family: Calibri, Arial, sans-serif;");

// Shows the window and polishes every widget in it, which is when Qt parses their sheets.
void polishAll(QWidget* window)
{
    window->show();
    window->ensurePolished();
    for (QWidget* child : window->findChildren<QWidget*>())
        child->ensurePolished();
    QCoreApplication::processEvents();
}

// Picks out only the messages Qt logs for unreadable sheets, so unrelated warnings do not fail a
// test. Returning the texts instead of a count keeps the offending message available to the
// comparison.
QStringList parseWarnings(const LogCapture& log)
{
    QStringList found;
    for (const QString& message : log.messages(QtWarningMsg)) {
        if (message.contains(QStringLiteral("Could not parse")))
            found << message;
    }
    return found;
}

} // namespace

// The shared sheets are part of the look every dialog and page has; a changed character
// changes a window. The expected texts are kept here apart from the header.
class tst_VNAStyleSheets : public QObject
{
    Q_OBJECT

private:
    TemporaryHome m_home; // set before the style manager first reads the documents folder

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Creates the manager here, while the temporary home is already in place, instead of
        // leaving it to whichever dialog happens to ask first.
        VNAStyleManager::instance();
    }

    // Each row pairs a sheet with its full expected text, with %1 still unfilled. Spaces count, so
    // even a harmless change of layout in a sheet needs the same change here.
    void sheetsAreExact_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("expected");
        // This sheet has no selector, only declarations for the widget it is set on. The font text
        // is joined directly to "background", so text without a closing semicolon would spoil both
        // declarations.
        QTest::newRow("CSS_INPUT_LABEL") << CSS_INPUT_LABEL
            << QStringLiteral("%1background:#A0A0A0;color:white;border:0px solid;margin-right:20px;margin-left:0px;");
        QTest::newRow("CSS_LIST_VIEW") << CSS_LIST_VIEW
            << QStringLiteral("QListView{       %1       color: white;       border: none; background: #252527;       margin: 0px 0px 0px 0px;}QListWidget:item{color: white;}QListWidget:item::hover{background: rgb(0, 167, 255);}QListWidget {outline: none;}QListWidget:item::selected{background: rgb(0, 90, 255);}QScrollBar:vertical{ background: #252527; width: 16px; margin: 0px; padding: 0px; border: none;}QScrollBar::handle:vertical{ background: white; min-height: 20px; border-radius: 8px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }");
        QTest::newRow("CSS_LIST_WIDGET") << CSS_LIST_WIDGET
            << QStringLiteral("QListWidget{ %1 color:white; outline:none; border: 0px; }QListWidget::item:selected{ color:white; background: rgb(0, 90, 255); }QListWidget::item:hover{ color:white; background: rgb(0, 167, 255); }QScrollBar:vertical{ background: #373738; width: 16px; margin: 0px; padding: 0px; border: none;}QScrollBar::handle:vertical{ background: white; min-height: 20px; border-radius: 8px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }QScrollBar:horizontal{ border: none; background-color: #373738; background-repeat: none; height: 16px; }QScrollBar::handle:horizontal{ background: white; min-width: 20px; border-radius: 8px;}QScrollBar::add-line:horizontal{ height: 0px; }QScrollBar::sub-line:horizontal{ height: 0px; }QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{ background: none; }");
        QTest::newRow("CSS_COMBO_BOX") << CSS_COMBO_BOX
            << QStringLiteral("QComboBox{     border: none;     color: white;     outline: none;     background-color: rgb(0,90,255);     height: 35px;     width: 100px;     %1}QComboBox::drop-down{     border-width: 0px;     background-image: url(:/image/Down_white.png);}");
        // The only sheet here with two %1 markers, one for the list and one for its entries.
        QTest::newRow("CSS_COMBO_BOX_LIST") << CSS_COMBO_BOX_LIST
            << QStringLiteral("QComboBox QListView{    outline: none;    border: none;    %1    margin: 0px; }QComboBox QListView::item{    %1    color: white;    background-color: rgb(0,90,255);    height: 40px;    width: 100px;    text-align:center;    font-style:normal;}QComboBox QListView::item:selected{    background-color: rgb(0, 167, 255);}");
        // The two scroll bar sheets have no %1 and are used as they are, without arg().
        QTest::newRow("CSS_SCROLL_BAR_VERTICAL") << CSS_SCROLL_BAR_VERTICAL
            << QStringLiteral("QScrollBar:vertical{      min-width: 18px;      max-width: 18px;      background: transparent;      width: 18px;      padding: 0px 0px 0px 0px;      margin: 0px 0px 0px 0px;      border: none;}QScrollBar::handle:vertical{      background: white;      min-height: 20px;      border-radius: 8px;      padding: 0px;      margin: 0px;      padding-right: 1px;      margin-right: 1px;      min-width: 16px;      max-width: 16px;}QScrollBar::add-line:vertical{ height: 0px; }QScrollBar::sub-line:vertical{ height: 0px; }QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{ background: none; }");
        QTest::newRow("CSS_SCROLL_BAR_HORIZONTAL") << CSS_SCROLL_BAR_HORIZONTAL
            << QStringLiteral("QScrollBar:horizontal{      min-width: 18px;      max-width: 18px;      background: transparent;      width: 18px;      padding: 0px 0px 0px 0px;      margin: 0px 0px 0px 0px;      border: 1px solid #373738;}QScrollBar::handle:horizontal{      background: white;      min-height: 20px;      border-radius: 8px;      padding: 0px;      margin: 0px;      padding-right: 1px;      margin-right: 1px;      min-width: 16px;      max-width: 16px;}QScrollBar::add-line:horizontal{ height: 0px; }QScrollBar::sub-line:horizontal{ height: 0px; }QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{ background: none; }");
        QTest::newRow("CSS_CHECK_BOX") << CSS_CHECK_BOX
            << QStringLiteral("QCheckBox{ %1 color:white;}QCheckBox::indicator{ color: white;border: 2px solid rgb(0, 90, 255); }QCheckBox::indicator:checked{ background-color: rgb(0, 167, 255); }QCheckBox::indicator:unchecked{ background-color: transparent; }");
    }
    void sheetsAreExact()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, expected);
        QCOMPARE(sheet, expected);
    }

    void fillingPlaceholders()
    {
        VNAFont font({16, 18, 20}, QStringLiteral("Calibri, Arial, sans-serif"));
        // Step 1 selects the second size, 18, which makes the font's own CSS equal to kFont.
        font.setCurrentSize(1);
        QCOMPARE(font.getCss(), kFont);

        // A single arg() call replaces every occurrence of the lowest-numbered marker, so both %1
        // markers are filled at once.
        const QString list = CSS_COMBO_BOX_LIST.arg(font.getCss());
        QCOMPARE(list.count(kFont), 2);
        QVERIFY(!list.contains(QStringLiteral("%1")));
        QVERIFY(CSS_CHECK_BOX.arg(font.getCss()).startsWith(QStringLiteral("QCheckBox{ ") + kFont + QStringLiteral(" color:white;}")));
    }

    // Qt's own style-sheet parser is the judge: a sheet it cannot read is dropped whole.
    void sharedSheetsParse_data()
    {
        QTest::addColumn<WidgetFactory>("factory");
        // Sets the sheet and returns the plain widget pointer the factory type asks for. The
        // factories capture this helper by copy, because they run after this function has
        // returned.
        auto on = [](auto* widget, const QString& sheet) {
            widget->setStyleSheet(sheet);
            return static_cast<QWidget*>(widget);
        };
        QTest::newRow("input label") << WidgetFactory([=] { return on(new QLabel("x"), CSS_INPUT_LABEL.arg(kFont)); });
        QTest::newRow("list view") << WidgetFactory([=] { return on(new QListView, CSS_LIST_VIEW.arg(kFont)); });
        QTest::newRow("list widget") << WidgetFactory([=] { return on(new QListWidget, CSS_LIST_WIDGET.arg(kFont)); });
        QTest::newRow("combo box") << WidgetFactory([=] {
            auto* box = new QComboBox;
            box->addItems({"a", "b"});
            // The popup list gets its own sheet in addition to the one on the box. The view is a
            // child of the box, so polishAll reaches it as well.
            box->view()->setStyleSheet(CSS_COMBO_BOX_LIST.arg(kFont));
            return on(box, CSS_COMBO_BOX.arg(kFont));
        });
        QTest::newRow("vertical scroll bar") << WidgetFactory([=] { return on(new QScrollBar(Qt::Vertical), CSS_SCROLL_BAR_VERTICAL); });
        QTest::newRow("horizontal scroll bar") << WidgetFactory([=] { return on(new QScrollBar(Qt::Horizontal), CSS_SCROLL_BAR_HORIZONTAL); });
        QTest::newRow("check box") << WidgetFactory([=] { return on(new QCheckBox("x"), CSS_CHECK_BOX.arg(kFont)); });
    }
    void sharedSheetsParse()
    {
        QFETCH(WidgetFactory, factory);
        // Capture starts before the factory runs, so warnings logged while the widget is being
        // built count too. The widget is declared later and is therefore destroyed first.
        LogCapture log;
        std::unique_ptr<QWidget> widget(factory());
        polishAll(widget.get());
        QCOMPARE(parseWarnings(log), QStringList());
    }

    // Each factory fills its dialog before returning it, so the labels, lists and buttons that
    // carry sheets exist when the dialog is polished. The texts themselves are arbitrary.
    void dialogSheetsParse_data()
    {
        QTest::addColumn<WidgetFactory>("factory");
        QTest::newRow("message box") << WidgetFactory([] {
            auto* box = new VNAMessageBox(nullptr);
            box->setMessage("T", "X", QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            return box;
        });
        QTest::newRow("selection dialog with hints") << WidgetFactory([] {
            auto* dialog = new VNASelectDialog;
            dialog->InitInterface(nullptr);
            // One table supplies both entries and hints: a and b are the entry keys, ha and hb the
            // hint keys, passed in the same order.
            dialog->setContent(Tools::Localizator::fromData("a = A\nb = B\nha = Hint A\nhb = Hint B\n", "table"), "T",
                               {"a", "b"}, {"ha", "hb"});
            return dialog;
        });
        QTest::newRow("port dialog") << WidgetFactory([] {
            auto* dialog = new VNAPortSelect;
            dialog->setContent(nullptr, "T", "H", 2);
            return dialog;
        });
        QTest::newRow("attenuator dialog") << WidgetFactory([] {
            auto* dialog = new VNAAttenuatorSelect;
            dialog->setContent(nullptr, "T", "H", {"A"}, {"1"});
            return dialog;
        });
        QTest::newRow("user-name dialog") << WidgetFactory([] { return new VNAEditUserName(nullptr, "N", "F"); });
        QTest::newRow("password box") << WidgetFactory([] {
            auto* box = new VNAPasswordBox(nullptr);
            box->setContent("T", "", QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
            return box;
        });
        QTest::newRow("progress dialog") << WidgetFactory([] {
            // A plain Qt dialog that gets its look from the helper called next. The null button
            // text means that it has no cancel button.
            auto* dialog = new QProgressDialog("x", QString(), 0, 10);
            Helpers::ConfigProgressDialog(dialog);
            return dialog;
        });
    }
    void dialogSheetsParse()
    {
        QFETCH(WidgetFactory, factory);
        LogCapture log;
        std::unique_ptr<QWidget> dialog(factory());
        polishAll(dialog.get());
        // The signal goes through the shared manager, so its current scheme changes along with the
        // dialog. Sending step 0 afterwards keeps the next row from starting at step 1, and it
        // comes before the comparison because a failing comparison returns at once. Warnings from
        // both restylings are in the log by then.
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(1); // restyled while shown
        QCoreApplication::processEvents();
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(0);
        QCOMPARE(parseWarnings(log), QStringList());
    }
};

// Widgets need a full GUI application, so this test also needs a display or an offscreen platform
// plugin.
QTEST_MAIN(tst_VNAStyleSheets)
#include "tst_VNAStyleSheets.moc"
