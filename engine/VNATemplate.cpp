#include "VNATemplate.h"

#include "PageCallGuard.h"

#include "Settings.h"
#include "VNAComputationFactory.h"
#include "VNAConfig.h"
#include "VNALoadFile.h"
#include "VNAStyleManager.h"
#include "VNATemplateEngine.h"
#include "Instruction.h"
#include "LocalizationCore.h"
#include "Localizator.h"
#include "VNABrannockThread.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNAWebView.h"
#include "XmlHelper.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWebElement>
#include <QWebFrame>
#include <QWebInspector>
#include <QWebPage>


namespace {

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

// One step of a report path.
struct PathStep
{
    enum Form { Plain, Position, Identifier, Invalid };
    Form form = Invalid;
    QString tag;
    int position = -1;
    QString identifier;
};

// "name", "name[n]" (n decimal digits) or "name[text]"; the tag is what stands before the
// last bracket group. An empty part, an empty tag or a position beyond an int is invalid.
PathStep parseStep(const QString& part)
{
    PathStep step;
    QString tag = part;
    const int open = part.endsWith(QLatin1Char(']')) ? part.lastIndexOf(QLatin1Char('[')) : -1;
    if (open >= 0) {
        tag = part.left(open);
        const QString inside = part.mid(open + 1, part.size() - open - 2);
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        if (digits.match(inside).hasMatch()) {
            bool ok = false;
            step.position = inside.toInt(&ok);
            step.form = ok ? PathStep::Position : PathStep::Invalid;
        } else {
            step.form = PathStep::Identifier;
            step.identifier = inside;
        }
    } else {
        step.form = PathStep::Plain;
    }
    step.tag = tag;
    if (tag.isEmpty())
        step.form = PathStep::Invalid;
    return step;
}

// The child `step` names; for a position past the end, `*count` is the number of children with
// the step's tag.
QDomElement findStep(const QDomElement& parent, const PathStep& step, int* count = nullptr)
{
    const QString idd = QStringLiteral("idd");
    switch (step.form) {
    case PathStep::Plain:
        return parent.firstChildElement(step.tag);
    case PathStep::Position: {
        int seen = 0;
        for (QDomElement child = parent.firstChildElement(step.tag); !child.isNull();
             child = child.nextSiblingElement(step.tag)) {
            if (seen++ == step.position)
                return child;
        }
        if (count)
            *count = seen;
        return QDomElement();
    }
    case PathStep::Identifier: {
        // An exact identifier first: "item[Accuracy]" must not land in "AccuracyMeasurement"
        // when an "Accuracy" item exists.
        QDomElement contains;
        for (QDomElement child = parent.firstChildElement(step.tag); !child.isNull();
             child = child.nextSiblingElement(step.tag)) {
            const QString value = child.attribute(idd);
            if (step.identifier.isEmpty() || value.compare(step.identifier, Qt::CaseInsensitive) == 0)
                return child;
            if (contains.isNull() && value.contains(step.identifier, Qt::CaseInsensitive))
                contains = child;
        }
        return contains;
    }
    case PathStep::Invalid:
        break;
    }
    return QDomElement();
}

} // namespace

VNATemplate::VNATemplate(VNAConfig* report, VNATemplateEngine* engine, QObject* mainWindow, Settings* settings,
                         QObject* parent)
    : QObject(parent)
    , engine(engine)
    , settings(settings)
    , configReport(report)
    , mainWindow(mainWindow)
{
    webView = new VNAWebView(nullptr);
    loadFile = new VNALoadFile(settings, mainWindow);
    loadFile->setTemplateEngine(engine);

    mode = loadedMode = engine ? VNATemplateMode(engine->getModeEngine()) : READ;
    webView->setZoomFactor(VNAStyleManager::instance()->getScale());
    powerMeter.setDemo(settings && settings->isDemo());

    if (debugMode() || webDebugMode()) {
        webView->setDeveloperExtras(true);
        inspector = new QWebInspector(nullptr);
        inspector->setPage(webView->page());
        inspector->hide();
        inspector->setMinimumSize(900, 600);
    }

    connect(webView, &QWebView::loadFinished, this, &VNATemplate::signalLoadFinished);
    connect(webView, &VNAWebView::signalClose, this, &VNATemplate::signalWebViewClose);
    connect(VNAStyleManager::instance(), &VNAStyleManager::signalChangeScale, this, &VNATemplate::changeWebViewScale);
    webView->hide();
}

