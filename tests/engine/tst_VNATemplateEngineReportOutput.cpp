/*
 * Checks what the engine's print, PDF and export actions do around their dialog, without printing
 * or exporting anything. load() writes a configuration with three print methods and makes the
 * active page count its exit steps. A GroupDialogAnswer then stands in for the operator: it notes
 * what the dialog offers and how often the page had been left, and clicks the scripted choices.
 * OutputRecordingEngine turns the resulting job into a line of text in `calls`. The answering
 * object must exist before a report slot is called.
 */
#include "ChoiceListWidget.h"
#include "DialogRunner.h"
#include "LocalizationCore.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "VNAGroupsSelectDialog.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAConfig.h"
#include "VNAWebView.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The engine with its print job and Excel export recorded instead of run.
class OutputRecordingEngine : public VNATemplateEngine
{
public:
    using VNATemplateEngine::VNATemplateEngine;
    // One entry per job in the order the engine starts them; it stays empty if the dialog is
    // cancelled.
    QStringList calls;

protected:
    void runPrintJob(const Helpers::VNAPrintMode& method, bool dateOfIssue, bool preview) override
    {
        // The date choice is a bool and is written as 1 or 0. A preview of method
        // FACTORY_CERT_PRINT with mode 4 and the date wanted gives "preview FACTORY_CERT_PRINT
        // mode 4 date 1".
        calls.append(QStringLiteral("%1 %2 mode %3 date %4")
                         .arg(preview ? "preview" : "pdf", method.name)
                         .arg(method.mode)
                         .arg(dateOfIssue));
    }
    void exportReportToExcel() override { calls.append(QStringLiteral("excel")); }
};

// Answers the print and export dialog: records what it offers and what the page had done by
// then, and clicks the rows `answer` names ("print 1", "excel", "uncheck date", "close").
class GroupDialogAnswer : public DialogRunner
{
public:
    explicit GroupDialogAnswer(std::function<QString()> pageState)
        : pageState(std::move(pageState))
    {
        // Becomes the current runner for as long as it lives. The destructor sets none instead of
        // restoring a previous one, so two of these must not overlap.
        DialogRunner::setCurrent(this);
    }
    ~GroupDialogAnswer() override { DialogRunner::setCurrent(nullptr); }

    int exec(QDialog& dialog) override
    {
        // Other dialogs are answered with 0, which is QDialog::Rejected, and leave no entry in
        // `shown`.
        auto* groups = qobject_cast<VNAGroupsSelectDialog*>(&dialog);
        if (!groups)
            return 0;
        QStringList rows;
        ChoiceListWidget* modes = nullptr;
        ChoiceListWidget* excel = nullptr;
        // Kind 0 is the list of print methods and the other kind the Excel list. For the PDF
        // action there is no Excel list, so `excel` stays null and the step "excel" may be used
        // only with the print action.
        for (ChoiceListWidget* list : dialog.findChildren<ChoiceListWidget*>())
            (list->kind == 0 ? modes : excel) = list;
        for (int i = 0; i < modes->count(); ++i)
            rows.append(modes->item(i)->text());
        // Noted before any click, so the page state is that at the opening of the dialog, for
        // example "BASE_PRINT,FACTORY_CERT_PRINT +excel | page: exits 1".
        shown.append(rows.join(',') + (excel ? " +excel" : "") + " | page: " + pageState());
        for (const QString& step : answer) {
            // Ends like a closed dialog: later steps are skipped and OK is not pressed.
            if (step == "close")
                return 0;
            if (step == "excel")
                groups->slotSelectExcelItem(excel->item(0));
            else if (step == "uncheck date")
                dialog.findChild<QCheckBox*>()->click();
            else if (step.startsWith("print "))
                groups->slotSelectPrintItem(modes->item(step.mid(6).toInt()));
        }
        // The dialog never runs its own event loop; pressing OK through the slot sets the result
        // that is returned next.
        groups->slotOkClicked();
        return dialog.result();
    }

