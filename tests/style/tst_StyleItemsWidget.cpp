#include "ColorButton.h"
#include "DialogTestTools.h"
#include "SettingsTestCore.h"
#include "StyleBlockWidget.h"
#include "StyleItemsWidget.h"
#include "VNAColorDialog.h"
#include "VNAInputBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

QString colourSheet(const QString& code)
{
    return QStringLiteral("QPushButton{  background-color:%1;}").arg(code);
}

VNAColorDialog* openColourDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<VNAColorDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Clicks `button` and, once the colour dialog runs, does `action` with it. A dialog the action
// left open is cancelled, so that no test waits for ever.
bool clickAndPick(ColorButton* button, const std::function<void(VNAColorDialog&, QColorDialog&)>& action)
{
    bool seen = false;
    QTimer::singleShot(0, button, [&] {
        VNAColorDialog* dialog = openColourDialog();
        if (!dialog)
            return;
        seen = true;
        QColorDialog* picker = dialog->findChild<QColorDialog*>();
        action(*dialog, *picker);
        QTimer::singleShot(0, picker, [picker, dialog] {
            if (picker->isVisibleTo(dialog))
                picker->reject();
        });
    });
    button->click();
    return seen;
}

ColorButton* buttonFor(QWidget& widget, const QString& colourName)
{
    for (ColorButton* button : widget.findChildren<ColorButton*>())
        if (button->getColor().getName() == colourName)
            return button;
    return nullptr;
}

} // namespace

// The colour editor with its blocks and buttons, the colour dialog and the name dialog.
class tst_StyleItemsWidget : public QObject
{
    Q_OBJECT

private:
    SettingsTestCore m_core;
    QWidget m_caller; // the settings window the dialogs centre on

private slots:
    void initTestCase()
    {
        QVERIFY(m_core.isValid());
        QVERIFY(m_core.start());
        m_caller.setGeometry(100, 100, 800, 600);
        m_caller.show();
    }
    void cleanupTestCase() { m_core.stop(); }

    void initPaintsEveryButtonInItsSchemeColour()
    {
        const VNAStyle current = VNAStyleManager::instance()->getCurrentStyle();
        StyleItemsWidget editor(m_core.core());
        editor.init(&m_caller);

        auto* list = editor.findChild<QListWidget*>();
        auto* stack = editor.findChild<QStackedWidget*>();
        const QStringList names = current.getItemNames();
        QCOMPARE(names.size(), 15);
        QCOMPARE(list->count(), names.size());
        QCOMPARE(stack->count(), names.size());
        // Ascending item names, shown through the "local_settings" table
        const QStringList shown{"Background", "Buttons", "Drop-down lists", "Date input", "Heading 1", "Heading 2",
                                "Input fields", "Plots", "Scroll bars", "Collapsible sections", "Step selector",
                                "Tables", "Table controls", "Tables in collapsible sections", "Text"};
        for (int row = 0; row < list->count(); ++row) {
            QCOMPARE(list->item(row)->text(), shown[row]);
            list->setCurrentRow(row);
            QCOMPARE(stack->currentIndex(), row);

            const StyleItem item = current.getItem(names[row]);
            const QList<ColorButton*> buttons = stack->widget(row)->findChildren<ColorButton*>();
            QCOMPARE(buttons.size(), item.colors.size());
            for (ColorButton* button : buttons) {
                const VNAColor colour = item.colors.value(button->getColor().getName());
                QVERIFY(!colour.getCode().isEmpty());
                QCOMPARE(button->getColor().getCode(), colour.getCode());
                QCOMPARE(button->styleSheet(), colourSheet(colour.getCode()));
            }
        }
        QCOMPARE(stack->widget(1)->findChildren<QLabel*>().first()->text(), QStringLiteral("Button"));
        QCOMPARE(editor.getStyle().getItemNames(), names);
    }

    void chosenColour_data()
    {
        QTest::addColumn<QString>("chosen"); // empty: the start colour confirmed as it is
        QTest::addColumn<QString>("stored");
        QTest::newRow("start colour, upper case in the scheme") << QString() << "#005aff";
        QTest::newRow("new colour") << "#ABCDEF" << "#abcdef";
    }
    void chosenColour()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        StyleItemsWidget editor(m_core.core());
        editor.init(&m_caller);
        QCOMPARE(editor.getStyle().getItem("BUTTON").colors.value("COLOR_BTN").getCode(), QStringLiteral("#005AFF"));

