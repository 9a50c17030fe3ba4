/*
 * Drives the instruction dialog with scripted clicks and checks what follows: the calls the engine
 * recorded, the URLs handed to the desktop, log lines and message boxes. Most of it goes through
 * Bench, which starts a core with two devices, presses the start screen's button and runs a script
 * inside the open dialog. The scripts copy what they see into local variables, because the
 * comparisons are made after run has returned. The style sheet test builds the dialog directly,
 * without a core.
 */
#include "ChoiceListWidget.h"
#include "DialogTestTools.h"
#include "LogCapture.h"
#include "StartScreenBench.h"
#include "VNAInstruction.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QtTest>

namespace {

// Receives the URLs the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Only the file scheme is redirected. Qt calls the slot by its name, so renaming open means
    // changing this string too.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // The registration is process-wide, so it ends with the catcher and later tests get the
    // default handling back.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Kind 0 is the device list and kind 1 the manual list. Callers use the result unchecked, so both
// lists must exist in the dialog.
ChoiceListWidget* listOfKind(QDialog& dialog, int kind)
{
    for (ChoiceListWidget* list : dialog.findChildren<ChoiceListWidget*>()) {
        if (list->kind == kind)
            return list;
    }
    return nullptr;
}

void clickRow(QListWidget* list, int row)
{
    // An item view takes mouse events on its viewport, and visualItemRect is in viewport
    // coordinates, so the click has to go there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
}

void clickOk(QDialog& dialog)
{
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

} // namespace

// The start screen's instruction dialog: manuals beside the supported models, and what Ok
// does with the choice.
class tst_VNAInstruction : public QObject
{
    Q_OBJECT

    struct Bench
    {
        Bench()
        {
            // The devices are written before the core starts. The tests expect these two and no
            // others, but look up their row order instead of assuming it.
            bench.writeDevice(QStringLiteral("ZN1103"));
            bench.writeDevice(QStringLiteral("TA200"));
            core = bench.start();
            screen = std::make_unique<FirstScreen>(core);
            // The print preview itself is the engine's; here it reports success at once.
            bench.engine()->setScriptedResult("GetInstructionsForAllTemplates", true);
        }
        // Opens the dialog from the start screen's button and runs `steps` in it.
        void run(const std::function<void(VNAInstruction&)>& steps)
        {
            // Queued before the click, because the dialog runs inside the click. For the same
            // reason steps can be captured by reference.
            dialogs.queue([this, &steps](QDialog& dialog) {
                requestedSize = dialog.size();
                auto& instruction = static_cast<VNAInstruction&>(dialog);
                return execWith(dialog, [&] { steps(instruction); });
            });
            toolButton(*screen, "instructionButton")->click();
        }
        QSize requestedSize; // as the dialog set it, before it runs
        // Keeps the recorded calls that contain ", 4)", such as "LoadConfig(TA200, 4)"; other
        // engine calls are ignored.
        QStringList printed() const { return bench.engine()->recordedCalls().filter(", 4)"); }

        // The order of these members matters: they are destroyed in reverse, so the screen goes
        // before the bench that started its core.
        CoreTestBench bench;
        ScriptedDialogs dialogs;
        TessaraCore* core = nullptr;
        std::unique_ptr<FirstScreen> screen;
    };

private slots:
    void builtFromTheCore()
    {
        Bench bench;
        QStringList devices;
        QStringList manuals;
        QStringList urls;
        bench.run([&](VNAInstruction& dialog) {
            for (int i = 0; i < listOfKind(dialog, 0)->count(); ++i)
                devices.append(listOfKind(dialog, 0)->item(i)->text());
            for (int i = 0; i < listOfKind(dialog, 1)->count(); ++i) {
                manuals.append(listOfKind(dialog, 1)->item(i)->text());
                // Each manual's row carries its target URL as text under Qt::UserRole.
                urls.append(listOfKind(dialog, 1)->item(i)->data(Qt::UserRole).toString());
            }
            // Leaves without Ok, so the last check can demand that nothing was printed.
            closeButtonOf(dialog)->click();
        });
        QCOMPARE(bench.dialogs.dialogs.size(), 1);
        QCOMPARE(bench.dialogs.dialogs.at(0).kind, QStringLiteral("VNAInstruction"));
        QVERIFY(bench.dialogs.dialogs.at(0).says("Instruction"));
        QCOMPARE(bench.requestedSize, QSize(620, 326));
        QCOMPARE(devices, bench.core->getListDevices(true, true, true, true));
        QCOMPARE(devices.size(), 2);
        QCOMPARE(manuals, QStringList({"Tessara User Manual", "Tessara Waveguide Verification Method Manual"}));
        const QString folder = bench.bench.programFolder();
        QCOMPARE(urls, QStringList({QUrl::fromLocalFile(folder + "/UserManual_EN.chm").toString(),
                                    QUrl::fromLocalFile(folder + "/WGVerificationMethodManual.pdf").toString()}));
        QVERIFY(urls.at(0).startsWith("file:///") && !urls.at(0).startsWith("file:////"));
        QVERIFY(bench.printed().isEmpty());
    }