    QStringList answer;
    QStringList shown;

private:
    // Called anew for each dialog, so it reports the page as it is at that moment.
    std::function<QString()> pageState;
};

} // namespace

// The report actions: exit step and save first, the print and export dialog, and which print
// method or export runs with which date choice.
class tst_VNATemplateEngineReportOutput : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    std::unique_ptr<Tools::LocalizationCore> core;
    std::unique_ptr<Settings> settings;
    // Declared last and so destroyed first, while the settings and core it points to still exist.
    std::unique_ptr<OutputRecordingEngine> engine;
    QString reportPath;

    // Loads a report whose print configuration offers the instruction print, the base report
    // and the factory certificate; `type` decides edit or read mode.
    void load(VNATemplateEngine::TypeInitTemplateEngine type)
    {
        const QString config =
            "<report><main><excel_mode>true</excel_mode><select_print>"
            "<print_mode><name>BASE_INSTR</name><tests>MainTable</tests><is_instruction>TRUE</is_instruction></print_mode>"
            "<print_mode><name>BASE_PRINT</name><tests>MainTable</tests></print_mode>"
            "<print_mode><name>FACTORY_CERT_PRINT</name><tests>MainTable</tests>"
            "<end_of_document_enabled>TRUE</end_of_document_enabled></print_mode>"
            "</select_print></main><item name_template='Main Table' version_template='1.0' idd='MainTable'/></report>";
        const QString folder = home.path() + "/devices/";
        QDir().mkpath(folder);
        QFile file(folder + "config.xml");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(config.toUtf8());
        // Closing writes out buffered text; LoadConfig() could otherwise read an incomplete file.
        file.close();
        VNADeviceInfo info;
        info.model = "ZN1103";
        info.serialNumber = "21000001";
        info.configFolder = folder;
        info.configFileName = "config.xml";
        info.dataFolder = home.path() + "/data/";
        engine->LoadConfig(info, type);
        engine->setFullReportPath(reportPath);
        QVERIFY(engine->LoadTemplate(nullptr));
        // The report path is the same in all cases, so a report left by an earlier row would let
        // the check for a saved file pass by mistake.
        QFile::remove(reportPath);
        // The active page counts its exit steps and whether the report was saved by then.
        VNATemplate* page = engine->getTemplates().at(engine->GetNumActiveTemplate());
        QTRY_VERIFY(page->getWebView()->isLoaded());
        // Replaces the page's own exit step with a counter. It has to wait for the page to be
        // loaded, since loading would bring back the original function and drop the counter.
        page->getWebView()->page()->mainFrame()->evaluateJavaScript(
            "var exits = 0; window.ExitTest = function () { exits++; };");
    }

    QString pageState() const
    {
        VNATemplate* page = engine->getTemplates().at(engine->GetNumActiveTemplate());
        const int exits = page->getWebView()->page()->mainFrame()->evaluateJavaScript("exits").toInt();
        return QStringLiteral("exits %1").arg(exits);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(home.path() + "/bin"));
        reportPath = home.path() + "/reports/report.orf";
        QVERIFY(QDir().mkpath(home.path() + "/reports"));
    }

    void init()
    {
        // Must come first, because the old engine still points to the settings and core replaced
        // below.
        engine.reset();
        core = std::make_unique<Tools::LocalizationCore>();
        settings = std::make_unique<Settings>(home.path() + "/bin", core.get());
        engine = std::make_unique<OutputRecordingEngine>(nullptr, nullptr, settings.get());
        engine->setLocalizationCore(core.get());
    }

    void actions_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<QStringList>("answer");
        // The Excel entry is expected for the print action only, and "exits 1" requires that the
        // page was left exactly once before the dialog opened.
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("factory");

        QTest::newRow("print, row 1: the factory certificate")
            << true << QStringList{"print 1"} << "BASE_PRINT,FACTORY_CERT_PRINT +excel | page: exits 1"
            << QStringList{"preview FACTORY_CERT_PRINT mode 4 date 1"} << true;
        QTest::newRow("print, row 0: the base report")
            << true << QStringList{"print 0"} << "BASE_PRINT,FACTORY_CERT_PRINT +excel | page: exits 1"
            << QStringList{"preview BASE_PRINT mode 0 date 1"} << false;
        QTest::newRow("PDF, date unchecked")
            << false << QStringList{"print 1", "uncheck date"} << "BASE_PRINT,FACTORY_CERT_PRINT | page: exits 1"
            << QStringList{"pdf FACTORY_CERT_PRINT mode 4 date 0"} << true;
        QTest::newRow("print, Excel export")
            << true << QStringList{"excel"} << "BASE_PRINT,FACTORY_CERT_PRINT +excel | page: exits 1"
            << QStringList{"excel"} << false;
        // Cancelling starts no job, but the exit step has been made and the report saved by then;
        // the save check in actions() applies to this row too.
        QTest::newRow("cancelled") << false << QStringList{"close"} << "BASE_PRINT,FACTORY_CERT_PRINT | page: exits 1"
                                   << QStringList{} << false;
    }
    void actions()
    {
        QFETCH(bool, print);
        QFETCH(QStringList, answer);
        QFETCH(QString, offered);
        QFETCH(QStringList, calls);
        QFETCH(bool, factory);
        load(VNATemplateEngine::CONNECT);
        GroupDialogAnswer dialogs([this] { return pageState(); });
        dialogs.answer = answer;
        // Invoked by name, which also proves that both are slots: invokeMethod() returns false for
        // an unknown one. In the same thread the call is direct, so the dialog has been answered
        // when it returns.
        QVERIFY(QMetaObject::invokeMethod(engine.get(), print ? "slotReportPrint" : "slotReportSaveToPDF"));
        // A list with exactly one entry, so a second dialog would fail the comparison.
        QCOMPARE(dialogs.shown, QStringList{offered});
        QCOMPARE(engine->calls, calls);
        QCOMPARE(engine->isFactoryCertificatePrint(), factory);
        // The report was saved in the step before the dialog.
        QTRY_VERIFY(QFileInfo(reportPath).isFile());
    }

    // The flag keeps the last print choice through an Excel export and a cancelled dialog.
    void factoryFlagSurvivesExportAndCancel()
    {
        load(VNATemplateEngine::CONNECT);
        GroupDialogAnswer dialogs([this] { return pageState(); });
        dialogs.answer = QStringList{"print 1"};
        // Choosing the factory certificate for a PDF sets the flag; the two print actions that
        // follow choose no print method and must leave it set.
        engine->slotReportSaveToPDF();
        QVERIFY(engine->isFactoryCertificatePrint());
        dialogs.answer = QStringList{"excel"};
        engine->slotReportPrint();
        dialogs.answer = QStringList{"close"};
        engine->slotReportPrint();
        QVERIFY(engine->isFactoryCertificatePrint());
        // Three actions but two entries: the cancelled one adds none.
        QCOMPARE(engine->calls, (QStringList{"pdf FACTORY_CERT_PRINT mode 4 date 1", "excel"}));
    }

    // A report opened for reading prints without being saved.
    void readOnlyReportIsNotSaved()
    {
        load(VNATemplateEngine::OPEN_REPORT_READ);
        GroupDialogAnswer dialogs([this] { return pageState(); });
        dialogs.answer = QStringList{"print 0"};
        engine->slotReportPrint();
        // Reading mode offers the same preview with the same date default as editing.
        QCOMPARE(engine->calls, QStringList{"preview BASE_PRINT mode 0 date 1"});
        engine->getConfigReport()->clearFullPath(); // a save asked for is written by now
        // Checked only after the path is cleared, since a save still under way would make the
        // file's absence prove nothing.
        QVERIFY(!QFileInfo::exists(reportPath));
    }
};

QTEST_MAIN(tst_VNATemplateEngineReportOutput)
#include "tst_VNATemplateEngineReportOutput.moc"
