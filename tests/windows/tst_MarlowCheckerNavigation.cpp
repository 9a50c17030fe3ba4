// The main window with a report open: the start button's report in the test list, moving
// between pages, page numbers from scripts, the page modes, clearing a table and the
// instruction window. The pages are real pages of a small template bundle (data/templates):
//
//   row 0  Main           page 0  main table
//   row 1  Accuracy       heading
//   row 2      Power      page 1  test, with an instruction, print layouts
//   row 3                 blank spacer
//   row 4      Noise      page 2  test, with an instruction
//   row 5      Equipment  page 3  equipment
//   row 6      Uncertainties  page 4

#include "MainWindowBench.h"

#include "FakeQueryService.h"
#include "HelpWindow.h"
#include "LogCapture.h"
#include "OutsideTool.h"
#include "VNATemplate.h"
#include "VNAMessageBox.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QRadioButton>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

namespace {

const char* const kSkeleton =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<report><main><info><num_cert/></info><device_info><device>ZN1103</device></device_info></main>"
    "<item name_template=\"Main Table\" version_template=\"1.0\" idd=\"MainTable\"/>"
    "<spacer type=\"TITLE\">Accuracy</spacer>"
    "<item name_template=\"Power\" version_template=\"1.0\" idd=\"Power\">"
    "<instruction_name>power.html</instruction_name></item>"
    "<spacer/>"
    "<item name_template=\"Noise\" version_template=\"1.0\" idd=\"Noise\">"
    "<instruction_name>noise.html</instruction_name></item>"
    "<item name_template=\"Equipment\" version_template=\"1.0\" idd=\"Equipment\"/>"
    "<item name_template=\"Uncertainties\" version_template=\"1.0\" idd=\"Uncertainties\"/>"
    "</report>\n";

// The main window after the start screen's start button, on a simulated ZN1103 whose report
// skeleton lists the pages above.
struct ReportFixture
{
    explicit ReportFixture(const std::function<void(TessaraCore*)>& beforeWindow = nullptr)
    {
        bench.writeDevice(QStringLiteral("ZN1103"));
        CoreTestBench::writeFile(bench.devicesFolder() + QStringLiteral("/01_ZN1103/periodic.orf"),
                                 QLatin1String(kSkeleton));
        // The instruction page's sheet, as the style manager writes it from its source.
        CoreTestBench::writeFile(bench.cssFolder() + QStringLiteral("/template_help.css"),
                                 QStringLiteral("h2.tess_head_point { margin-left: 13px; }\n"));
        // The pages with an instruction name an instruction text of the data folder.
        const QString instructions = bench.home() + QStringLiteral("/Corvex/data/instruction_templates/");
        QDir().mkpath(instructions);
        CoreTestBench::writeFile(instructions + QStringLiteral("power.html"), QStringLiteral("Power steps"));
        CoreTestBench::writeFile(instructions + QStringLiteral("noise.html"), QStringLiteral("Noise steps"));
        bench.addAnalyzer(QStringLiteral("ZN1103"), QStringLiteral("21000001"));
        core = bench.start();
        if (beforeWindow)
            beforeWindow(core);
        window = std::make_unique<BenchMainWindow>(core);
        bench.handOverToMainWindow();
        engine = core->getTemplateEngine();
    }

    // Searches, connects the analyzer and presses start.
    bool start()
    {
        window->connectDevices();
        FirstScreen* startScreen = window->getFirstScreen();
        startScreen->show();
        auto* startButton = childOf<QToolButton>(*startScreen, "startButton");
        if (!startButton->isEnabled())
            return false;
        startButton->click();
        return window->isVisible() && loaded();
    }

    // Every page has finished loading.
    bool loaded() const
    {
        for (VNATemplate* page : engine->getTemplates()) {
            if (!page->getWebView()->isLoaded())
                return QTest::qWaitFor([page] { return page->getWebView()->isLoaded(); }, 5000);
        }
        return true;
    }

    QVariant evaluate(int page, const QString& script) const
    {
        return engine->getTemplates().at(page)->getWebView()->page()->mainFrame()->evaluateJavaScript(script);
    }
    QString title(int page) const { return evaluate(page, QStringLiteral("document.title")).toString(); }
    QStringList calls(int page) const { return evaluate(page, QStringLiteral("calls")).toStringList(); }

