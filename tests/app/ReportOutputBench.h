#pragma once

#include "ChoiceListWidget.h"
#include "CoreTestBench.h"
#include "DialogRunner.h"
#include "TessaraMarlowChecker.h"
#include "VNAGroupsSelectDialog.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QLabel>
#include <QTimer>
#include <QWebFrame>
#include <QtTest>

// Report outputs need a measured report: a new report on the ZN1103 device folder (copied into
// the bench) whose Uncorrected Parameters page runs its calibration against the simulated
// analyzer until the page shows its verdict, which lands in `verdict`.
inline void runUncorrectedParameters(TessaraMarlowChecker& window, VNATemplateEngine* engine, SimServer* sim,
                                     QString* verdict)
{
    auto js = [](VNATemplate* page, const QString& script) {
        return page->getWebView()->page()->mainFrame()->evaluateJavaScript(script);
    };
    window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
    VNATemplate* page = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:DATA?"), 10000);
    QTimer::singleShot(800, sim, [sim] { sim->instrument().execute("SIM:CAL:COMP"); });
    QVERIFY(js(page, "calibration_button.onclick()").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(!js(page, "document.getElementById('verdict_result').textContent").toString().isEmpty(),
                             5000);
    *verdict = js(page, "document.getElementById('verdict_result').textContent").toString();
}

// Answers the report actions' dialogs: in the print and export dialog the print method `row`
// (list 0) or the Excel export (`excel`), the save-file dialog with `file`; every other dialog
// is recorded by its texts and accepted.
class ReportOutputAnswers : public DialogRunner
{
public:
    ReportOutputAnswers() { DialogRunner::setCurrent(this); }
    ~ReportOutputAnswers() override { DialogRunner::setCurrent(nullptr); }

    int exec(QDialog& dialog) override
    {
        if (auto* groups = qobject_cast<VNAGroupsSelectDialog*>(&dialog)) {
            for (ChoiceListWidget* list : dialog.findChildren<ChoiceListWidget*>()) {
                if (list->kind == 0) {
                    for (int i = 0; i < list->count(); ++i)
                        offered.append(list->item(i)->text());
                    if (!excel)
                        groups->slotSelectPrintItem(list->item(row));
                } else if (excel) {
                    groups->slotSelectExcelItem(list->item(0));
                }
            }
            groups->slotOkClicked();
            return dialog.result();
        }
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts.append(label->text());
        messages.append(texts.join('|'));
        return 1;
    }
    QString getSaveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        saveRequests.append(QStringList{caption, folder, filter});
        return file;
    }

    int row = 0;
    bool excel = false;
    QString file;
    QStringList offered;
    QList<QStringList> saveRequests;
    QStringList messages;
};