VNATemplate::~VNATemplate()
{
    webView->deleteLater();
    delete inspector;
    if (modelThread)
        VNAComputationFactory::removeLive(templateInfo.model, modelThread);
    delete printModel;
    delete loadFile.data();
}

bool VNATemplate::debugMode() const
{
    return settings && settings->isDebug();
}

bool VNATemplate::webDebugMode() const
{
    return settings && settings->isWebDebug();
}

void VNATemplate::setLocalizationCore(Tools::LocalizationCore* core)
{
    localizationCore = core;
}

void VNATemplate::Init(int index, const QString& context)
{
    const QDomElement root = configReport ? configReport->documentElement() : QDomElement();
    Init(index, context, Helpers::firstLevelElements(root, QStringLiteral("item")).value(index));
}

void VNATemplate::Init(int index, const QString& context, const QDomElement& element)
{
    indexInConfig = index;
    pathContext = context;
    item = element;

    if (debugMode())
        templateDir = checkedTemplateDir(item);

    const QString name = item.attribute(QStringLiteral("name_template"));
    const QString version = QStringLiteral("s_") + item.attribute(QStringLiteral("version_template"));
    const QString idd = item.attribute(QStringLiteral("idd"));
    const QString key = item.attribute(QStringLiteral("key"));

    templateInfo = initTemplateData(name, version, readInstruction(item), localizationCore, settings);
    templateInfo.idd = idd;
    templateInfo.parseKey(key);

    qDebug().noquote() << QStringLiteral("VNATemplate::Init(): ") + tr("Load Template: '%1 %2'").arg(name, version);

    createComputationObjects();
    webView->setPageId(indexInConfig);
}

void VNATemplate::createComputationObjects()
{
    const int kind = templateInfo.model;
    if (kind < 1 || kind > 5)
        return;

    const VNADeviceInfo device = engine ? engine->GetDeviceInfo() : VNADeviceInfo();
    modelThread = VNAComputationFactory::createLive(kind, device);
    printModel = VNAComputationFactory::createPlain(kind, device);

    if ((kind == 1 || kind == 2 || kind == 5) && !templateInfo.isKeyEmpty() && templateInfo.keyKind == 1)
        templateInfo.shortName += tr(". Ports: ") + templateInfo.keyValue;

    if (modelThread) {
        connect(modelThread, SIGNAL(signalError(QString)), this, SIGNAL(signalError(QString)));
        connect(modelThread, SIGNAL(signalUpdateModel(QString, QString)), webView,
                SLOT(slotUpdateModel(QString, QString)));
        connect(modelThread, SIGNAL(signalEndUpdate()), this, SLOT(slotEndUpdateModel()));
    }
}

QString VNATemplate::readInstruction(const QDomElement& element) const
{
    const QString name = element.firstChildElement(QStringLiteral("instruction_name")).text();
    if (name.isEmpty())
        return QString();
    const QString folder = (settings ? settings->getExecPath() : Helpers::programFolder())
        + QStringLiteral("/../Corvex/data/instruction_templates/");
    // The name comes with the report file: it may only name a file of the instruction folder.
    if (!Helpers::isInsideFolder(folder, name)) {
        qWarning().noquote() << QStringLiteral("VNATemplate::Init(): instruction name refused: ") + name;
        return QString();
    }
    const QString path = folder + name;
    if (debugMode())
        return path;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    return stream.readAll();
}

QString VNATemplate::checkedTemplateDir(const QDomElement& element) const
{
    const QString dir = element.firstChildElement(QStringLiteral("dir")).text();
    if (dir.isEmpty())
        return QString();
    // The scripts of this folder run with the page's host objects: only a folder below the
    // program folder is taken.
    const QString programFolder = settings ? settings->getExecPath() : Helpers::programFolder();
    if (!Helpers::isInsideFolder(programFolder, dir)) {
        qWarning().noquote() << QStringLiteral("VNATemplate::Init(): template folder refused: ") + dir;
        return QString();
    }
    return dir;
}

