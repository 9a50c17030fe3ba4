// A test page's documents: composing the document of a page mode and print mode with its
// script prelude, loading and showing it live or in a print view, and the calls into the
// page's script.

#include "VNATemplate.h"

#include "FileTools.h"
#include "LocalizationCore.h"
#include "Localizator.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "VNABrannockThread.h"
#include "VNAConfig.h"
#include "VNALoadFile.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QWebElement>
#include <QWebFrame>
#include <QWebInspector>
#include <QWebPage>

namespace {

// A function-local static handed out by reference: the setter below writes through it, and all
// pages share the one value. The default is two minutes.
int& printReadyWait()
{
    static int ms = 120000;
    return ms;
}

int& instructionWait()
{
    static int ms = 10000;
    return ms;
}

} // namespace

// Chooses the text together with what the prelude needs to know: whether it is a print view and
// which print mode applies. An unknown print mode gives a document that is not valid. A known one
// whose template has no such file is valid with an empty text, so a caller that prints has to
// check both.
VNATemplate::Document VNATemplate::documentFor(VNATemplateMode pageMode, int printMode) const
{
    Document document;
    switch (pageMode) {
    case EDIT:
        document = {true, false, 0, templateInfo.editPage};
        break;
    case READ:
        document = {true, false, 0, templateInfo.readPage};
        break;
    // The instruction page always goes with the instruction print mode, whatever print mode was
    // passed in.
    case INSTR:
        document = {true, true, Helpers::BASE_INSTR, templateInfo.instructionPage};
        break;
    case PRINT:
        switch (printMode) {
        case Helpers::BASE_PRINT:
            document = {true, true, printMode, templateInfo.basePrintPage};
            break;
        // These three print modes share one page text. The prelude tells them apart, as
        // qt_MU_Enabled is true only for HALVERN_CERT_UNC_PRINT among them.
        case Helpers::HALVERN_CERT_SHORT_PRINT:
        case Helpers::HALVERN_CERT_PRINT:
        case Helpers::HALVERN_CERT_UNC_PRINT:
            document = {true, true, printMode, templateInfo.halvernCertPrintPage};
            break;
        case Helpers::FACTORY_CERT_PRINT:
        case Helpers::REPAIR_CERT_PRINT:
        case Helpers::FACTORY_CERT_SHORT_PRINT:
            document = {true, true, printMode, templateInfo.factoryCertPrintPage};
            break;
        case Helpers::BASE_INSTR:
            document = {true, true, printMode, templateInfo.instructionPage};
            break;
        case Helpers::HALVERN_CERT_SYSTEM:
            document = {true, true, printMode, templateInfo.halvernSystemCertPrintPage};
            break;
        default:
            break;
        }
        break;
    }
    return document;
}

// Builds the names under which the page's script reaches the host. A live page gets the working
// model and the device objects; a print view gets the print model and no device, so rendering a
// report cannot reach the hardware by these names. The const_casts are needed because the method
// is const while the list takes plain pointers.
VNAJsObjectList VNATemplate::hostObjects(VNATemplateEngine* owner, bool live) const
{
    // Only models 1 to 5 have a computation; for any other value the name MODEL is not registered.
    const bool hasModel = templateInfo.model >= 1 && templateInfo.model <= 5;
    VNAJsObjectList list;
    list.addJsObject(QStringLiteral("CORE"), mainWindow);
    list.addJsObject(QStringLiteral("REPORT"), const_cast<VNATemplate*>(this));
    list.addJsObject(QStringLiteral("ENGINE"), owner);
    if (hasModel)
        list.addJsObject(QStringLiteral("MODEL"), live ? modelThread : printModel);
    list.addJsObject(QStringLiteral("LOAD_FILE"), loadFile.data());
    list.addJsObject(QStringLiteral("POWER_METER"), const_cast<VNAPowerMetrThread*>(&powerMeter));
    list.addJsObject(QStringLiteral("SETTINGS"), settings);
    if (!live)
        return list;
    if (owner && owner->GetBrannock()) {
        qDebug("VNATemplate::Load(): Brannock loaded");
        list.addJsObject(QStringLiteral("DEV_CONTROLLER"), owner->GetBrannock());
        qDebug("VNATemplate::Load(): Setting spectrum analyzer");
        list.addJsObject(QStringLiteral("SPEC_AN"), owner->GetBrannock()->getSpectrumAnalyzer());
    } else {
        qWarning("VNATemplate::Load(): No Brannock");
    }
    return list;
}

