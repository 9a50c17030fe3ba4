/*
 * Clicks through the dialog as a user would and then compares what it reports: the kind of list
 * the choice came from, the row in that list and the state of the date check box. Each test makes
 * its own dialog with build(), finds the widgets by type or by kind, and hands its clicks as a
 * lambda to execWith, which returns the dialog's result code. Kind 0 marks the print modes and
 * kind 1 the Excel choice, and resultKind uses the same numbers.
 */
#include "ChoiceListWidget.h"
#include "DialogTestTools.h"
#include "LogCapture.h"
#include "TemporaryHome.h"
#include "VNAGroupsSelectDialog.h"
#include "VNAStyleManager.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The click goes to the viewport, because that is where an item view receives mouse events and
// visualItemRect gives its rectangle in viewport coordinates.
void clickRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

void clickOk(QDialog& dialog)
{
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// Searches the whole widget tree and returns null when no list has this kind; tests use that null
// to show that the Excel list is absent.
ChoiceListWidget* listOfKind(QDialog& dialog, int kind)
{
    for (ChoiceListWidget* list : dialog.findChildren<ChoiceListWidget*>()) {
        if (list->kind == kind)
            return list;
    }
    return nullptr;
}

// The hint label is recognised only by its word wrap, so another wrapping label earlier in the
// dialog's child order would be taken for it.
QLabel* hintLabelOf(QWidget& dialog)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->wordWrap())
            return label;
    }
    return nullptr;
}

} // namespace

// The print and export dialog: which row Ok takes, the Excel list beside the print modes, the
// date of issue, closing, size and style sheets.
class tst_VNAGroupsSelectDialog : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    const QStringList names{"Base report", "Certificate", "Factory certificate"};

    // The dialog as the engine builds it.
    static void build(VNAGroupsSelectDialog& dialog, bool excel, const QStringList& names, const QStringList& hints)
    {
        // The check box and the Excel switch are set before InitInterface and the rows after it;
        // keep this order when adding options.
        dialog.addDateOfIssueCheckBox();
        if (excel)
            dialog.setExcelEnabled(true);
        dialog.InitInterface(nullptr);
        dialog.setContent("Select a print mode", names, hints);
    }

private slots:
    void initTestCase()
    {
        // A failure here ends initTestCase before the style manager is created, and QtTest then
        // skips the tests.
        QVERIFY(home.isValid());
        VNAStyleManager::instance();
    }

    void withHintsTheFirstRowIsChosen()
    {
        VNAGroupsSelectDialog dialog;
        build(dialog, false, names, {"all", "short", "factory"});
        QCOMPARE(dialog.size(), QSize(620, 300));
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts.append(label->text());
        QCOMPARE(texts.count("Select a print mode"), 2); // the title bar and the list's caption
        // With hints the first row counts from the start: its hint shows before any click, and Ok
        // alone ends with row 0.
        QCOMPARE(hintLabelOf(dialog)->text(), QStringLiteral("all"));
        QVERIFY(!listOfKind(dialog, 1)); // no Excel list unless enabled
        QCOMPARE(execWith(dialog, [&] { clickOk(dialog); }), 1);
        QCOMPARE(dialog.resultKind, 0);
        QCOMPARE(dialog.resultRow, 0);
        QVERIFY(dialog.dateOfIssueChecked);
    }

    void withoutHintsOkWaitsForARow()
    {
        VNAGroupsSelectDialog dialog;
        build(dialog, false, names, {});
        // isVisibleTo tells whether the label would show once the dialog does, so the check works
        // before the dialog has been opened.
        QVERIFY(!hintLabelOf(dialog)->isVisibleTo(&dialog));
        const int result = execWith(dialog, [&] {
            clickOk(dialog);
            // A failing QVERIFY inside the lambda leaves only the lambda; the comparisons after
            // execWith still run.
            QVERIFY(dialog.isVisible()); // nothing chosen yet
            clickRow(listOfKind(dialog, 0), 2);
            auto* box = dialog.findChild<QCheckBox*>();
            QVERIFY(box->isChecked());
            // The box starts checked, so this one click clears it and dateOfIssueChecked must come
            // back false.
            box->click();
            clickOk(dialog);
        });
        QCOMPARE(result, 1);
        QCOMPARE(dialog.resultKind, 0);
        QCOMPARE(dialog.resultRow, 2);
        QVERIFY(!dialog.dateOfIssueChecked);
    }

    void excelListTakesTheChoice()
    {
        VNAGroupsSelectDialog dialog;
        build(dialog, true, names, {"all", "", "factory"});
        ChoiceListWidget* excel = listOfKind(dialog, 1);
        ChoiceListWidget* modes = listOfKind(dialog, 0);
        QVERIFY(excel && modes);
        QCOMPARE(excel->count(), 1);
        QCOMPARE(excel->item(0)->text(), QStringLiteral("Export to Excel"));
        auto* layout = qobject_cast<QVBoxLayout*>(modes->parentWidget()->layout());
        QVERIFY(layout->indexOf(excel) < layout->indexOf(modes)); // the Excel choice stands above
        // The caption is the layout item directly before the Excel list, hence index minus one.
        QLabel* caption = qobject_cast<QLabel*>(layout->itemAt(layout->indexOf(excel) - 1)->widget());
        QCOMPARE(caption->text(), QStringLiteral("Select an Excel export"));

        const int result = execWith(dialog, [&] {
            // Only one list may hold the choice. Clicking Excel row 0 clears the mode list: not
            // active, row -1, nothing selected.
            clickRow(excel, 0);
            QVERIFY(!modes->active);
            QCOMPARE(modes->activeRow, -1);
            QVERIFY(modes->selectedItems().isEmpty());
            QCOMPARE(hintLabelOf(dialog)->text(), QStringLiteral("Export Tessara report to .csv file that can be "
                                                                 "viewed using Excel or some similar software."));
            // A later mode click moves the choice back; a row without hint shows an empty one.
            clickRow(modes, 1);
            QVERIFY(!excel->active);
            QCOMPARE(hintLabelOf(dialog)->text(), QString());
            clickRow(excel, 0);
            clickOk(dialog);
        });
        QCOMPARE(result, 1);
        QCOMPARE(dialog.resultKind, 1);
        QCOMPARE(dialog.resultRow, 0);
    }

    void closeButtonGivesZero()
    {
        VNAGroupsSelectDialog dialog;
        build(dialog, true, names, {"a", "b", "c"});
        QCOMPARE(execWith(dialog, [&] { closeButtonOf(dialog)->click(); }), 0);
    }

    // Every style sheet the dialog sets is one Qt can read.
    void styleSheetsParse()
    {
        // The capture starts before the dialog is built, so warnings from its construction count
        // too.
        LogCapture log;
        VNAGroupsSelectDialog dialog;
        build(dialog, true, names, {"a", "b", "c"});
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Polishing makes Qt apply the style sheets of child widgets that showing the window may
        // not have reached.
        for (QWidget* widget : dialog.findChildren<QWidget*>())
            widget->ensurePolished();
        QCOMPARE(log.messages(QtWarningMsg).filter("Could not parse"), QStringList());
    }
};

QTEST_MAIN(tst_VNAGroupsSelectDialog)
#include "tst_VNAGroupsSelectDialog.moc"