void VNATemplate::addToLayout(QBoxLayout* layout)
{
    if (layout)
        layout->addWidget(webView);
}

void VNATemplate::setTemplateInfo(const VNATemplateInfo& info)
{
    templateInfo = info;
}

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
    case INSTR:
        document = {true, true, Helpers::BASE_INSTR, templateInfo.instructionPage};
        break;
    case PRINT:
        switch (printMode) {
        case Helpers::BASE_PRINT:
            document = {true, true, printMode, templateInfo.basePrintPage};
            break;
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

VNAJsObjectList VNATemplate::hostObjects(VNATemplateEngine* owner, bool live) const
{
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

    disconnect(webView, &QWebView::loadFinished, this, &VNATemplate::JSinitialization);
    if (mode != EDIT)
        return;
    if (webView->isLoaded()) {
        JSinitialization();
    } else if (!webView->isLoadPending()) {
        // The load ended inside the call that started it: its end has been announced already,
        // and the host objects are registered by a call still queued. Run behind that call.
        QMetaObject::invokeMethod(this, "JSinitialization", Qt::QueuedConnection);
    } else {
        connect(webView, &QWebView::loadFinished, this, &VNATemplate::JSinitialization);
    }
}

void VNATemplate::Show(VNAWebView* view, VNATemplateEngine* owner, const Helpers::VNAPrintMode& method)
{
    printReady = false;
    if (printModel)
        connect(printModel, SIGNAL(signalUpdateModel(QString, QString)), view, SLOT(slotUpdateModel(QString, QString)),
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    if (debugMode())
        reloadTexts(true);
    VNAJsObjectList objects = hostObjects(owner, false);
    qDebug().noquote().nospace() << "VNATemplate::Show::pathContext: " << pathContext << "in template: "
                                 << templateInfo.shortName;

    const Document document = documentFor(PRINT, method.mode);
    if (document.valid)
        view->loadHtml(buildScriptPrelude(document.printView, document.printMode) + document.text, contextUrl(),
                       &objects, true);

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
}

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
            QTimer::singleShot(instructionWait(), &loop, &QEventLoop::quit);
            poll.start(10);
            loop.exec();
        }
        QWebElement instruction = webView->page()->mainFrame()->findFirstElement(QStringLiteral("div#instruction"));
        instruction.setAttribute(QStringLiteral("style"), QStringLiteral(""));
        instructionHtml = instruction.toOuterXml();
    }
    return instructionHtml;
}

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

QString VNATemplate::buildScriptPrelude(bool printView, int printMode)
{
    VNATemplateMode effective = mode;
    if (printMode == Helpers::BASE_INSTR)
        effective = INSTR;
    else if (printView)
        effective = PRINT;

    static const char* const modeNames[] = {"EDIT", "READ", "PRINT", "INSTR"};
    static const char* const printModeNames[] = {"BASE_PRINT",         "HALVERN_CERT_PRINT", "HALVERN_CERT_PRINT",
                                                 "HALVERN_CERT_PRINT", "FACTORY_CERT_PRINT", "BASE_PRINT",
                                                 "REPAIR_CERT_PRINT",  "HALVERN_CERT_SYSTEM", "FACTORY_CERT_SHORT_PRINT"};
    const bool knownPrintMode = printMode >= 0 && printMode <= 8;
    const bool columnMu = printMode != Helpers::REPAIR_CERT_PRINT
        && GetData(QStringLiteral("main/column_mu_enable")).toString().contains(QLatin1String("true"), Qt::CaseInsensitive);
    const bool mu = printMode != Helpers::HALVERN_CERT_SHORT_PRINT && printMode != Helpers::HALVERN_CERT_PRINT
        && printMode != Helpers::HALVERN_CERT_SYSTEM;
    const bool inverse = effective == INSTR || VNAStyleManager::instance()->isInstructionImagesInverted();
    const Tools::Localizator* shared = engine ? engine->getSharedLocalizator() : nullptr;
    const auto orEmptyObject = [](const QString& json) { return json.isEmpty() ? QStringLiteral("{}") : json; };
    const auto boolText = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };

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