        QString seenBySlot;
        connect(&editor, &StyleItemsWidget::colorChanged, this, [&] {
            seenBySlot = editor.getStyle().getItem("BUTTON").colors.value("COLOR_BTN").getCode();
        });
        QSignalSpy changed(&editor, &StyleItemsWidget::colorChanged);
        ColorButton* button = buttonFor(editor, QStringLiteral("COLOR_BTN"));
        QColor start;
        QVERIFY(clickAndPick(button, [&](VNAColorDialog&, QColorDialog& picker) {
            start = picker.currentColor();
            if (!chosen.isEmpty())
                picker.setCurrentColor(QColor(chosen));
            picker.accept();
        }));
        QCOMPARE(start, QColor("#005AFF"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(seenBySlot, stored);
        QCOMPARE(button->styleSheet(), colourSheet(stored));
        const VNAColor colour = editor.getStyle().getItem("BUTTON").colors.value("COLOR_BTN");
        QCOMPARE(colour.getName(), QStringLiteral("COLOR_BTN"));
        QCOMPARE(colour.getType(), VNAColor::Background);
    }

    void closedColourDialogChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("close button") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void closedColourDialogChangesNothing()
    {
        QFETCH(QString, how);
        StyleItemsWidget editor(m_core.core());
        editor.init(&m_caller);
        const VNAStyle before = editor.getStyle();
        QSignalSpy changed(&editor, &StyleItemsWidget::colorChanged);
        ColorButton* button = buttonFor(editor, QStringLiteral("COLOR_TEXT"));
        const QString sheet = button->styleSheet();

        bool frameClosed = false;
        QVERIFY(clickAndPick(button, [&](VNAColorDialog& dialog, QColorDialog& picker) {
            picker.setCurrentColor(QColor("#123456"));
            if (how == "cancel")
                picker.reject();
            else if (how == "close")
                closeButtonOf(dialog)->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            frameClosed = !dialog.isVisible() && !picker.isVisibleTo(&dialog);
        }));
        QVERIFY(frameClosed); // ended by the action itself, not by the test's safety net
        QCOMPARE(changed.size(), 0);
        QCOMPARE(button->styleSheet(), sheet);
        QCOMPARE(editor.getStyle().getItem("TEXT").colors.value("COLOR_TEXT").getCode(),
                 before.getItem("TEXT").colors.value("COLOR_TEXT").getCode());
    }

    // Items and colours the blocks do not show survive setStyle and later edits.
    void schemeKeepsWhatNoBlockShows()
    {
        StyleItemsWidget editor(m_core.core());
        editor.init(&m_caller);
        VNAStyle scheme = VNAStyleManager::instance()->getStyle(1);
        scheme.setItem("EXTRA", StyleItem("EXTRA", {{"COLOR_EXTRA", VNAColor("COLOR_EXTRA", "#010203", VNAColor::Fill)}}));
        StyleItem button = scheme.getItem("BUTTON");
        button.colors.insert("COLOR_BTN_GLOW", VNAColor("COLOR_BTN_GLOW", "#0A0B0C", VNAColor::Border));
        scheme.setItem("BUTTON", button);
        scheme.setName(QStringLiteral("Inverted copy"));

        editor.setStyle(scheme);
        QCOMPARE(buttonFor(editor, "COLOR_BTN")->getColor().getCode(), button.colors.value("COLOR_BTN").getCode());
        QCOMPARE(editor.getStyle().getName(), QStringLiteral("Inverted copy"));
        QCOMPARE(editor.getStyle().getItem("EXTRA").colors.value("COLOR_EXTRA").getCode(), QStringLiteral("#010203"));

        QVERIFY(clickAndPick(buttonFor(editor, "COLOR_BTN"), [](VNAColorDialog&, QColorDialog& picker) {
            picker.setCurrentColor(QColor("#fedcba"));
            picker.accept();
        }));
        const VNAStyle edited = editor.getStyle();
        QCOMPARE(edited.getItem("BUTTON").colors.value("COLOR_BTN").getCode(), QStringLiteral("#fedcba"));
        QCOMPARE(edited.getItem("BUTTON").colors.value("COLOR_BTN_GLOW").getCode(), QStringLiteral("#0A0B0C"));
        QCOMPARE(edited.getItem("EXTRA").colors.value("COLOR_EXTRA").getCode(), QStringLiteral("#010203"));
        QCOMPARE(edited.getItemNames().size(), 16);
    }

    void blockTakesOnlyTheColoursItIsGiven()
    {
        const StyleItem item("TABLE", {{"A", VNAColor("A", "#111111", VNAColor::Border)},
                                       {"B", VNAColor("B", "#222222", VNAColor::Background)},
                                       {"C", VNAColor("C", "#333333", VNAColor::Text)}});
        StyleBlockWidget block(item, nullptr, &m_caller);
        QCOMPARE(block.findChildren<ColorButton*>().size(), 3);
        // Sized by the block until the first setColor paints it
        QCOMPARE(buttonFor(block, "A")->styleSheet(), QStringLiteral("QPushButton{    min-width: 50px;    max-width: 50px;}"));

        block.updateColors({{"B", VNAColor("B", "#bbbbbb", VNAColor::Background)},
                            {"Z", VNAColor("Z", "#999999", VNAColor::Text)}});
        const QMap<QString, VNAColor> colours = block.getColors();
        QCOMPARE(colours.keys(), (QStringList{"A", "B", "C"}));
        QCOMPARE(colours["A"].getCode(), QStringLiteral("#111111"));
        QCOMPARE(colours["B"].getCode(), QStringLiteral("#bbbbbb"));
        QCOMPARE(buttonFor(block, "B")->styleSheet(), colourSheet("#bbbbbb"));
        QCOMPARE(block.getEditedItem().colors["B"].getCode(), QStringLiteral("#bbbbbb"));
        QCOMPARE(block.getEditedItem().name, QStringLiteral("TABLE"));
    }

    void buttonWithoutCallerOpensNothing()
    {
        ColorButton button(VNAColor("X", "#445566", VNAColor::Text), nullptr);
        QSignalSpy changed(&button, &ColorButton::colorChanged);
        QTest::ignoreMessage(QtCriticalMsg, "ColorButton::showColorPicker() caller is nullptr!");
        QVERIFY(!clickAndPick(&button, [](VNAColorDialog&, QColorDialog&) {}));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(button.getColor().getCode(), QStringLiteral("#445566"));
    }

    void inputBoxAsksForANonEmptyText()
    {
        VNAInputBox box(&m_caller, QStringLiteral("Enter scheme name"), QStringLiteral("Enter scheme name:"));
        QCOMPARE(box.size(), QSize(500, 100));
        QCOMPARE(box.frameGeometry().center(), m_caller.frameGeometry().center());
        QLabel* error = nullptr;
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == QLatin1String("Error, input field is empty"))
                error = label;
        QVERIFY(error);
        QLineEdit* edit = box.findChild<QLineEdit*>();
        QPushButton* ok = box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);

        bool stayedOpen = false;
        const int result = execWith(box, [&] {
            QVERIFY(error->isHidden());
            ok->click();
            stayedOpen = box.isVisible() && error->isVisible();
            QTest::keyClicks(edit, QStringLiteral("  Evening "));
            ok->click();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(result, 1);
        QCOMPARE(box.getText(), QStringLiteral("  Evening "));
    }

    void inputBoxRejects_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close button") << true;
    }
    void inputBoxRejects()
    {
        QFETCH(bool, closeButton);
        VNAInputBox box(&m_caller, QStringLiteral("Name"), QStringLiteral("Name:"));
        QCOMPARE(execWith(box, [&] {
                     QTest::keyClicks(box.findChild<QLineEdit*>(), QStringLiteral("x"));
                     if (closeButton)
                         closeButtonOf(box)->click();
                     else
                         box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
                 }),
                 0);
    }
};

QTEST_MAIN(tst_StyleItemsWidget)
#include "tst_StyleItemsWidget.moc"
