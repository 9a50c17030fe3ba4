// The report actions of the main window: printing (through the print preview), saving as PDF
// and the Excel export, after the operator chose how in the print and export dialog.

#include "VNATemplateEngine.h"

#include "DialogRunner.h"
#include "PageCallGuard.h"
#include "VNAExcelEngine.h"
#include "VNAGroupsSelectDialog.h"
#include "VNAPrintEngine.h"
#include "VNATemplate.h"

#include <QDebug>

void VNATemplateEngine::slotReportPrint()
{
    guardPageCall("VNATemplateEngine::slotReportPrint", [this] { outputReport(true); });
}

void VNATemplateEngine::slotReportSaveToPDF()
{
    guardPageCall("VNATemplateEngine::slotReportSaveToPDF", [this] { outputReport(false); });
}

bool VNATemplateEngine::isFactoryCertificatePrint() const
{
    return fFactoryCertificatePrint;
}

void VNATemplateEngine::outputReport(bool print)
{
    // The current step is closed and the report saved before anything is output.
    if (VNATemplate* page = activePage()) {
        page->exitTest();
        page->save();
    }

    const QPair<QStringList, QStringList> offered = findPrintMethodsData(printMethods);
    VNAGroupsSelectDialog dialog(nullptr);
    dialog.addDateOfIssueCheckBox();
    if (print)
        dialog.setExcelEnabled(fExcelMode);
    dialog.InitInterface(centerWidget());
    dialog.setContent(tr("Select a print mode"), offered.first, offered.second);
    if (DialogRunner::current()->exec(dialog) != QDialog::Accepted)
        return;

    if (dialog.resultKind == 1) {
        if (print)
            exportReportToExcel();
        return;
    }
    // Row r stands for the r-th method that is not the instruction print.
    int row = dialog.resultRow;
    for (const Helpers::VNAPrintMode& method : qAsConst(printMethods)) {
        if (method.mode == Helpers::BASE_INSTR)
            continue;
        if (row-- == 0) {
            // The pages ask for this while they load in print mode.
            fFactoryCertificatePrint = method.name.contains(QLatin1String("FACTORY_CERT_PRINT"));
            runPrintJob(method, dialog.dateOfIssueChecked, print);
            return;
        }
    }
}

void VNATemplateEngine::runPrintJob(const Helpers::VNAPrintMode& method, bool dateOfIssue, bool preview)
{
    VNAPrintEngine job(templates, centerWidget(), localizationCore, nullptr);
    if (!job.setPrintMethod(method, dateOfIssue))
        return;
    if (preview)
        job.showPrintPreview(this);
    else
        job.saveToPdf(this);
}

void VNATemplateEngine::exportReportToExcel()
{
    // Every page of the report, whichever Excel entry was picked.
    VNAExcelEngine exporter(templates, centerWidget(), localizationCore, nullptr);
    exporter.exportToExcel(this);
}