void VNATemplate::reloadTexts(bool keepMainLocalization)
{
    Q_UNUSED(keepMainLocalization)
}

void VNATemplate::setVisible(bool visible)
{
    webView->setVisible(visible);
    if (inspector)
        inspector->setVisible(visible);
}

void VNATemplate::setMode(VNATemplateMode value)
{
    mode = value;
}

void VNATemplate::setPrintMethod(const Helpers::VNAPrintMode& method)
{
    printMethod = method;
}

int VNATemplate::getType() const
{
    return templateInfo.kind;
}

QString VNATemplate::getName() const
{
    return templateInfo.name;
}

QString VNATemplate::getShortName() const
{
    return templateInfo.shortName;
}

QString VNATemplate::getKey() const
{
    return templateInfo.keyValue;
}

QString VNATemplate::getIdd() const
{
    return templateInfo.idd;
}

QString VNATemplate::getPrefix() const
{
    return templateInfo.prefix;
}

QString VNATemplate::getMainScript() const
{
    return templateInfo.mainScript;
}

QString VNATemplate::getLocalizationJson() const
{
    return templateInfo.localizationJson;
}

void VNATemplate::setLocalizationJson(const QString& json)
{
    templateInfo.localizationJson = json;
}

QDomDocument VNATemplate::getConfigMask() const
{
    return templateInfo.configMask;
}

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

void VNATemplate::JSinitialization()
{
    guardPageCall("VNATemplate::JSinitialization", [this] { evaluate(QStringLiteral("initialization();")); });
}

void VNATemplate::cancelJS()
{
    evaluate(QStringLiteral("qt_JSCanceled = true;"));
}

void VNATemplate::cancelPowerMeter()
{
    powerMeter.Cancel();
}

void VNATemplate::save()
{
    if (mode == EDIT && configReport)
        configReport->save();
}

void VNATemplate::slotEndUpdateModel()
{
    guardPageCall("VNATemplate::slotEndUpdateModel", [this] {
        qDebug().noquote() << QStringLiteral("CALLED: ") + QStringLiteral("VNATemplate::slotEndUpdateModel()");
        save();
    });
}

void VNATemplate::changeWebViewScale(double value)
{
    guardPageCall("VNATemplate::changeWebViewScale", [this, value] {
        if (mode == EDIT || mode == READ)
            webView->setZoomFactor(value);
    });
}

// ----------------------------------------------------------------------------
// The report object of the page's scripts
// ----------------------------------------------------------------------------

QDomElement VNATemplate::reportRoot() const
{
    return configReport ? configReport->documentElement() : QDomElement();
}

QDomNode VNATemplate::getXmlElement(QString path, bool fCreatePath)
{
    QStringList parts = path.split(QLatin1Char('/'));
    const QString first = parts.first();
    const QDomElement root = reportRoot();
    QDomElement start;
    // Only "main" itself selects the general data: a first part such as "domain" is the
    // page's own.
    if (first.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0
        || first.compare(QLatin1String("item[main]"), Qt::CaseInsensitive) == 0) {
        parts.removeFirst();
        start = root.firstChildElement(QStringLiteral("main"));
    } else if (first.startsWith(QLatin1String("item[")) && first.endsWith(QLatin1Char(']'))) {
        start = root;
    } else {
        start = item;
    }
    return _getXmlElement(start, parts, fCreatePath);
}

QDomNode VNATemplate::getXmlElement(QString path)
{
    return getXmlElement(path, false);
}