    QListWidget* list() const { return childOf<QListWidget>(*window, "lwNavigate"); }
    QToolButton* button(const char* name) const { return childOf<QToolButton>(*window, name); }
    int row() const { return list()->currentRow(); }
    HelpWindow* help() const { return window->getHelpWindow(); }
    QString helpScript(const QString& script) const
    {
        return help()->view()->page()->mainFrame()->evaluateJavaScript(script).toString();
    }

    CoreTestBench bench;
    ScriptedDialogs dialogs;
    ModalGuard guard;
    TessaraCore* core = nullptr;
    VNATemplateEngine* engine = nullptr;
    std::unique_ptr<BenchMainWindow> window;
};

// Enabled state of previous, next, report, clear and instruction, as "pnrci" with "-" for off.
QString buttonStates(const ReportFixture& fixture)
{
    QString states;
    const char* names[] = {"previousButton", "nextButton", "reportButton", "clearButton", "instructionButton"};
    const char letters[] = "pnrci";
    for (int i = 0; i < 5; ++i)
        states += fixture.button(names[i])->isEnabled() ? QLatin1Char(letters[i]) : QLatin1Char('-');
    return states;
}

} // namespace

class tst_MarlowCheckerNavigation : public QObject
{
    Q_OBJECT

private slots:
    void startShowsTheTestList();
    void previousAndNext();
    void goTo_data();
    void goTo();
    void modes_data();
    void modes();
    void readAndBackToEdit();
    void clearTable();
    void instructionWindow();
    void instructionFromTheStartScreen();
    void databaseUpload();
};

void tst_MarlowCheckerNavigation::startShowsTheTestList()
{
    ReportFixture fixture;
    QVERIFY(fixture.start());
    QVERIFY(fixture.window->getFirstScreen()->isHidden());
    QVERIFY(fixture.window->isVisible());

    QStringList rows;
    QList<Qt::ItemFlags> flags;
    for (int i = 0; i < fixture.list()->count(); ++i) {
        rows.append(fixture.list()->item(i)->text());
        flags.append(fixture.list()->item(i)->flags());
    }
    QCOMPARE(rows, (QStringList{"Main", "Accuracy", "    Power", "", "    Noise", "    Equipment", "    Uncertainties"}));
    const Qt::ItemFlags page = QListWidgetItem().flags();
    QCOMPARE(flags, (QList<Qt::ItemFlags>{page, Qt::ItemIsSelectable, page, Qt::ItemIsSelectable, page, page, page}));

    // The main table is current and shown, started once; previous and report are off.
    QCOMPARE(fixture.row(), 0);
    QVERIFY(fixture.list()->item(0)->isSelected());
    QCOMPARE(fixture.engine->GetNumActiveTemplate(), 0);
    // (The list's first row is made current twice, and the engine switches to it twice.)
    QTRY_VERIFY(fixture.calls(0).contains(QStringLiteral("initialization")));
    QCOMPARE(fixture.calls(0).last(), QStringLiteral("initialization"));
    QCOMPARE(buttonStates(fixture), QStringLiteral("-n---"));
}

void tst_MarlowCheckerNavigation::previousAndNext()
{
    ReportFixture fixture;
    QVERIFY(fixture.start());

    // Next skips the heading and the blank spacer; on the last page it is off.
    const QList<int> forward{2, 4, 5, 6};
    for (int expected : forward) {
        fixture.button("nextButton")->click();
        QCOMPARE(fixture.row(), expected);
    }
    QCOMPARE(fixture.engine->GetNumActiveTemplate(), 4);
    QCOMPARE(buttonStates(fixture), QStringLiteral("p-r--"));
    fixture.window->NextTest();
    QCOMPARE(fixture.row(), 6);

    // Back the same way; the page left ran its exit function.
    for (int expected : {5, 4, 2, 0}) {
        fixture.button("previousButton")->click();
        QCOMPARE(fixture.row(), expected);
    }
    QCOMPARE(buttonStates(fixture), QStringLiteral("-n---"));
    fixture.window->PrevTest();
    QCOMPARE(fixture.row(), 0);
    QCOMPARE(fixture.calls(1), (QStringList{"initialization", "ExitTest", "initialization", "ExitTest"}));

    // The report button goes home from anywhere.
    fixture.list()->setCurrentRow(5);
    QCOMPARE(fixture.engine->GetNumActiveTemplate(), 3);
    fixture.button("reportButton")->click();
    QCOMPARE(fixture.row(), 0);
    QCOMPARE(fixture.engine->GetNumActiveTemplate(), 0);
}

