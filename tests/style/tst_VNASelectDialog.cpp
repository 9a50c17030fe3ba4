/*
 * Checks a dialog that offers one list of choices, with or without a hint for each row. Each test
 * calls InitInterface, then setContent, and after that clicks rows or closes the dialog through
 * execWith. The selected row, its text, the hint label and the emitted signals are compared along
 * the way. Signal spies are attached before setContent, because filling the list already selects
 * the first row and may emit.
 */
#include "DialogTestTools.h"
#include "Localizator.h"
#include "TemporaryHome.h"
#include "VNASelectDialog.h"
#include "VNAStyleManager.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The hint label: the word-wrapped label of the dialog.
QLabel* hintLabelOf(QWidget& dialog)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->wordWrap())
            return label;
    }
    // Null means that no label wraps; the tests use the result without a check, so the dialog must
    // own a wrapping label even when it has no hints.
    return nullptr;
}

void clickRow(QListWidget* list, int row)
{
    // Item views take mouse input on their viewport, and the rectangle of the row is given in its
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

} // namespace

class tst_VNASelectDialog : public QObject
{
    Q_OBJECT

private:
    TemporaryHome m_home; // set before the style manager first reads the documents folder
    const QStringList m_items{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        VNAStyleManager::instance();
    }

    void firstRowCountsUntilAnotherIsClicked()
    {
        VNASelectDialog dialog;
        dialog.InitInterface(nullptr);
        QCOMPARE(dialog.size(), QSize(620, 326));
        QSignalSpy hints(&dialog, &VNASelectDialog::signalSetHint);
        dialog.setContent(QStringLiteral("Choose"), m_items);

        // No click is needed for a valid choice: row 0 is selected as soon as the content is set.
        QCOMPARE(dialog.selectedRow, 0);
        QCOMPARE(dialog.getSelectedText(), QStringLiteral("First"));
        QListWidget* list = dialog.findChild<QListWidget*>();
        // Without a focus policy the list does not take the keyboard focus when a row is clicked.
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
        QVERIFY(list->item(0)->isSelected());

        // The window has to be on screen here, since isVisible is false for any child of a hidden
        // window and the next check would then prove nothing.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Without hints the filler stands where the hint would be
        QVERIFY(!hintLabelOf(dialog)->isVisible());
        clickRow(list, 2);
        QCOMPARE(dialog.selectedRow, 2);
        QCOMPARE(dialog.getSelectedText(), QStringLiteral("Third"));
        // Covers setContent and the click together: without hints, neither may emit signalSetHint.
        QCOMPARE(hints.count(), 0);

        QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QVERIFY(ok);
        // Hidden before it is run through execWith, so row 2, picked during the first showing, has
        // to survive a second opening.
        dialog.hide();
        QCOMPARE(execWith(dialog, [ok] { ok->click(); }), 1);
        QCOMPARE(dialog.selectedRow, 2);
    }

    void hintsFollowTheSelectedRow()
    {
        // The table maps keys to shown text. Items and hints are passed as keys, so "First"
        // appears as "Erste" and "hint1" as its sentence; getSelectedText returns the translated
        // form.
        const Tools::Localizator table = Tools::Localizator::fromData(
            "First = Erste\nhint1 = Hint of the first\nhint2 = Hint of the second\n", QStringLiteral("test table"));
        VNASelectDialog dialog;
        dialog.InitInterface(nullptr);
        QSignalSpy selected(&dialog, &VNASelectDialog::signalSelectedItemChanged);
        dialog.setContent(table, QStringLiteral("Choose"), {"First", "Second"}, {"hint1", "hint2"});

        QListWidget* list = dialog.findChild<QListWidget*>();
        QCOMPARE(list->item(0)->text(), QStringLiteral("Erste"));
        QCOMPARE(hintLabelOf(dialog)->text(), QStringLiteral("Hint of the first"));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(hintLabelOf(dialog)->isVisible());
        clickRow(list, 1);
        QCOMPARE(hintLabelOf(dialog)->text(), QStringLiteral("Hint of the second"));
        // Going back to row 0 shows that the hint follows the selection in both directions and is
        // not just set once.
        clickRow(list, 0);
        QCOMPARE(hintLabelOf(dialog)->text(), QStringLiteral("Hint of the first"));
        QCOMPARE(dialog.getSelectedText(), QStringLiteral("Erste"));
        QCOMPARE(selected.count(), 3); // the first hint, then two clicks
    }

    void closeButtonGivesZero()
    {
        VNASelectDialog dialog;
        dialog.InitInterface(nullptr);
        dialog.setContent(QStringLiteral("Choose"), m_items);
        QCOMPARE(execWith(dialog, [&] { closeButtonOf(dialog)->click(); }), 0);
    }

    void restylesWithTheFontStep()
    {
        VNASelectDialog dialog;
        dialog.InitInterface(nullptr);
        dialog.setContent(QStringLiteral("Choose"), m_items);
        QListWidget* list = dialog.findChild<QListWidget*>();
        QVERIFY(list->styleSheet().contains(QStringLiteral("font-size: 16px;")));
        // Each step adds two pixels, so step 2 takes the list from 16px to 20px.
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(2);
        QVERIFY(list->styleSheet().contains(QStringLiteral("font-size: 20px;")));
        // The style manager is a singleton, so step 0 is emitted again for whatever runs next.
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(0);
    }
};

QTEST_MAIN(tst_VNASelectDialog)
#include "tst_VNASelectDialog.moc"