QDomNode VNATemplate::_getXmlElement(QDomElement domNode, QStringList& listNames, bool fCreatePath)
{
    // An empty part names no element: nothing is read through it, and nothing is created on
    // the way to it either.
    if (domNode.isNull() || listNames.contains(QString()))
        return QDomElement();
    while (!listNames.isEmpty()) {
        const PathStep step = parseStep(listNames.first());
        if (step.form == PathStep::Invalid)
            return QDomElement();
        int count = 0;
        QDomElement child = findStep(domNode, step, &count);
        if (child.isNull()) {
            if (!fCreatePath)
                return QDomElement();
            // Appended elements: one for a name or an identifier (it is then the one the step
            // finds), as many as a position needs, the last of them being the one it names.
            QDomDocument document = configReport ? *configReport->document() : domNode.ownerDocument();
            const int missing = step.form == PathStep::Position ? step.position - count + 1 : 1;
            for (int k = 0; k < missing; ++k) {
                child = document.createElement(step.tag);
                if (step.form == PathStep::Identifier)
                    child.setAttribute(QStringLiteral("idd"), step.identifier);
                domNode.appendChild(child);
            }
        }
        listNames.removeFirst();
        domNode = child;
    }
    return domNode;
}

QDomNode VNATemplate::_getXmlElement(QDomElement domNode, QStringList& listNames)
{
    return _getXmlElement(domNode, listNames, false);
}

QVariant VNATemplate::GetData(QString path, QVariant default_data)
{
    return guardPageCall("VNATemplate::GetData", QVariant(), [&] {
        const QString text = getXmlElement(path, false).toElement().text().trimmed();
        if (!text.isEmpty())
            return QVariant(text);
        return default_data.isValid() ? default_data : QVariant();
    });
}

QVariant VNATemplate::GetData(QString path)
{
    return GetData(path, QVariant());
}

void VNATemplate::SetData(QString path, QString var, QVariantMap attribs, bool fForceSave)
{
    guardPageCall("VNATemplate::SetData", [&] {
        QDomElement element = getXmlElement(path, true).toElement();
        if (element.isNull()) {
            qCritical("VNATemplate::SetData: Trying to write data into null node");
            return;
        }
        const QDomNode first = element.firstChild();
        if (first.isNull()) {
            element.appendChild(configReport->document()->createTextNode(var));
        } else if (first.isElement()) {
            // The value would vanish into the child's node value.
            qWarning().noquote() << QStringLiteral("VNATemplate::SetData: element has child elements, value not "
                                                   "written, path: ") + path;
            return;
        } else {
            element.firstChild().setNodeValue(var);
        }
        for (auto it = attribs.cbegin(); it != attribs.cend(); ++it)
            element.setAttribute(it.key(), it.value().toString());

        switch (mode) {
        case EDIT:
            if (fForceSave)
                configReport->save();
            break;
        case INSTR:
            break;
        case READ:
        case PRINT:
            qWarning().noquote().nospace() << "VNATemplate::SetData(): Error write, mode not EDIT! "
                                           << "path: " << path << "var: " << var.left(20);
            break;
        }
    });
}

void VNATemplate::SetData(QString path, QString var, QVariantMap attribs)
{
    SetData(path, var, attribs, false);
}

void VNATemplate::SetData(QString path, QString var, bool fForceSave)
{
    SetData(path, var, QVariantMap(), fForceSave);
}

void VNATemplate::SetData(QString path, QString var)
{
    SetData(path, var, QVariantMap(), false);
}

QVariantMap VNATemplate::GetDataList(QString path)
{
    return guardPageCall("VNATemplate::GetDataList", QVariantMap(), [&] {
        const QDomElement element = getXmlElement(path, false).toElement();
        QVariantMap list;
        const QDomNode first = element.firstChild();
        if (first.isText()) {
            list.insert(element.tagName(), first.toText().data());
            return list;
        }
        for (QDomNode child = first; !child.isNull(); child = child.nextSibling()) {
            const QString text = child.toElement().text().trimmed();
            if (!text.isEmpty())
                list.insert(child.nodeName(), text);
        }
        return list;
    });
}