void tst_MarlowCheckerNavigation::goTo_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("found");

    QTest::newRow("page 3 is row 5") << "3" << 5 << true;
    QTest::newRow("page 1 is row 2") << "1" << 2 << true;
    QTest::newRow("not a number shows page 0") << "abc" << 0 << true;
    QTest::newRow("negative") << "-1" << 4 << false;
    QTest::newRow("the page count") << "5" << 4 << false;
}

void tst_MarlowCheckerNavigation::goTo()
{
    QFETCH(QString, number);
    QFETCH(int, row);
    QFETCH(bool, found);

    ReportFixture fixture;
    QVERIFY(fixture.start());
    fixture.list()->setCurrentRow(4);
    QCOMPARE(fixture.engine->GetNumActiveTemplate(), 2);

    LogCapture log;
    // As a page script calls it.
    QVERIFY(QMetaObject::invokeMethod(fixture.window.get(), "GoTo", Q_ARG(QString, number)));
    QCOMPARE(fixture.row(), row);
    const QString notFound = QStringLiteral("MarlowChecker::GoTo(%1): Test #%1 not found!").arg(number);
    QCOMPARE(log.count(QtDebugMsg, notFound), found ? 0 : 1);
    QCOMPARE(fixture.engine->GetNumActiveTemplate(), fixture.engine->getViewTemplates().at(row).index);
}

void tst_MarlowCheckerNavigation::modes_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("printMode");
    QTest::addColumn<bool>("measurementUncertainty");

    QTest::newRow("READ") << "radioButtonRead" << int(READ) << "Power read" << "BASE_PRINT" << true;
    QTest::newRow("PRINT") << "radioButtonPrint" << int(PRINT) << "Power base" << "BASE_PRINT" << true;
    QTest::newRow("CERT") << "radioButtonCERT" << int(PRINT) << "Power halvern_cert" << "HALVERN_CERT_PRINT" << false;
    QTest::newRow("CERT_UNC") << "radioButtonCERT_UNC" << int(PRINT) << "Power halvern_cert" << "HALVERN_CERT_PRINT"
                              << true;
    QTest::newRow("CERT_LAB") << "radioButtonLabCert" << int(PRINT) << "Power factory_cert" << "FACTORY_CERT_PRINT"
                              << true;
    QTest::newRow("LAB_SHRT") << "radioButtonFactCertShort" << int(PRINT) << "Power factory_cert"
                              << "FACTORY_CERT_SHORT_PRINT" << true;
    QTest::newRow("INSTR") << "radioButtonInstruction" << int(INSTR) << "Power instruction" << "BASE_PRINT" << true;
}

void tst_MarlowCheckerNavigation::modes()
{
    QFETCH(QString, radio);
    QFETCH(int, mode);
    QFETCH(QString, document);
    QFETCH(QString, printMode);
    QFETCH(bool, measurementUncertainty);

    ReportFixture fixture;
    QVERIFY(fixture.start());
    fixture.list()->setCurrentRow(2);
    QVERIFY(fixture.button("clearButton")->isEnabled());

    // The mode buttons work alike in every mode; they are only hidden outside debug mode.
    childOf<QRadioButton>(*fixture.window, radio.toLatin1().constData())->click();
    QCOMPARE(fixture.engine->getModeEngine(), mode);
    for (VNATemplate* page : fixture.engine->getTemplates())
        QCOMPARE(int(page->getMode()), mode);
    // The current page is shown again in the new mode.
    QCOMPARE(fixture.row(), 2);
    QVERIFY(fixture.loaded());
    QCOMPARE(fixture.title(1), document);
    QCOMPARE(fixture.evaluate(1, QStringLiteral("qt_PrintMode === qt_VNAPrintMode.%1").arg(printMode)).toBool(), true);
    QCOMPARE(fixture.evaluate(1, QStringLiteral("qt_MU_Enabled")).toBool(), measurementUncertainty);
    QVERIFY(!fixture.button("clearButton")->isEnabled());
}