// Loads the document of the current mode into the page's own view. The prelude stands in front of
// the text, so its constants exist before the page's own scripts run. loadedMode is recorded for
// showPage, which uses it to decide whether a new load is needed.
void VNATemplate::Load(VNATemplateEngine* owner)
{
    qDebug().noquote().nospace() << "VNATemplate::Load(): " << templateInfo.shortName << " mode: " << int(mode)
                                 << " MODEL: " << templateInfo.model;
    VNAJsObjectList objects = hostObjects(owner, true);
    const Document document = documentFor(mode, printMethod.mode);
    if (!document.valid)
        return;
    loadedMode = mode;
    webView->loadHtml(buildScriptPrelude(document.printView, document.printMode) + document.text, contextUrl(),
                      &objects, false);
}

// Brings the live page to the front and loads it again only if its mode changed since the last
// load, or every time in debug mode, where the texts are first read afresh from disk. In EDIT mode
// it then sees to it that the script's initialization() runs once the document is there.
void VNATemplate::showPage(VNATemplateEngine* owner)
{
    if (inspector)
        inspector->showMinimized();
    if (debugMode())
        reloadTexts(true);
    webView->show();
    if (debugMode() || mode != loadedMode)
        Load(owner);
    loadedMode = mode;

    // Removes the connection left by an earlier call. Without this, repeated showing would run the
    // initialization several times per load, and a page that has left EDIT mode would still be
    // initialized.
    disconnect(webView, &QWebView::loadFinished, this, &VNATemplate::JSinitialization);
    if (mode != EDIT)
        return;
    // Three states are told apart: loaded, where the script can run at once; load finished but not
    // yet reported as loaded; and load still pending, where the signal is yet to come.
    if (webView->isLoaded()) {
        JSinitialization();
    } else if (!webView->isLoadPending()) {
        // The load ended inside the call that started it: its end has been announced already,
        // and the host objects are registered by a call still queued. Run behind that call.
        QMetaObject::invokeMethod(this, "JSinitialization", Qt::QueuedConnection);
    } else {
        // The connection stays until the next showPage, so a further load before then initializes
        // the page again.
        connect(webView, &QWebView::loadFinished, this, &VNATemplate::JSinitialization);
    }
}

// Renders the page into a foreign view for printing or export and returns only when printReady is
// set or the wait time is over. Events are processed meanwhile, so other code can run before this
// returns.
void VNATemplate::Show(VNAWebView* view, VNATemplateEngine* owner, const Helpers::VNAPrintMode& method)
{
    // Cleared before the load starts; a flag left from the previous print would end the wait at
    // once.
    printReady = false;
    // UniqueConnection keeps a second print into the same view from delivering each model update
    // twice.
    if (printModel)
        connect(printModel, SIGNAL(signalUpdateModel(QString, QString)), view, SLOT(slotUpdateModel(QString, QString)),
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    if (debugMode())
        reloadTexts(true);
    VNAJsObjectList objects = hostObjects(owner, false);
    qDebug().noquote().nospace() << "VNATemplate::Show::pathContext: " << pathContext << "in template: "
                                 << templateInfo.shortName;

    // Checked before anything is loaded, so a missing layout leaves the view as it was and costs
    // no waiting time.
    const Document document = documentFor(PRINT, method.mode);
    if (!document.valid || document.text.isEmpty()) {
        qWarning().noquote() << QStringLiteral("VNATemplate::Show: the page '%1' has no print layout for print mode %2")
                                    .arg(getName())
                                    .arg(method.mode);
        return;
    }
    view->loadHtml(buildScriptPrelude(document.printView, document.printMode) + document.text, contextUrl(), &objects,
                   true);

    // The flag is polled rather than awaited as a signal, so a page that became ready during
    // loadHtml, before the loop started, is noticed as well. The time limit only sets a flag, and
    // the next poll ends the loop, up to about 100 ms later.
    QEventLoop loop;
    bool timedOut = false;
    QTimer poll;
    poll.setInterval(100);
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (printReady || timedOut) {
            poll.stop();
            loop.quit();
        }
    });
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, [&timedOut] { timedOut = true; });
    poll.start();
    limit.start(printReadyWait());
    loop.exec();
    if (!printReady)
        qWarning().noquote() << QStringLiteral("VNATemplate::Show: the page '%1' was not ready after %2 ms; it is used as loaded")
                                    .arg(getName())
                                    .arg(printReadyWait());
}