QDomElement VNATemplate::blockStart(QStringList& parts, bool positionSelectsItem) const
{
    static const QRegularExpression itemPosition(QStringLiteral("^item\\[([0-9]+)\\]$"));
    const QDomElement root = reportRoot();
    const QString first = parts.first();
    if (first == QLatin1String("main")) {
        parts.removeFirst();
        return root.firstChildElement(QStringLiteral("main"));
    }
    if (positionSelectsItem) {
        const QRegularExpressionMatch position = itemPosition.match(first);
        if (position.hasMatch()) {
            parts.removeFirst();
            bool ok = false;
            const int index = position.captured(1).toInt(&ok);
            return ok ? Helpers::firstLevelElements(root, QStringLiteral("item")).value(index) : QDomElement();
        }
        if (first.startsWith(QLatin1String("item[")) && first.endsWith(QLatin1Char(']')))
            return root;
    }
    return item;
}

QVariant VNATemplate::GetConfigBlock(QString path)
{
    return guardPageCall("VNATemplate::GetConfigBlock", QVariant(), [&] {
        QStringList parts = path.split(QLatin1Char('/'));
        const QDomElement start = blockStart(parts, true);
        // Nothing left of the path: the block is the start itself.
        QDomElement block = start;
        if (!parts.isEmpty()) {
            bool notFound = false;
            block = Helpers::getXmlElement(configReport ? configReport->document() : nullptr, start,
                                           parts.join(QLatin1Char('/')), Qt::CaseInsensitive, &notFound, true);
        }
        return Helpers::GetNodeStruct(block);
    });
}

QVariant VNATemplate::GetConfigBlock()
{
    return GetConfigBlock(QStringLiteral("config"));
}

void VNATemplate::Clear(QString path)
{
    guardPageCall("VNATemplate::Clear", [&] {
        QStringList parts = path.split(QLatin1Char('/'));
        const QDomElement start = blockStart(parts, false);
        bool notFound = false;
        QDomElement element = parts.isEmpty()
            ? start
            : Tools::XmlHelper::getXmlElement(configReport ? configReport->document() : nullptr, start,
                                              parts.join(QLatin1Char('/')), Qt::CaseInsensitive, &notFound, false);
        while (element.hasChildNodes())
            element.removeChild(element.firstChild());
    });
}

void VNATemplate::setPrintReady()
{
    printReady = true;
}

QString VNATemplate::GetInstruction()
{
    return guardPageCall("VNATemplate::GetInstruction", QString(), [&] {
        if (!debugMode())
            return templateInfo.instructionText;

        const QString path = templateInfo.instructionText;
        if (path.isEmpty()) {
            qDebug("VNATemplate::GetInstruction: instruction path is empty.");
            return QString();
        }
        QString text;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream stream(&file);
            stream.setCodec("UTF-8");
            text = stream.readAll();
            qDebug().noquote().nospace() << "VNATemplate::GetInstruction: Open instruction for "
                                         << templateInfo.shortName << ": " << path;
        } else {
            qCritical().noquote().nospace() << "VNATemplate::GetInstruction: Error open instruction for "
                                            << templateInfo.shortName << ": " << path;
        }
        const QString folder = (settings ? settings->getExecPath() : Helpers::programFolder()) + QLatin1Char('/')
            + templateDir;
        const Tools::Localizator localizator =
            localizationCore ? localizationCore->getLocalizatorFromDirectory(folder) : Tools::Localizator();
        return localizator.localizeText(text);
    });
}

QString VNATemplate::GetDeviceConfigurationTable(QString com_name)
{
    return guardPageCall("VNATemplate::GetDeviceConfigurationTable", QString(), [&] {
        if (com_name.isEmpty())
            com_name = getXmlElement(QStringLiteral("item[main]/device_info/com_name")).toElement().text();
        const QString device = getXmlElement(QStringLiteral("item[main]/device_info/device")).toElement().text();
        if (item.isNull()) {
            qCritical("VNATemplate::GetDeviceConfigurationTable()::template not found in templates list!");
            return QString();
        }
        Instruction instruction(localizationCore, nullptr);
        return instruction.createTestInstruction(item.firstChildElement(QStringLiteral("config")),
                                                 item.attribute(QStringLiteral("idd")),
                                                 item.attribute(QStringLiteral("version_template"), QStringLiteral("1.0")),
                                                 com_name, device);
    });
}

QString VNATemplate::GetDeviceConfigurationTable()
{
    return GetDeviceConfigurationTable(QString());
}
