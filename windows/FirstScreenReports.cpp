// The start screen's reports: the recent reports of the chosen analyzer, the report name and
// the tester, and starting a new report (with or without a waveguide) or opening one.

#include "FirstScreen.h"

#include "Brannock.h"
#include "DialogRunner.h"
#include "Helpers.h"
#include "LocalizationCore.h"
#include "Settings.h"
#include "TessaraCore.h"
#include "VNADeviceInfoList.h"
#include "VNAEditUserName.h"
#include "VNAStyleSheets.h"
#include "VNAWindowPalette.h"
#include "VNASelectDialog.h"
#include "VNATemplateEngine.h"
#include "WaveguideRanges.h"
#include "ui_FirstScreen.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtDebug>

// Row 0 of the recent reports list stands for a new report and each later row for a file, and that
// row number decides what the start button does. startClicked() reads it together with the
// settings and calls NewReport() directly or goes through newReportWithWaveguides(), which comes
// back to NewReport() when its first row is picked. The core then creates or opens the report. The
// dialogs for the report name and the tester change settings and labels only after they are
// accepted. The folder returned here ends in a separator because NewReport() appends the row's
// text to it directly.
QString FirstScreen::recentReportsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tessara/reports/");
}

// Rebuilds the list so that row r, from 1 on, shows recentReports.at(r - 1). With two files found
// the list has three rows, and row 2 is the second file.
void FirstScreen::updateRecentReportsList(VNADeviceInfo dev_info)
{
    // A slash would split a file name into folders, so a model "A/1" is looked up as "A-1".
    const QString model = QString(dev_info.model).replace(QLatin1Char('/'), QLatin1Char('-'));
    QListWidget* list = form->listRecentReports;
    // Clearing and refilling would otherwise emit row changes for a half-built list. The earlier
    // blocking state is put back at the end, so a caller that had already blocked the signals
    // keeps them blocked.
    const bool blocked = list->blockSignals(true);
    list->clear();
    list->addItem(tr("New report"));
    recentReports = Helpers::getRecentReports(model, dev_info.serialNumber);
    for (const QFileInfo& report : qAsConst(recentReports))
        list->addItem(report.fileName());
    list->setCurrentRow(0);
    list->blockSignals(blocked);
}

// Shares the height between the device list and the recent reports. The numbers go with QRect,
// whose bottom is top + height - 1: an offset of 289 makes the device list 290 pixels high, 430
// makes it 431.
void FirstScreen::showRecentReports(bool fDisplay)
{
    QRect devices = form->listDevs->geometry();
    if (fDisplay) {
        devices.setBottom(devices.top() + 289);
        form->listDevs->setGeometry(devices);
        form->listRecentReports->show();
        form->splitterRecentReports->setEnabled(true);
        form->splitterRecentReports->setHandleWidth(1);
        form->lRecentReports->show();
        // Restores the position stored by on_splitterRecentReports_splitterMoved().
        setSplitterPosition(settings->getRecentReportsBlockPosition());
    } else {
        devices.setBottom(devices.top() + 430);
        form->listDevs->setGeometry(devices);
        form->listRecentReports->hide();
        form->lRecentReports->hide();
        form->splitterRecentReports->setHandleWidth(0);
        setSplitterPosition(300);
    }
}

// Gives the first pane pos + 100 and the second 400 - pos, which add up to 500: a pos of 200 gives
// 300 and 200. QSplitter treats the sizes as proportions when its real extent differs. Needs at
// least two panes; with fewer it logs and changes nothing.
void FirstScreen::setSplitterPosition(int pos)
{
    if (form->splitterRecentReports->count() <= 1) {
        qCritical("FirstScreen::setSplitterPosition: To few elements in splitter");
        return;
    }
    form->splitterRecentReports->setSizes({pos + 100, 400 - pos});
}