// Uses the same condition as Show, so a caller can find out beforehand whether a print mode would
// give a page. The two checks have to stay alike.
bool VNATemplate::hasPrintDocument(int printMode) const
{
    const Document document = documentFor(PRINT, printMode);
    return document.valid && !document.text.isEmpty();
}

// Takes the instruction block out of the live page and keeps it, so later calls return the stored
// text. Without an instruction text, or outside EDIT mode, nothing is fetched and the stored text
// is returned, which may be empty.
QString VNATemplate::getInstructionHtml()
{
    if (!templateInfo.instructionText.isEmpty() && instructionHtml.isEmpty() && mode == EDIT) {
        if (!webView->isLoaded()) {
            // The end of the load is announced to isLoaded() by a queued call, so the wait asks
            // the view itself rather than waiting for a signal that may have gone already.
            QEventLoop loop;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &loop, [&] {
                if (webView->isLoaded())
                    loop.quit();
            });
            // An upper limit for the wait: if the page is still not loaded then, whatever the
            // document holds at that moment is searched.
            QTimer::singleShot(instructionWait(), &loop, &QEventLoop::quit);
            poll.start(10);
            loop.exec();
        }
        QWebElement instruction = webView->page()->mainFrame()->findFirstElement(QStringLiteral("div#instruction"));
        // The inline style is emptied on the live element itself, so the copy does not carry along
        // styling the page had set there, such as being hidden. If the element is not found, the
        // result is empty and the next call tries again.
        instruction.setAttribute(QStringLiteral("style"), QStringLiteral(""));
        instructionHtml = instruction.toOuterXml();
    }
    return instructionHtml;
}

