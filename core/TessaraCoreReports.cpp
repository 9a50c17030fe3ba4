// The reports of the application core: report file names, new reports, opening a saved
// report and the checks it passes first.

#include "TessaraCore.h"

#include "Brannock.h"
#include "DialogRunner.h"
#include "HelpersInterface.h"
#include "Instruction.h"
#include "LocalizationCore.h"
#include "Settings.h"
#include "VNADBInterface.h"
#include "VNADBInterfaceApi.h"
#include "VNAMessageBox.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"
#include "XmlSaver.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <QtDebug>

namespace {

// Engine page mode of a report that can be continued.
constexpr int EngineModeEdit = 0;

// One part of a report file name. Model and serial number come from the analyzer over the
// network: nothing in them may name another folder or a device, or be refused by the file system.
QString reportNamePart(const QString& text)
{
    // Both slash forms, the colon and the wildcards are replaced on every platform. Each bad
    // character becomes one hyphen, so the length stays the same: "AB/12" gives "AB-12".
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    QString part = text;
    for (QChar& c : part) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    // Only the leading dots are replaced, which rules out a part such as ".." and hidden files.
    // "..x" becomes "--x", while the dot inside "v1.2" stays.
    for (int i = 0; i < part.size() && part.at(i) == QLatin1Char('.'); ++i)
        part[i] = QLatin1Char('-');
    return part;
}

// Tells whether the file's parent is the folder itself; a file in a subfolder does not pass.
// Canonical paths are compared so that links and relative spellings of the same folder count as
// equal.
bool liesDirectlyIn(const QString& file, const QString& folder)
{
    const QString parent = QFileInfo(file).absolutePath();
    const QString canonicalParent = QFileInfo(parent).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist. If just one of the two exists, an
    // empty string is compared with a filled one and the answer is no.
    if (!canonicalParent.isEmpty() || !canonicalFolder.isEmpty())
        return canonicalParent == canonicalFolder;
    // Neither exists yet: the folder is made when the report path is set.
    return QDir::cleanPath(parent) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString versionText(const VNADeviceInfo& report)
{
    return QStringLiteral("%1 %2").arg(report.version, report.fBeta ? QStringLiteral("beta") : QStringLiteral("release"));
}

} // namespace

// --- report file names ------------------------------------------------------------------------

void TessaraCore::setCurrentDateSource(std::function<QDate()> today)
{
    currentDate = std::move(today);
}

// Builds the name from cleaned parts and tries suffixes until no such file exists. The name is
// only looked up, not reserved: until a report is saved under it, a second call on the same day
// returns the same path.
QString TessaraCore::uniqueReportPath(const QStringList& parts)
{
    const QString folder = settings->getDefaultReportPath();
    QStringList safeParts;
    for (const QString& part : parts)
        safeParts.append(reportNamePart(part));

    QString path;
    for (int n = 0;; ++n) {
        // The date is read anew for each attempt, from the source set by setCurrentDateSource or,
        // without one, from the system clock.
        const QDate today = currentDate ? currentDate() : QDate::currentDate();
        QStringList name = safeParts;
        // The C locale keeps the digits of the date the same whatever language the program runs
        // in.
        name.append(QLocale::c().toString(today, QStringLiteral("(dd_MM_yyyy)")));
        if (n > 0)
            name.append(QString::number(n));
        // The folder is joined without a separator, so the settings' path has to end with one.
        // Otherwise its last component would become the start of the file name, and the check
        // after the loop would refuse the path.
        path = folder + name.join(QLatin1Char('_')) + QStringLiteral(".orf");
        if (!QFileInfo::exists(path))
            break;
    }
    // A second barrier behind reportNamePart: it looks at the finished path, whatever the parts
    // were. Callers have to expect the empty string.
    if (!liesDirectlyIn(path, folder)) {
        qCritical().noquote() << QStringLiteral("TessaraCore::uniqueReportPath: the report name %1 leaves the "
                                                "reports folder %2")
                                     .arg(path, folder);
        return QString();
    }
    return path;
}

QFileInfo TessaraCore::getUniqueReportFileInfo(const VNADeviceInfo& device)
{
    const QString path = uniqueReportPath({device.model, device.serialNumber});
    // A refused name is returned as a default QFileInfo, whose file path is empty.
    return path.isEmpty() ? QFileInfo() : QFileInfo(path);
}

QString TessaraCore::getUniqueReportNameForWaveguide(VNADeviceInfo waveguide)
{
    // The analyzer is only borrowed from the waveguide record. With no analyzer attached the
    // result is empty, the same answer as for a refused name; newReportWithWaveguide checks the
    // pointer before it gets this far.
    const VNADeviceInfo* analyzer = waveguide.connectedDevice;
    if (!analyzer) {
        qCritical("TessaraCore::getUniqueReportNameForWaveguide: the waveguide is attached to no analyzer");
        return QString();
    }
    return uniqueReportPath({analyzer->model, analyzer->serialNumber, waveguide.model});
}

// --- new reports ------------------------------------------------------------------------------

void TessaraCore::openScheme()
{
    VNAStyleManager::instance()->prepareCssForTemplates();
    // When the pages cannot be loaded, the start screen is not told to hide and the other signals
    // are not sent either, so the operator stays where the choice was made.
    if (!engine->LoadTemplate(startScreen))
        return;
    emit signalHideStartscreen();
    // One of the two is enough: a configuration whose name contains this text in upper or lower
    // case, or the setting itself.
    const bool databaseEnabled =
        engine->getCurrentConfig().contains(QLatin1String("factory_halvern"), Qt::CaseInsensitive)
        || settings->isDatabaseEnabled();
    emit signalDbEnabled(databaseEnabled);
    emit signalUpdateTestsList();
}

void TessaraCore::newReport()
{
    // Kind -1 marks a record that describes no device. It is caught here because openScheme itself
    // does not look at the current device.
    if (currentDevice.kind == -1) {
        qCritical("TessaraCore::newReport(): Trying to start with null device object");
        return;
    }
    openScheme();
}

void TessaraCore::newReportWithWaveguide(VNADeviceInfo deviceInf)
{
    // The order of the tests matters: the attached analyzer's pointer is tested before its kind is
    // read through it.
    if (currentDevice.kind == -1 || !deviceInf.connectedDevice || deviceInf.connectedDevice->kind == -1
        || deviceInf.kind == -1) {
        qCritical("TessaraCore::newReportWithWaveguide(): Trying to start with null device object");
        return;
    }
    openSchemeForWaveguide(deviceInf);
}

void TessaraCore::openSchemeForWaveguide(VNADeviceInfo waveguide)
{
    // The path comes from the waveguide and its analyzer, and is set before the configuration and
    // the pages are loaded.
    engine->setFullReportPath(getUniqueReportNameForWaveguide(waveguide));
    engine->LoadConfigForWaveguideDevice(waveguide, VNATemplateEngine::CONNECT);
    openScheme();
}

void TessaraCore::openNewReport(QString nameDevice)
{
    // Runs its own search instead of findDevices, since only the rows that match the name may be
    // shown and selected.
    brannock->detectConnectedDevices();
    emit signalResetStartInterface();
    const int count = brannock->getCountAllConnectedDevices();
    QVector<QPair<int, QString>> rows;
    for (const auto& row : deviceRows(count)) {
        // The name is looked for anywhere in the display text, with upper and lower case kept
        // apart. Each match keeps its position in the detected list: if only the third analyzer
        // matches, it is shown as row 0 with position 2. An empty name matches every row.
        if (row.second.contains(nameDevice))
            rows.append(row);
    }
    if (rows.isEmpty()) {
        // The list state is reset and the signals are sent first; the message box comes after
        // that, and the possible end of the program last.
        noDevicesFound();
        refuseNewReport(nameDevice);
        return;
    }
    // As in findDevices, the row table is in place before row 0 is selected. The selection is
    // signalled before openScheme, which loads the pages for the configuration the engine holds by
    // then.
    showDeviceRows(rows);
    emit signalUpdateWGList(brannock->getWGDevicesInfoList());
    emit signalSelectDevice(0);
    openScheme();
}

// Chooses between three explanations: a waveguide model whose analyzer is not connected, an
// analyzer model that is known but not connected, and a name that is neither. Here the name must
// equal a model exactly, unlike the looser search in openNewReport.
void TessaraCore::refuseNewReport(const QString& nameDevice)
{
    bool known = false;
    for (int i = 0; !known && i < brannock->getCountSupportedDevices(); ++i)
        known = brannock->getSupportedDevicesInfo(i).model == nameDevice;
    bool waveguide = false;
    for (const VNADeviceInfo& record : brannock->getWGDevicesInfoList())
        waveguide = waveguide || record.model == nameDevice;
    // The name goes into a rich-text message, so it is escaped there; the log gets it unchanged.
    const QString shown = nameDevice.toHtmlEscaped();
    const QString text = waveguide
        ? tr("No analyzer for the waveguide %1 is connected: the new report cannot be started.").arg(shown)
        : known ? tr("No %1 analyzer is connected: the new report cannot be started.").arg(shown)
                : tr("\"%1\" is no analyzer model Tessara knows: the new report cannot be started.").arg(shown);
    // Waveguides count as known only from here on. The message needed the two cases apart, while
    // the log only marks names found in neither list.
    known = known || waveguide;
    qWarning().noquote() << QStringLiteral("TessaraCore::openNewReport: no connected analyzer of the type '%1'%2")
                                .arg(nameDevice, known ? QString() : QStringLiteral(" (an unknown model)"));
    // The box comes before the exit, so that the operator can read the reason before a single
    // action ends.
    Helpers::ShowMsg(startScreen, tr("Information"), text, QDialogButtonBox::Ok);
    endRefusedSingleAction();
}

void TessaraCore::restartCurrentDeviceConfiguration()
{
    // With no analyzer chosen there is no configuration to go back to. printInstruction and
    // generateGeneralEquipTable call this every time and rely on that case doing nothing.
    if (currentIndex == -1)
        return;
    engine->LoadConfig(currentDevice, VNATemplateEngine::RESTART);
    emit signalUpdateCurrentDevice(currentDevice);
}

bool TessaraCore::printInstruction(int position)
{
    const VNADeviceInfo record = brannock->getActiveSupportedDevicesInfo(position);
    // Instruction mode is switched on before the configuration and pages are loaded, so that they
    // are built in that mode.
    settings->setInstructionMode(true);
    engine->LoadConfig(record, VNATemplateEngine::INSTRUCTION);
    engine->LoadTemplate(this);
    const bool ok = engine->GetInstructionsForAllTemplates();
    if (!ok)
        qCritical("FirstScreen::ShowDevicesForInstr(): Error generating instruction");
    // Left in instruction mode, the next report would be built as instruction pages.
    settings->setInstructionMode(false);
    // Comes after instruction mode is switched off, so that the current analyzer is loaded for
    // normal work again. The failure box follows last, when the program is back in its usual
    // state.
    restartCurrentDeviceConfiguration();
    if (!ok)
        Helpers::ShowMsg(startScreen, tr("Information"),
                         tr("The instructions for %1 could not be generated.").arg(record.getDisplayedModel()),
                         QDialogButtonBox::Ok);
    return ok;
}

void TessaraCore::generateGeneralEquipTable()
{
    // The same bracket as in printInstruction: mode on, generate, mode off, then reload the
    // current analyzer's configuration.
    settings->setInstructionMode(true);
    Instruction instruction(localizationCore, nullptr);
    instruction.generateGeneralEquipTable(this, startScreen);
    settings->setInstructionMode(false);
    restartCurrentDeviceConfiguration();
}

void TessaraCore::showTemplate(int numTemplate)
{
    engine->ShowTemplate(numTemplate);
}

void TessaraCore::showMessage(const QString& title, const QString& text, QDialogButtonBox::StandardButton buttons)
{
    if (engine) {
        engine->ShowMessage(title, text, int(buttons));
        return;
    }
    // Nobody keeps the box: it goes when closed.
    auto* box = new VNAMessageBox(mainWindow, nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(title, text, int(buttons));
    box->setModal(true);
    box->show();
}

namespace {

// The credentials of an upload: the password is only read when a user name is given.
bool readCredentials(const QVariantMap& credentials, QString& user, QString& password)
{
    user = credentials.value(QStringLiteral("username")).toString();
    password = user.isEmpty() ? QString() : credentials.value(QStringLiteral("password")).toString();
    if (!user.isEmpty() && !password.isEmpty())
        return true;
    qCritical().noquote() << QStringLiteral("TessaraCore::sendReportWithDb : Username or password is empty.");
    return false;
}

// Server and network details reach a rich-text box: they are shown, never interpreted.
QString escapedDetail(const QString& message)
{
    // The line breaks put in by the sender are the only markup kept. The text is split at them,
    // each piece is escaped, and the pieces are joined with the same break.
    QStringList lines = message.split(QStringLiteral("<br>"));
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

// Saves the open report and waits until the file holds it: the upload sends the file, not the
// document. The wait is bounded; the file is whole either way, as every save replaces it at once.
void saveReportForUpload(VNATemplateEngine* engine)
{
    engine->SaveToFile();
    XmlSaver* saver = engine->getConfigReport()->getSaver();
    // With no saver, or one that is already idle, there is nothing to wait for.
    if (!saver || !saver->isBusy())
        return;
    // A local event loop keeps the program responding while the saver works, so other events are
    // handled during the wait. Whichever comes first ends it: the saver's idle signal or the timer
    // after 30000 ms, that is 30 seconds.
    QEventLoop loop;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(saver, &XmlSaver::signalIdle, &loop, &QEventLoop::quit);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(30000);
    loop.exec();
    // Both signals end the loop in the same way, so the saver is asked again to learn whether the
    // time ran out.
    if (saver->isBusy())
        qWarning().noquote() << QStringLiteral("TessaraCore::sendReportWithDb : the report is still being saved, "
                                               "uploading the file as it is.");
}

} // namespace

void TessaraCore::sendReportWithDbApi(const QVariantMap& credentials)
{
    QString user, password;
    if (!readCredentials(credentials, user, password)) {
        showMessage(tr("Attention"), tr("Username or password is empty."), QDialogButtonBox::Ok);
        return;
    }
    // This message has no button, so the operator cannot close it with one. It is taken down by
    // signalCloseMessage before the result is shown.
    showMessage(tr("Information"), tr("Sending report to database."), QDialogButtonBox::NoButton);
    saveReportForUpload(engine);

    VNADatabase::VNADBInterfaceApi client(settings->isDatabaseEnabled(), settings->getReportDatabaseUrl(), nullptr);
    client.setUserName(user);
    client.setPassword(password);
    // The user name is stored before the upload starts, so it is kept even if the upload fails.
    settings->setDbUsername(user);

    const VNADeviceInfo record = engine->GetDeviceInfo();
    client.uploadReport(engine->getConfigReport()->getFullPath(), record.deviceName, record.verificationName,
                        record.serialNumber);
    // The numeric code alone decides between success and failure; the client's text is used only
    // for the message.
    const VNADatabase::VNADBError error = client.getLastError();

    emit engine->signalCloseMessage();
    if (error.code == 0)
        showMessage(tr("Information"), tr("File successfully loaded to Database."), QDialogButtonBox::Ok);
    else
        showMessage(tr("Attention"), escapedDetail(client.getErrorMessage()), QDialogButtonBox::Ok);
}

void TessaraCore::sendReportWithDb(const QVariantMap& credentials)
{
    QString user, password;
    if (!readCredentials(credentials, user, password)) {
        showMessage(tr("Attention"), tr("Username or password is empty."), QDialogButtonBox::Ok);
        return;
    }
    showMessage(tr("Information"), tr("Sending report to database."), QDialogButtonBox::NoButton);
    saveReportForUpload(engine);

    VNADBInterface client(nullptr);
    client.setUser(user);
    client.setPassword(password);
    settings->setDbUsername(user);

    // The query service is only spoken to over https: the credentials travel with every request.
    QString host = settings->getReportDatabaseQueryHost().trimmed();
    int port = 443;
    // An optional port follows the last colon: "host:8443" gives "host" and 8443. If the part
    // after the colon is not a number from 1 to 65535, the text is left whole and port 443 stays.
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const int given = host.mid(colon + 1).toInt(&ok);
        if (ok && given > 0 && given < 65536) {
            port = given;
            host.truncate(colon);
        }
    }
    client.setConnection(QStringLiteral("https"), host, port, QStringLiteral("/query.xml"), QStringLiteral("OSTRAND"));

    // The path and the device data are copied before the first request, so the log and the upload
    // use the same values.
    const VNADeviceInfo record = engine->GetDeviceInfo();
    const QString reportPath = engine->getConfigReport()->getFullPath();
    const QString deviceName = record.deviceName;
    const QString serialNumber = record.serialNumber;
    const QString versionName = record.verificationName;

    // The file list is requested first, and its status decides whether the upload is tried at all.
    // A connection that fails here ends with the service's error text and no file is sent.
    client.getFileList(0);
    if (client.getStatus() != StatusOk) {
        emit engine->signalCloseMessage();
        qWarning().noquote() << QStringLiteral("TessaraCore::sendReportWithDb():: ") + client.getErrorMessage();
        showMessage(tr("Attention"), escapedDetail(client.getErrorMessage()), QDialogButtonBox::Ok);
        return;
    }
    qInfo().noquote() << QStringLiteral("TessaraCore::sendReportWithDb:: succeffully connected to DB");
    // The parameters of the upload are logged, but neither the user name nor the password.
    qInfo().noquote() << QStringLiteral("TessaraCore::sendReportWithDb:: uploading report with params:\n")
                             + QStringLiteral("\tfilename: ") + reportPath + QLatin1Char('\n')
                             + QStringLiteral("\tdevice:   ") + deviceName + QLatin1Char('\n')
                             + QStringLiteral("\tsn:       ") + serialNumber + QLatin1Char('\n')
                             + QStringLiteral("\tver_name: ") + versionName;

    const bool ok = client.uploadReport(reportPath, deviceName, versionName, serialNumber);
    emit engine->signalCloseMessage();
    // Both answers must be good: the upload's own result and the client's status after it.
    if (client.getStatus() == StatusOk && ok) {
        qInfo().noquote() << QStringLiteral("TessaraCore::sendReportWithDb:: file successfully loaded to Database.");
        showMessage(tr("Information"), tr("File successfully loaded to Database."), QDialogButtonBox::Ok);
        return;
    }
    qWarning().noquote() << QStringLiteral("TessaraCore::sendReportWithDb:: ") + client.getErrorMessage();
    showMessage(tr("Attention"), escapedDetail(client.getErrorMessage()), QDialogButtonBox::Ok);
}

// --- opening reports --------------------------------------------------------------------------

void TessaraCore::openReport()
{
    openReport(QString());
}

// Opens the file in one of three ways: for continuing when the analyzer and version match,
// read-only when the analyzer differs or is absent, or not at all. The file is read into a record
// of its own first, so a refused report leaves the engine's configuration and report path as they
// were.
void TessaraCore::openReport(QString reportPath)
{
    VNAStyleManager::instance()->prepareCssForTemplates();

    if (reportPath.isEmpty()) {
        reportPath = QFileDialog::getOpenFileName(
            startScreen, tr("Select report"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tessara/reports/"),
            tr("Ostrand Report File(*.orf)"));
    }
    // Still empty means the file dialog was cancelled. That is the operator's choice and not a
    // refusal, so there is no message and no exit code.
    if (reportPath.isEmpty())
        return;
    const QFileInfo reportFile(reportPath);
    // isFile fails for a missing path and for a folder alike; exists then separates the two for
    // the message.
    if (!reportFile.isFile()) {
        qCritical().noquote() << QStringLiteral("TessaraCore::openReport: Received bad filename: ") + reportPath;
        // The operator learns why nothing opens, whether the start screen stays or not.
        const QString text = reportFile.exists()
            ? tr("Incorrect file format. The error is: %1")
                  .arg(tr("'%1' is a folder, not a report file.").arg(reportPath.toHtmlEscaped()))
            : tr("File not found.");
        Helpers::ShowMsg(startScreen, tr("Information"), text, QDialogButtonBox::Ok);
        endRefusedSingleAction();
        return;
    }

    VNADeviceInfo stored;
    QString message;
    // A code other than 0 skips the comparison below and leads to the refusal at the end, with the
    // message filled in here as its detail.
    int code = stored.initFromFile(reportPath, &message);
    // The report goes on with the analyzer software that runs now.
    stored.softwareVersion = engine->GetDeviceInfo().softwareVersion;
    // A report names no folders, but its pages load their scripts and style sheets relative to
    // the device folder of its analyzer model: take it from that model's description.
    for (int i = 0; stored.dataFolder.isEmpty() && i < brannock->getCountSupportedDevices(); ++i) {
        // The search ends with the first model that supplies a data folder, and is not entered if
        // the record already has one.
        const VNADeviceInfo supported = brannock->getSupportedDevicesInfo(i);
        if (supported.model == stored.model) {
            stored.dataFolder = supported.dataFolder;
            stored.deviceFolder = supported.deviceFolder;
        }
    }
    if (code == 0) {
        const QPair<int, QString> check =
            compareCurrentDeviceWithOpened(engine->GetDeviceInfo(), settings->getFileVersion(), stored);
        code = check.first;
        message = check.second;
    }

    // A full match is not enough by itself: the engine must also be in the mode in which reports
    // are continued.
    if (code == 0 && engine->getModeEngine() == EngineModeEdit) {
        engine->setFullReportPath(reportPath);
        engine->LoadConfig(stored, VNATemplateEngine::OPEN_REPORT);
        openScheme();
        return;
    }

    // Another analyzer or none: the report may still be read.
    QString question;
    if (code == -4)
        question = tr("Device type does not match the one stored in the report.<br>Do you want to open the report in "
                      "read-only mode?");
    else if (code == -3)
        question = tr("Device serial number does not match the one stored in the report.<br>Do you want to open the "
                      "report in read-only mode?");
    // With no analyzer connected (-7) the question stays empty and the report opens read-only
    // without asking. For -3 and -4 the operator is asked only in interactive mode; a single
    // action goes straight to reading. An answer of 0 from the box means cancel.
    if (code == -7 || !question.isEmpty()) {
        const bool interactive = settings->getApplicationMode() == Settings::ModeInteractive;
        if (!question.isEmpty() && interactive
            && Helpers::ShowMsg(startScreen, tr("Information"), question,
                                QDialogButtonBox::Ok | QDialogButtonBox::Cancel) == 0)
            return;
        engine->setFullReportPath(reportPath);
        engine->LoadConfig(stored, VNATemplateEngine::OPEN_REPORT_READ);
        openScheme();
        return;
    }

    // Refused: the engine keeps its report path, so nothing is ever saved into this file.
    QString text;
    // What the message contains depends on the code: the reading error for -2, the report's
    // version text for -5 and -6. Codes without a text of their own are shown as a number with the
    // message.
    switch (code) {
    case -1:
        text = tr("File not found.");
        break;
    case -2:
        text = tr("Incorrect file format. The error is: %1").arg(message);
        break;
    case -5:
        text = tr("File was created by a later version of Tessara, the opening is not possible.<br>Please, update "
                  "Tessara to version %1.")
                   .arg(message);
        break;
    case -6:
        text = tr("File was created by version [%1] of Tessara, the opening is not possible.").arg(message);
        break;
    default:
        text = tr("Error code: %1, Error msg: %2").arg(QString::number(code), message);
        break;
    }
    Helpers::ShowMsg(startScreen, tr("Information"), text, QDialogButtonBox::Ok);
    endRefusedSingleAction();
}

void TessaraCore::endRefusedSingleAction()
{
    // The start screen stays for the operator's next choice; a single action has nothing left.
    if (settings->getApplicationMode() != Settings::ModeSingleAction)
        return;
    qWarning().noquote() << QStringLiteral("TessaraCore: the single action cannot go on, the program ends");
    // The exit code lets whoever started the program tell a refused report from a normal end.
    DialogRunner::current()->exit(RefusedReportExitCode);
}

// --- report checks ----------------------------------------------------------------------------

QPair<int, QString> compareCurrentDeviceWithOpened(const VNADeviceInfo& current, const QString& fileVersion,
                                                   const VNADeviceInfo& opened)
{
    const QString currentHead = QStringLiteral("compareCurrentDeviceWithOpened: currenDevice: ");
    const QString currentIndent(currentHead.size(), QLatin1Char(' '));
    qDebug().noquote() << currentHead + QStringLiteral("serial_number: ") + current.serialNumber + QLatin1Char('\n')
                              + currentIndent + QStringLiteral("device:        ") + current.deviceName + QLatin1Char('\n')
                              + currentIndent + QStringLiteral("git_revision:  ") + current.revision;
    const QString openedHead = QStringLiteral("compareCurrentDeviceWithOpened: openedDevice: ");
    const QString openedIndent(openedHead.size(), QLatin1Char(' '));
    qDebug().noquote() << openedHead + QStringLiteral("serial_number: ") + opened.serialNumber + QLatin1Char('\n')
                              + openedIndent + QStringLiteral("device:        ") + opened.deviceName + QLatin1Char('\n')
                              + openedIndent + QStringLiteral("svn_version:   ") + opened.revision + QLatin1Char('\n')
                              + openedIndent + QStringLiteral("version:       ") + opened.version + QLatin1Char('\n')
                              + openedIndent + QStringLiteral("fBeta:         ")
                              + (opened.fBeta ? QStringLiteral("true") : QStringLiteral("false"));

    const QString message = versionText(opened);
    // The version is compared before the other checks, so its log lines appear even without an
    // analyzer, but the result is used only when serial number and device name agree. A different
    // analyzer therefore hides a version that would be refused.
    const int versionResult = versionCompare(opened.version, fileVersion, opened.fBeta);

    // An empty device name is what counts as no analyzer; the serial number is not consulted.
    if (current.deviceName.isEmpty()) {
        qDebug("compareCurrentDeviceWithOpened: no device connected");
        return {-7, message};
    }
    if (current.serialNumber == opened.serialNumber && current.deviceName == opened.deviceName && versionResult == 0) {
        qDebug("compareCurrentDeviceWithOpened: no error");
        return {0, message};
    }
    if (current.serialNumber != opened.serialNumber) {
        qDebug().noquote() << QStringLiteral("compareCurrentDeviceWithOpened: bad serial number:\n\tcurrent dev: ")
                                  + current.serialNumber + QStringLiteral("\n\topened  dev: ") + opened.serialNumber;
        return {-3, message};
    }
    if (current.deviceName != opened.deviceName) {
        qDebug("compareCurrentDeviceWithOpened: bad device");
        return {-4, message};
    }
    qDebug("compareCurrentDeviceWithOpened: version error");
    // Serial number and device name are equal at this point, so the version result cannot be 0
    // here.
    return {versionResult, message};
}

int versionCompare(const QString& reportVersion, const QString& appVersion, bool beta)
{
    qDebug().noquote() << QStringLiteral("versionCompare: report version: ") + reportVersion;
    qDebug().noquote() << QStringLiteral("versionCompare: app version:    ") + appVersion;

    const QStringList report = reportVersion.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList app = appVersion.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // Both versions need four parts. Any other count is refused with -5, for a beta report as
    // well.
    if (report.size() != 4 || app.size() != 4) {
        qCritical("versionCompare: Count of version parameters error!");
        return -5;
    }
    for (int i = 0; i < 4; ++i) {
        bool reportOk = false;
        bool appOk = false;
        const qlonglong r = report.at(i).toLongLong(&reportOk, 10);
        const qlonglong a = app.at(i).toLongLong(&appOk, 10);
        if (!reportOk || !appOk) {
            qCritical().noquote() << QStringLiteral("versionCompare: Error converting version number. Received ")
                                         + report.at(i) + QStringLiteral(" and ") + app.at(i);
            return -5;
        }
        if (r > a)
            return beta ? -6 : -5;
        if (r < a)
            return beta ? -6 : 0;
    }
    // Reached only when all four numbers are equal, the one case in which a beta report is
    // accepted.
    return 0;
}