void FirstScreen::on_splitterRecentReports_splitterMoved(int x, int)
{
    // The handle's position is the first pane's size, so taking off 100 undoes the offset in
    // setSplitterPosition(): a handle at 300 is stored as 200 and comes back at 300.
    settings->setRecentReportsBlockPosition(x - 100);
}

// Nothing is stored until the final path is settled, so cancelling either the file dialog or the
// replace question leaves the previous name in force.
void FirstScreen::on_tbReportNameEdit_clicked()
{
    const QString chosen = DialogRunner::current()->getSaveFileName(this, tr("FileName"), recentReportsFolder(),
                                                                    tr("Ostrand Report File(*.orf)"));
    if (chosen.isEmpty())
        return;

    // Only the last suffix gives way to ".orf": "report.old.orf" stays "report.old.orf".
    const QFileInfo file(chosen);
    const QString folder = file.absolutePath();
    // Choosing "scan.txt" gives "scan.orf", a file the dialog never asked about, so the question
    // below is needed. Choosing "scan.orf" leaves the path as it was, and no second question
    // appears.
    const QString name = file.completeBaseName() + QStringLiteral(".orf");
    const QString path = folder + QLatin1Char('/') + name;
    // The dialog asked before replacing the file it names, but not before replacing this one.
    if (path != file.absoluteFilePath() && QFileInfo::exists(path)
        && showMessage(tr("Information"), tr("The file %1 already exists.<br>Do you want to replace it?").arg(path),
                       QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
               == 0)
        return;

    // The settings keep the folder, the engine the full path and the label the bare file name. All
    // three come from the same choice and have to change together.
    settings->setDefaultReportPath(folder + QLatin1Char('/'));
    engine->setFullReportPath(path);
    form->lReportName->setText(name);
}

void FirstScreen::on_tbHumanNameEdit_clicked()
{
    // value() yields an empty string for a missing entry, so a short or empty list opens the
    // dialog with blank fields.
    const QStringList user = settings->getUserInfo();
    VNAEditUserName dialog(this, user.value(0), user.value(1), nullptr);
    if (DialogRunner::current()->exec(dialog) != QDialog::Accepted)
        return;
    settings->setUserInfo(dialog.getName(), dialog.getFunction());
    showTesterName(dialog.getName());
}

// The label is set to rich text for the styled hint, so the name has to be escaped, or a "<" typed
// in it would be read as markup. A name of blanks alone counts as missing.
void FirstScreen::showTesterName(const QString& name)
{
    form->lHumanName->setTextFormat(Qt::RichText);
    if (name.trimmed().isEmpty())
        form->lHumanName->setText(CSS_START_HINT.arg(tr("Not entered: press the pen to enter your name").toHtmlEscaped(),
                                                     VNAWindowPalette::css(VNAWindowPalette(style).hintText)));
    else
        form->lHumanName->setText(name.toHtmlEscaped());
}

// --- starting a report --------------------------------------------------------------------------

void FirstScreen::startClicked()
{
    // Without a selection currentRow() is -1, which counts as a new report, just like row 0. The
    // waveguide question is skipped for an existing report even when the settings enable it.
    const bool recentReportChosen =
        settings->isRecentReportsBlockEnabled() && form->listRecentReports->currentRow() >= 1;
    if (recentReportChosen || !settings->isWaveguidesSelectionEnabled())
        NewReport();
    else
        newReportWithWaveguides();
}

// Tests the row again because it is also reached from the waveguide dialog and can be called as a
// slot by itself.
void FirstScreen::NewReport()
{
    QListWidgetItem* current = form->listRecentReports->currentItem();
    if (!settings->isRecentReportsBlockEnabled() || form->listRecentReports->currentRow() < 1 || !current) {
        core->newReport();
        return;
    }
    core->openReport(recentReportsFolder() + current->text());
}

// The path keeps its ".." part; getSupportedWaveguidesList() cleans it only for display.
QString FirstScreen::waveguidesConfigurationPath() const
{
    return settings->getExecPath() + QStringLiteral("/../Corvex/data/resource/waveguides_configuration.xml");
}

// Offers the known waveguides that fit the current device's band. items, hints and waveguideRows
// must grow together, since the dialog returns only a row: with two matches there are three items,
// and row 2 means waveguideRows.at(1).
void FirstScreen::newReportWithWaveguides()
{
    QStringList items{QStringLiteral("NoWG")};
    QStringList hints{QStringLiteral("NoWGhint")};
    // The waveguide of each row after the first, by row.
    QList<VNADeviceInfo> waveguideRows;

    const VNADeviceInfo device = core->getCurrentDevice();
    const QStringList names = getSupportedWaveguidesList(device.model, device.minFrequency, device.maxFrequency);
    const VNADeviceInfoList waveguides = core->getBrannock()->getWGDevicesInfoList();
    for (const VNADeviceInfo& waveguide : waveguides) {
        for (const QString& name : names) {
            // The name is compared without surrounding blanks, but the item keeps the model text
            // as it is. Rows follow the order of the core's list, and without a match only the
            // first item remains.
            if (name == waveguide.model.trimmed()) {
                items.append(waveguide.model);
                hints.append(waveguide.model + QStringLiteral("hint"));
                waveguideRows.append(waveguide);
            }
        }
    }

    const Tools::Localizator table = core->getLocalizationCore()->getLocalizatorFromFile(QStringLiteral("select_waveguide"));
    VNASelectDialog dialog(nullptr);
    dialog.InitInterface(this);
    dialog.setContent(table, table.localize(QStringLiteral("SelectWaveguide")), items, hints);
    if (DialogRunner::current()->exec(dialog) != QDialog::Accepted)
        return;

    const int row = dialog.selectedRow;
    if (row == 0) {
        NewReport();
        return;
    }
    // The range test must come first, because at() requires a valid index. An entry of kind -1 is
    // refused as well.
    if (row < 1 || row > waveguideRows.size() || waveguideRows.at(row - 1).kind == -1) {
        qWarning().noquote() << QStringLiteral("FirstScreen::newReportWithWaveguides(): no waveguide for row %1")
                                    .arg(row);
        showMessage(tr("Information"), tr("The chosen waveguide is not known. No report was started."),
                    QDialogButtonBox::Ok);
        return;
    }
    VNADeviceInfo waveguide = waveguideRows.at(row - 1);
    // The waveguide is a copy, so linking it to the current device leaves the list entry
    // unchanged.
    waveguide.connectedDevice = core->getCurrentDevicePointer();
    core->newReportWithWaveguide(waveguide);
}

// An empty result is valid for the caller, which then offers only the choice without a waveguide.
// The missing-file message is modal, so it is closed before that choice appears.
QStringList FirstScreen::getSupportedWaveguidesList(QString, double minDevFreq, double maxDevFreq)
{
    QStringList names;
    const QString path = waveguidesConfigurationPath();
    QFile file(path);
    if (!file.exists()) {
        qWarning("FirstScreen::getSupportedWaveguidesList(): config file is not found!!!");
        // A report without a waveguide can still be made.
        showMessage(tr("Information"),
                    tr("The waveguide configuration file %1 was not found.<br>Only a report without a waveguide "
                       "can be started.")
                        .arg(QDir::cleanPath(path)),
                    QDialogButtonBox::Ok);
        return names;
    }

    const QVector<WaveguideRange> ranges = WaveguideRanges::read(file);
    // Logs every range read, before the band filter, so the log also shows the tags that are then
    // left out.
    for (const WaveguideRange& range : ranges)
        qDebug().noquote() << QStringLiteral("FirstScreen::getSupportedWaveguidesList(): ") + range.tag;
    return WaveguideRanges::supported(ranges, minDevFreq, maxDevFreq);
}

void FirstScreen::openReport()
{
    // Passes an empty path, whereas NewReport() names the file to open.
    core->openReport(QString());
}

void FirstScreen::pusto()
{
}