// Replaces the page texts from the bundle with ones composed from the template's source folder:
// header plus page file, localised, then with the script files inserted. All checks of the folder
// come before the first assignment, so a refused or missing folder leaves the old texts complete.
// It changes only the texts; the caller has to load the page for them to show.
void VNATemplate::reloadTexts(bool keepMainLocalization)
{
    // Without a source folder (the item names none, or it was refused) the bundle's texts stay.
    if (templateDir.isEmpty())
        return;
    const QString program = settings ? settings->getExecPath() : Helpers::programFolder();
    // The analyzer's socket variant of a version is the one developed on disk.
    QString dir = QString(templateDir).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only the first "version_" is rewritten: "x/version_1.0" becomes "x/version_socket_1.0". A
    // path without it is used as it stands.
    const int version = dir.indexOf(QLatin1String("version_"));
    if (version >= 0)
        dir.insert(version + int(qstrlen("version_")), QLatin1String("socket_"));
    // Its scripts run with the page's host objects: the rewritten folder must still lie below
    // the program folder.
    if (!Helpers::isInsideFolder(program, dir)) {
        qWarning().noquote() << QStringLiteral("VNATemplate::reloadTexts(): template folder refused: ") + dir;
        return;
    }
    // cleanPath drops a trailing separator, so exactly one is added, and the file names below can
    // simply be appended.
    const QString folder = QDir::cleanPath(program + QLatin1Char('/') + dir) + QLatin1Char('/');
    if (!QFileInfo(folder).isDir()) {
        qWarning().noquote() << QStringLiteral("VNATemplate::reloadTexts(): no template folder ") + folder;
        return;
    }

    // Saved because the table is overwritten further down, before it is decided whether the old
    // one is to be kept.
    const QString savedLocalization = templateInfo.localizationJson;
    const Tools::Localizator pageTable =
        localizationCore ? localizationCore->getLocalizatorFromDirectory(folder) : Tools::Localizator();
    const Tools::Localizator scriptTable =
        localizationCore ? localizationCore->getLocalizatorFromFile(QStringLiteral("local_js")) : Tools::Localizator();
    const QString headers = program + QStringLiteral("/../Corvex/data/template/");
    const int kind = templateInfo.kind;
    const bool mainTable = kind == VNATemplateInfo::MainTable;

    // Header, page file, localisation; the script files are inserted by insertScripts.
    const auto compose = [&](const QString& file, const QString& header) {
        const QString text = (header.isEmpty() ? QString() : Tools::getFileText(headers + header))
            + Tools::getFileText(folder + file);
        // The page's own table is applied first, so the shared script table only sees what that
        // one left.
        return scriptTable.localizeText(pageTable.localizeText(text));
    };
    // Each pass works on the result of the one before, starting with the template folder and then
    // taking the sub-folders in the order given.
    const auto insertScripts = [&](QString text, const QStringList& subFolders) {
        text = Tools::insertJsFilesInText(text, folder);
        for (const QString& sub : subFolders)
            text = Tools::insertJsFilesInText(text, folder + sub);
        return text;
    };
    const QStringList printFolders{QStringLiteral("PrintMode"), QStringLiteral("PrintMode/base"),
                                   QStringLiteral("PrintMode/halvern_cert")};

    // The short header is the default; only the two templates named here get a full one.
    QString factoryHeader = QStringLiteral("header_short_factory_cert_print.html");
    if (templateInfo.name == QLatin1String("Factory Certificate"))
        factoryHeader = QStringLiteral("header_full_factory_cert_print.html");
    else if (templateInfo.name == QLatin1String("Repair Certificate"))
        factoryHeader = QStringLiteral("header_full_repair_cert_print.html");
    const bool shortCertificate = kind == VNATemplateInfo::CalibrationCertificate
        || kind == VNATemplateInfo::Equipment || kind == VNATemplateInfo::EquipmentPeriodic;
    // Equipment is in both lists: it takes the short header for the certificate and the system
    // header for the system certificate. Kinds outside this list take the factory header for the
    // system layout.
    const bool systemCertificate =
        kind == VNATemplateInfo::Equipment || kind == VNATemplateInfo::SystemCalibrationCertificate;

    // The main table gets no header for its edit, read and instruction pages, while its print
    // layouts do get one.
    const QString edit = compose(QStringLiteral("template.html"), mainTable ? QString() : QStringLiteral("header.html"));
    templateInfo.localizationJson = pageTable.toJsonStringFormat();
    templateInfo.editPage = insertScripts(edit, {});

    // Read without compose, so the summary script gets its script files but neither a header nor
    // localisation.
    templateInfo.mainScript = insertScripts(Tools::getFileText(folder + QStringLiteral("template_main.js")), {});
    // The main table's page may be holding the combined table of all pages, which the table of its
    // own folder must not replace when the caller asks to keep it.
    if (keepMainLocalization && mainTable)
        templateInfo.localizationJson = savedLocalization;

    templateInfo.readPage =
        insertScripts(compose(QStringLiteral("ReadMode/base_read_template.html"),
                              mainTable ? QString() : QStringLiteral("header_base_read.html")),
                      {QStringLiteral("ReadMode")});
    templateInfo.instructionPage =
        insertScripts(compose(QStringLiteral("Instr/base_instr_template.html"),
                              mainTable ? QString() : QStringLiteral("header_base_instr.html")),
                      {QStringLiteral("Instr")});
    templateInfo.basePrintPage = insertScripts(
        compose(QStringLiteral("PrintMode/base/base_print_template.html"), QStringLiteral("header_base_print.html")),
        printFolders);
    templateInfo.halvernCertPrintPage =
        insertScripts(compose(QStringLiteral("PrintMode/halvern_cert/halvern_cert_print_template.html"),
                              shortCertificate ? QStringLiteral("header_short_halvern_cert_print.html")
                                               : QStringLiteral("header_full_halvern_cert_print.html")),
                      printFolders);
    templateInfo.factoryCertPrintPage =
        insertScripts(compose(QStringLiteral("PrintMode/factory_cert/factory_cert_print_template.html"), factoryHeader),
                      printFolders + QStringList{QStringLiteral("PrintMode/factory_cert")});
    templateInfo.halvernSystemCertPrintPage =
        insertScripts(compose(QStringLiteral("PrintMode/halvern_cert_system/halvern_cert_print_template.html"),
                              systemCertificate ? QStringLiteral("header_halvern_cert_system_print.html") : factoryHeader),
                      {QStringLiteral("PrintMode"), QStringLiteral("PrintMode/base")});
}

// An empty context is passed on unchanged; with a separator added it would turn into the root
// folder.
QUrl VNATemplate::contextUrl() const
{
    // The context is a folder: its URL ends with a separator, or the page's relative
    // references would resolve in the folder above it.
    if (pathContext.isEmpty() || pathContext.endsWith(QLatin1Char('/')) || pathContext.endsWith(QLatin1Char('\\')))
        return QUrl::fromLocalFile(pathContext);
    return QUrl::fromLocalFile(pathContext + QLatin1Char('/'));
}

int VNATemplate::printReadyWaitTime()
{
    return printReadyWait();
}

// Applies to all pages from their next print on; a wait already running keeps the limit it started
// with.
void VNATemplate::setPrintReadyWaitTime(int ms)
{
    printReadyWait() = ms;
}