    // Clicks in either list, then Ok: the last list clicked holds the choice.
    void okActsOnTheLastChoice_data()
    {
        QTest::addColumn<QStringList>("clicks"); // "device n", "manual n", "ok"
        QTest::addColumn<int>("printedRow");     // -1: nothing printed
        QTest::addColumn<int>("openedManual");   // -1: nothing opened
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("missingManual"); // the one manual file not in the program folder
        QTest::addColumn<bool>("missingNamed");     // a message and the log name it

        QTest::newRow("manual, then device") << QStringList{"manual 0", "device 1", "ok"} << 1 << -1 << true << "" << false;
        QTest::newRow("device, then manual") << QStringList{"device 1", "manual 1", "ok"} << -1 << 1 << true << "" << false;
        QTest::newRow("the same row twice") << QStringList{"device 0", "device 0", "ok"} << 0 << -1 << true << ""
                                            << false;
        // Ok without a selection must leave the dialog open and have no other effect.
        QTest::newRow("ok without a choice") << QStringList{"ok"} << -1 << -1 << false << "" << false;
        QTest::newRow("a missing manual") << QStringList{"device 1", "manual 0", "ok"} << -1 << -1 << true
                                          << "UserManual_EN.chm" << true;
        // An absent file matters only when it is the chosen one: row 1 still opens although the
        // file of row 0 is not there.
        QTest::newRow("the other manual present") << QStringList{"manual 1", "ok"} << -1 << 1 << true
                                                  << "UserManual_EN.chm" << false;
    }
    void okActsOnTheLastChoice()
    {
        QFETCH(QStringList, clicks);
        QFETCH(int, printedRow);
        QFETCH(int, openedManual);
        QFETCH(bool, closed);
        QFETCH(QString, missingManual);
        QFETCH(bool, missingNamed);

        Bench bench;
        const QString folder = bench.bench.programFolder();
        for (const QString& manual : {QStringLiteral("UserManual_EN.chm"), QStringLiteral("WGVerificationMethodManual.pdf")}) {
            QFile file(folder + "/" + manual);
            // For the missing manual the left side is already true, so open is not called and no
            // file appears. For the others, opening for writing creates an empty file, and its
            // existence is all the test needs.
            QVERIFY(manual == missingManual || file.open(QIODevice::WriteOnly));
        }
        // Has to be in place before the dialog runs, or a chosen manual would go to the desktop's
        // own viewer.
        UrlCatcher urls;
        LogCapture log;
        bool stillOpen = false;
        bool manualSelected = false;
        QString expectedUrl;
        bench.run([&](VNAInstruction& dialog) {
            ChoiceListWidget* devices = listOfKind(dialog, 0);
            ChoiceListWidget* manuals = listOfKind(dialog, 1);
            if (openedManual >= 0)
                expectedUrl = manuals->item(openedManual)->data(Qt::UserRole).toString();
            for (const QString& click : clicks) {
                // "device 1" splits into the list and the row; "ok" has one part only, so the row
                // is read in the other branch alone.
                const QStringList parts = click.split(' ');
                if (parts.at(0) == "ok") {
                    // Read just before Ok. After "manual 0", "device 1" it must be false, since
                    // choosing a device has to clear the manual selection.
                    manualSelected = !manuals->selectedItems().isEmpty();
                    clickOk(dialog);
                } else {
                    clickRow(parts.at(0) == "device" ? devices : manuals, parts.at(1).toInt());
                }
            }
            // Visibility is read inside the script, because after run the dialog is gone in either
            // case.
            stillOpen = dialog.isVisible();
        });
        QCOMPARE(stillOpen, !closed);
        const QStringList rows = bench.core->getListDevices(true, true, true, true);
        // The expected name comes from the row's text: with printedRow 1 and TA200 in that row,
        // the one call must be "LoadConfig(TA200, 4)".
        QCOMPARE(bench.printed(), printedRow < 0 ? QStringList()
                                                 : QStringList{QStringLiteral("LoadConfig(%1, 4)").arg(
                                                       rows.at(printedRow).contains("TA200") ? "TA200" : "ZN1103")});
        QCOMPARE(log.messages(QtDebugMsg).filter("VNAInstruction::printInstruction()"),
                 printedRow < 0 ? QStringList()
                                : QStringList{QStringLiteral("VNAInstruction::printInstruction(): win result: %1").arg(printedRow)});
        QCOMPARE(urls.opened, openedManual < 0 ? QList<QUrl>() : QList<QUrl>{QUrl(expectedUrl)});
        if (printedRow >= 0)
            QVERIFY(!manualSelected);

        // A missing manual is named with its folder, once, in a message and in the log.
        const QStringList missingLog = log.messages(QtWarningMsg).filter("VNAInstruction: the manual");
        // The instruction dialog itself counts as one, so a message box makes two and stands at
        // index 1.
        QCOMPARE(bench.dialogs.dialogs.size(), missingNamed ? 2 : 1);
        if (!missingNamed) {
            QCOMPARE(missingLog, QStringList());
        } else {
            const ScriptedDialogs::Shown& message = bench.dialogs.dialogs.at(1);
            QCOMPARE(message.kind, QStringLiteral("VNAMessageBox"));
            QVERIFY(message.says("Information"));
            QVERIFY(message.says(QStringLiteral("the file %1 is not in the folder %2.").arg(missingManual, folder)));
            QCOMPARE(missingLog, QStringList{QStringLiteral("VNAInstruction: the manual %1/%2 is missing").arg(folder, missingManual)});
        }
    }

    // Every style sheet the dialog sets is one Qt can read.
    void styleSheetsParse()
    {
        LogCapture log;
        // With a null core the device list stays empty while the two manuals are still listed, as
        // the last checks confirm.
        VNAInstruction dialog(nullptr, nullptr);
        dialog.InitInterface(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Polishing makes Qt apply the style sheets to every child, including those not yet shown,
        // so a parse warning reaches the log before it is checked.
        for (QWidget* widget : dialog.findChildren<QWidget*>())
            widget->ensurePolished();
        QCOMPARE(log.messages(QtWarningMsg).filter("Could not parse"), QStringList());
        QCOMPARE(listOfKind(dialog, 1)->count(), 2);
        QCOMPARE(listOfKind(dialog, 0)->count(), 0);
    }
};

QTEST_MAIN(tst_VNAInstruction)
#include "tst_VNAInstruction.moc"