void tst_MarlowCheckerNavigation::readAndBackToEdit()
{
    ReportFixture fixture;
    QVERIFY(fixture.start());
    auto* noRead = childOf<QRadioButton>(*fixture.window, "radioButtonNoReadMode");
    auto* read = childOf<QRadioButton>(*fixture.window, "radioButtonRead");

    // Clear-table comes back on a test page only: never on the main table, equipment or
    // uncertainties pages.
    const QList<QPair<int, bool>> rows{{2, true}, {4, true}, {0, false}, {5, false}, {6, false}};
    for (const auto& row : rows) {
        fixture.list()->setCurrentRow(row.first);
        read->click();
        QVERIFY(!fixture.button("clearButton")->isEnabled());
        noRead->click();
        QCOMPARE(fixture.engine->getModeEngine(), int(EDIT));
        QVERIFY2(fixture.button("clearButton")->isEnabled() == row.second, qPrintable(QString::number(row.first)));
    }
    QVERIFY(fixture.loaded());
    QCOMPARE(fixture.title(1), QStringLiteral("Power"));
}

void tst_MarlowCheckerNavigation::clearTable()
{
    ReportFixture fixture;
    QVERIFY(fixture.start());
    fixture.list()->setCurrentRow(4);
    QTRY_COMPARE(fixture.calls(2), QStringList{"initialization"});
    fixture.button("clearButton")->click();
    QCOMPARE(fixture.calls(2), (QStringList{"initialization", "ClearTable"}));
}

void tst_MarlowCheckerNavigation::instructionWindow()
{
    ReportFixture fixture;
    QVERIFY(fixture.start());
    HelpWindow* help = fixture.help();

    // The main table has no instruction.
    QVERIFY(!fixture.button("instructionButton")->isEnabled());
    QVERIFY(help->isHidden());

    // Power has one: shown normal and active when asked for, with its page constants.
    fixture.list()->setCurrentRow(2);
    QVERIFY(fixture.button("instructionButton")->isEnabled());
    QVERIFY(help->isHidden());
    QSignalSpy loaded(help->view(), &QWebView::loadFinished);
    fixture.button("instructionButton")->click();
    QVERIFY(help->isVisible());
    QVERIFY(!help->isMinimized());
    QVERIFY(!loaded.isEmpty() || loaded.wait(5000));
    QCOMPARE(fixture.helpScript(QStringLiteral("document.querySelector('#instruction').textContent")),
             QStringLiteral("Connect the power sensor to port %1."));
    QCOMPARE(fixture.helpScript(QStringLiteral("String(qt_id)")), QStringLiteral("1"));
    // The centred heading in a block at least 850 pixels wide, styled from the data folder.
    QCOMPARE(fixture.helpScript(QStringLiteral("document.querySelector('h2.tess_head_point').textContent")),
             QStringLiteral("Instruction"));
    QCOMPARE(fixture.helpScript(QStringLiteral("getComputedStyle(document.querySelector('h2')).textAlign")),
             QStringLiteral("center"));
    QVERIFY(fixture.helpScript(QStringLiteral("String(document.querySelector('div[help]').offsetWidth)")).toInt() >= 850);
    QCOMPARE(fixture.helpScript(QStringLiteral("getComputedStyle(document.querySelector('h2')).marginLeft")),
             QStringLiteral("13px"));
    QCOMPARE(help->view()->page()->mainFrame()->baseUrl(),
             QUrl::fromLocalFile(fixture.bench.devicesFolder() + QStringLiteral("/01_ZN1103/")));

    // Minimised, it follows to the next page with an instruction and comes back normal.
    help->showMinimized();
    loaded.clear();
    fixture.list()->setCurrentRow(4);
    QVERIFY(help->isVisible());
    QVERIFY(!help->isMinimized());
    QVERIFY(!loaded.isEmpty() || loaded.wait(5000));
    QCOMPARE(fixture.helpScript(QStringLiteral("document.querySelector('#instruction').textContent")),
             QStringLiteral("Terminate both ports."));

    // A page without one hides it and turns the button off.
    fixture.list()->setCurrentRow(5);
    QVERIFY(help->isHidden());
    QVERIFY(!fixture.button("instructionButton")->isEnabled());

    // Closed, it stays closed on pages with an instruction.
    fixture.list()->setCurrentRow(2);
    fixture.button("instructionButton")->click();
    QVERIFY(help->isVisible());
    childOf<QToolButton>(*help, "closeButton")->click();
    QVERIFY(help->isHidden());
    fixture.list()->setCurrentRow(4);
    QVERIFY(help->isHidden());
    QVERIFY(fixture.button("instructionButton")->isEnabled());
}