int VNATemplate::instructionWaitTime()
{
    return instructionWait();
}

void VNATemplate::setInstructionWaitTime(int ms)
{
    instructionWait() = ms;
}

// Writes the script block of constants that page scripts rely on: the mode, the print mode, the
// localisation tables, values from the report and switches. It is built for each load, because
// most of these depend on the mode or on the current report data.
QString VNATemplate::buildScriptPrelude(bool printView, int printMode)
{
    // The instruction print wins over the print view: printing with BASE_INSTR yields INSTR, any
    // other print view PRINT. A live page with print mode 0 keeps its own mode.
    VNATemplateMode effective = mode;
    if (printMode == Helpers::BASE_INSTR)
        effective = INSTR;
    else if (printView)
        effective = PRINT;

    // Indexed by the value of VNATemplateMode, so the names must stay in the order of that enum.
    static const char* const modeNames[] = {"EDIT", "READ", "PRINT", "INSTR"};
    // Indexed by the print mode number, with several numbers sharing one name. A new print mode
    // needs an entry here and a higher limit in knownPrintMode; a number outside 0 to 8 falls back
    // to the first entry, BASE_PRINT.
    static const char* const printModeNames[] = {"BASE_PRINT",         "HALVERN_CERT_PRINT", "HALVERN_CERT_PRINT",
                                                 "HALVERN_CERT_PRINT", "FACTORY_CERT_PRINT", "BASE_PRINT",
                                                 "REPAIR_CERT_PRINT",  "HALVERN_CERT_SYSTEM", "FACTORY_CERT_SHORT_PRINT"};
    const bool knownPrintMode = printMode >= 0 && printMode <= 8;
    // The report value counts as on when it contains "true" in any letter case, but a repair
    // certificate never shows the column.
    const bool columnMu = printMode != Helpers::REPAIR_CERT_PRINT
        && GetData(QStringLiteral("main/column_mu_enable")).toString().contains(QLatin1String("true"), Qt::CaseInsensitive);
    // Live pages are passed print mode 0 and so get true here; only the three certificate modes
    // named switch it off.
    const bool mu = printMode != Helpers::HALVERN_CERT_SHORT_PRINT && printMode != Helpers::HALVERN_CERT_PRINT
        && printMode != Helpers::HALVERN_CERT_SYSTEM;
    const bool inverse = effective == INSTR || VNAStyleManager::instance()->isInstructionImagesInverted();
    const Tools::Localizator* shared = engine ? engine->getSharedLocalizator() : nullptr;
    // An empty table would leave "const x = ;", a syntax error that stops the whole block and with
    // it every constant in it.
    const auto orEmptyObject = [](const QString& json) { return json.isEmpty() ? QStringLiteral("{}") : json; };
    const auto boolText = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };

    // The order counts, since qt_ModeAppSRP and qt_PrintMode read objects declared further up. The
    // numbers of qt_VNATemplateMode repeat the C++ enum and must change with it. Texts from the
    // report go through scriptStringLiteral, so that a quote in them does not end the literal.
    QStringList statements{
        QStringLiteral("const EN = 'EN', RU = 'RU';"),
        QStringLiteral("const qt_Device = { D_NONE: 0, KX1100: 1, KX4040: 2, KX6020: 3, QM4040: 4, QM6020: 5, "
                       "Marlow210: 6, Marlow610: 7, Marlow620: 8, VR40: 9, VR110: 10, VRP4: 11, VRP50: 12, "
                       "VRP150: 13, ZN1107: 14, ZN1118: 15, ZN2118: 16 };"),
        QStringLiteral("const qt_TypeTest = { T_NONE: 0, UncorrectedParameters: 1, TCMaPAT: 2, Example: 3, "
                       "AccuracyMeasurement: 4, AccuracyMeasurementNoUncorrected: 5 };"),
        QStringLiteral("const qt_TypeViewer = { PLOT: 0, TableResult: 1 };"),
        QStringLiteral("const qt_VNATemplateMode = { EDIT: 0, READ: 1, PRINT: 2, INSTR: 3 };"),
        QStringLiteral("const qt_VNATemplateSave = { SAVE: true, NO_SAVE: false };"),
        QStringLiteral("const qt_ModeAppSRP = qt_VNATemplateMode.%1;").arg(QLatin1String(modeNames[effective])),
        QStringLiteral("const qt_LocalizationF = ")
            + VNAWebView::scriptStringLiteral(GetData(QStringLiteral("main/localization_standart")).toString()) + QLatin1Char(';'),
        QStringLiteral("const qt_id = %1;").arg(indexInConfig),
        QStringLiteral("const qt_LOCALIZATION = ") + orEmptyObject(templateInfo.localizationJson) + QLatin1Char(';'),
        QStringLiteral("const qt_Buttons = { NONE: 0, OK: 0x00000400, YES: 0x00004000, NO: 0x00010000, "
                       "CANCEL: 0x00400000 };"),
        QStringLiteral("const qt_CurrentDevice = ")
            + VNAWebView::scriptStringLiteral(GetData(QStringLiteral("main/device_info/device")).toString()) + QLatin1Char(';'),
        QStringLiteral("const qt_FileInfo = { Type_file: { TXT: 0, SnP: 1, CTI: 2, ODSF: 3 }, "
                       "Freq_units: { Hz: 1, KHz: 2, MHz: 3, GHz: 4 }, Format: { DB: 0, MA: 1, RI: 2 }, "
                       "Type_freq_ODSF: { FREQ_SF: 0, FREQ_P: 1 }, Type_data_ODSF: { CAL_KIT: 2, ADAPTER: 3, "
                       "UNC_ATT: 4, LINE_ACT_UNC: 5, LINE_ACT_UNC_KX: 6, UNC_SHORT: 7 } };"),
        QStringLiteral("const qt_VNAReadMode = { BASE_READ: 0, CERT_READ: 1 };"),
        QStringLiteral("const qt_VNAPrintMode = { BASE_PRINT: 0, HALVERN_CERT_PRINT: 1, FACTORY_CERT_PRINT: 2, "
                       "REPAIR_CERT_PRINT: 3, FACTORY_CERT_SHORT_PRINT: 4 };"),
        QStringLiteral("const qt_ReadMode = qt_VNAReadMode.BASE_READ;"),
        QStringLiteral("const qt_PrintMode = qt_VNAPrintMode.%1;")
            .arg(QLatin1String(printModeNames[knownPrintMode ? printMode : 0])),
        QStringLiteral("const qt_Column_MU_Enabled = %1;").arg(boolText(columnMu)),
        QStringLiteral("const qt_MU_Enabled = %1;").arg(boolText(mu)),
        QStringLiteral("const qt_SHARED_LOCALIZATION = ")
            + (shared ? orEmptyObject(shared->toJsonStringFormat()) : QStringLiteral("{}")) + QLatin1Char(';'),
        QStringLiteral("const qt_fDebug = %1;").arg(boolText(debugMode())),
        QStringLiteral("const qt_img_path_suffix = \"%1\";").arg(inverse ? QStringLiteral("_inverse") : QString()),
    };
    return QStringLiteral("<script type='text/javascript'>\n\t") + statements.join(QStringLiteral("\n\t"))
        + QStringLiteral("\n</script>");
}

// Runs the script in the page's own live view and waits for its result; a view filled by Show is
// not reached. A script that throws, for instance because the page lacks the called function,
// gives an invalid QVariant.
QVariant VNATemplate::evaluate(const QString& script)
{
    return webView->page()->mainFrame()->evaluateJavaScript(script);
}

QVariant VNATemplate::exitTest()
{
    return evaluate(QStringLiteral("ExitTest();"));
}

QVariant VNATemplate::runSlotUpdate()
{
    return evaluate(QStringLiteral("SlotUpdate();"));
}

QVariant VNATemplate::runUpdateCalibrationData()
{
    return evaluate(QStringLiteral("UpdateCalibrationData();"));
}

void VNATemplate::runClearTable()
{
    evaluate(QStringLiteral("ClearTable();"));
}

// showPage also calls this by its name in a string, so renaming it, or making it unreachable for
// the meta-object system, breaks the queued call without a compile error.
void VNATemplate::JSinitialization()
{
    guardPageCall("VNATemplate::JSinitialization", [this] { evaluate(QStringLiteral("initialization();")); });
}

// Only sets a variable; a script that is busy has to look at it to stop.
void VNATemplate::cancelJS()
{
    evaluate(QStringLiteral("qt_JSCanceled = true;"));
}

void VNATemplate::cancelPowerMeter()
{
    powerMeter.Cancel();
}

// Does nothing outside EDIT mode or without a configuration, so the engine can call it on the
// active page without checking the mode.
void VNATemplate::save()
{
    if (mode == EDIT && configReport)
        configReport->save();
}