QTEST_MAIN(tst_MarlowCheckerNavigation)
// The start screen's instruction, three times over. This build makes no instruction print, so
// each try says so, and the analyzer's own configuration comes back. The instruction pages go
// with that reload while their views still have the registration of their host objects queued:
// the program must stay up.
void tst_MarlowCheckerNavigation::instructionFromTheStartScreen()
{
    ReportFixture fixture;
    fixture.window->connectDevices();
    FirstScreen* startScreen = fixture.window->getFirstScreen();
    startScreen->show();
    const int pages = fixture.engine->getTemplates().size();
    QVERIFY(pages > 0);

    QStringList shown;
    fixture.guard.answer = [&shown](QWidget* modal) {
        auto* box = qobject_cast<VNAMessageBox*>(modal);
        if (!box)
            return false;
        QStringList texts;
        for (QLabel* label : box->findChildren<QLabel*>())
            texts.append(label->text());
        shown.append(texts.join(QLatin1Char('|')));
        box->done(QDialog::Accepted);
        return true;
    };

    for (int attempt = 0; attempt < 3; ++attempt) {
        // The reload after a failed try reconnects the analyzer; the button is usable again
        // once that is done.
        QTRY_VERIFY_WITH_TIMEOUT(toolButton(*startScreen, "instructionButton")->isEnabled(), 10000);
        fixture.dialogs.queueRow(0);
        toolButton(*startScreen, "instructionButton")->click();
        // Whatever the reload left queued is delivered now: registrations, deferred deletions.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        // Under load the message may come after those rounds: wait for it.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), attempt + 1, 10000);
        QVERIFY2(shown.last().contains(QStringLiteral("The instructions for ZN1103 could not be generated.")),
                 qPrintable(shown.last()));
        QCOMPARE(fixture.engine->getTemplates().size(), pages);
    }
    QVERIFY(startScreen->isVisible());
    QVERIFY(!fixture.bench.settings()->isInstructionMode());
    QCOMPARE(fixture.guard.unexpected, QStringList());
}

// The operator's road: the database action of the open report, the credentials typed in its
// dialog, and the report as saved lands in the database with the analyzer's record.
void tst_MarlowCheckerNavigation::databaseUpload()
{
    FakeQueryService stub(FakeQueryService::restApi());
    if (!stub.start())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is needed for the report database's double (scripts/bootstrap)");
    stub.command({{"cmd", "folders"}, {"paths", QJsonArray{"root/SN File List/Tessara"}}});
    ReportFixture fixture([&](TessaraCore* core) {
        core->setIsDatabaseEnabled(true);
        core->getSettings()->setReportDatabaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(stub.port()));
    });
    QVERIFY(fixture.start());
    // The sending box and the outcome are the engine's message boxes: left to the operator.
    fixture.guard.answer = [](QWidget* modal) { return qobject_cast<VNAMessageBox*>(modal) != nullptr; };
    fixture.dialogs.queue([](QDialog& dialog) {
        for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
            edit->setText(edit->echoMode() == QLineEdit::Password ? QStringLiteral("Pa55-w0rd-sekret")
                                                                   : QStringLiteral("ann"));
        return int(QDialog::Accepted);
    });
    fixture.bench.engine()->clearRecordedCalls();
    fixture.button("databaseButton")->click();

    QCOMPARE(fixture.bench.engine()->recordedCalls().filter(QStringLiteral("ShowMessage")),
             (QStringList{QStringLiteral("ShowMessage(Information, Sending report to database., 0x00000000)"),
                          QStringLiteral("ShowMessage(Information, File successfully loaded to Database., 0x00000400)")}));
    const VNADeviceInfo record = fixture.engine->GetDeviceInfo();
    const QString path = fixture.engine->getConfigReport()->getFullPath();
    const QString stored = QStringLiteral("root/SN File List/Tessara/FactoryPeriodic/%1/%2")
                               .arg(record.deviceName, QFileInfo(path).fileName());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QJsonObject tree = stub.command({{"cmd", "store"}});
    QCOMPARE(QByteArray::fromHex(tree.value("files").toObject().value(stored).toString().toLatin1()), saved.readAll());
    QCOMPARE(tree.value("links").toArray(), (QJsonArray{QJsonArray{stored, "21000001"}}));
    QCOMPARE(fixture.guard.unexpected, QStringList());
}

#include "tst_MarlowCheckerNavigation.moc"
