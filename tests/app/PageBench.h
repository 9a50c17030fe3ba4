#pragma once

// A test page of the template bundle, live against the simulated analyzer in this process.
// The page is the program's own VNATemplate with its own computation object and its page
// text as the bundle carries it; ENGINE is PageEngine below, which serves the page the way
// the engine does (SCPI through the analyzer link, the operator message window, waits).

#include "AnalyzerReply.h"
#include "Helpers.h"
#include "LocalizationCore.h"
#include "Settings.h"
#include "SimServer.h"
#include "SocketController.h"
#include "Helpers.h"
#include "VNABrannockThread.h"
#include "VNAConfig.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNAJsObjectList.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QDomDocument>
#include <QEventLoop>
#include <QTimer>
#include <QWebFrame>
#include <QWebPage>

#include <functional>
#include <memory>

// The engine's page services as a page sees them (names and arguments of the page
// interface). The operator message window is a flag: shown by ShowMessage, hidden by the
// operator (reject) or by the page through signalCloseMessage, which runs the rejection
// (the page's qt_JSCanceled becomes true).
class PageEngine : public QObject
{
    Q_OBJECT

public:
    PageEngine()
    {
        connect(this, &PageEngine::signalCloseMessage, this, &PageEngine::reject);
    }

    SocketController* socket = nullptr;
    QWebFrame* frame = nullptr;
    VNAConfig* report = nullptr;
    VNATemplate* page = nullptr;
    QString device = QStringLiteral("ZN1103");
    int ports = 2;
    bool shown = false;
    QStringList messages; // "title|text|buttons"
    QStringList log;
    int commandsSent = 0;
    int linkFailures = 0;
    int replyTimeoutMs = 5000;
    QList<int> sleeps; // the pauses pages asked for, in ms
    // The VISA controller the pages reach as DEV_CONTROLLER and SPEC_AN (none: no controller).
    VNABrannockThread* brannock = nullptr;
    // The checked configuration of a page (GetConfig), given its page index (-1: the page's).
    std::function<QVariant(int)> config;
    // The summary blocks of the report's pages (template_main.js), by page index.
    QStringList mainScripts;
    QVariantMap serialNumbers;
    QList<QStringList> complexSerialNumbers;
    // The number lists the analyzer answered, with their queries, in order.
    QList<QPair<QString, QString>> answers;
    QStringList editAnswer, editLabels, editDefaults;
    // Certificate and equipment pages: what they asked of the engine, and what it answers.
    int calibrationDataUpdates = 0;
    int recalcs = 0;
    QList<QVariantList> savedDevices;
    QString equipmentList;
    bool locationUnlocked = false;
    bool factoryCertificatePrint = false;
    QMap<QString, QString> svgFiles; // "authorized", "calibrated", "approved", "stamp"
    QVariantMap certificateData;
    // The port dialog: what it was asked ("title|hint|port count") and the operator's answer
    // (port indexes from 0; -1 alone: cancelled).
    QStringList portDialogs;
    QList<int> portAnswer{-1};

public slots:
    void send(QString cmd)
    {
        ++commandsSent;
        if (socket)
            socket->send(cmd);
    }
    // The pause after the command is the engine's; the simulator takes commands in order.
    void sendWithTimeout(QString cmd) { send(cmd); }
    void sendWithTimeout(QString cmd, int msec)
    {
        Q_UNUSED(msec)
        send(cmd);
    }
    QString sendAndRead(QString cmd) { return sendAndRead(cmd, 0); }
    QString sendAndRead(QString cmd, int msec)
    {
        ++commandsSent;
        return socket ? socket->sendAndRead(cmd, msec > 0 ? msec : replyTimeoutMs).trimmed() : QString();
    }
    // As the engine: an answer that is no list of `count` numbers, or a failed link, closes the
    // message window (the page is cancelled); the unreadable answer is shown, the link
    // failure counted.
    QString sendAndReadNumbers(QString cmd, int count)
    {
        ++commandsSent;
        if (!socket)
            return QString();
        return take(cmd, AnalyzerReply::queryNumbers(*socket, cmd, count, replyTimeoutMs), true);
    }
    QString sendAndReadFlag(QString cmd)
    {
        ++commandsSent;
        return socket ? take(cmd, AnalyzerReply::queryFlag(*socket, cmd, replyTimeoutMs), false) : QString();
    }
    QString sendAndReadText(QString cmd)
    {
        ++commandsSent;
        return socket ? take(cmd, AnalyzerReply::queryText(*socket, cmd, replyTimeoutMs), false) : QString();
    }
    void ShowMessage(QString title, QString text) { ShowMessage(title, text, 0x00400000); }
    void ShowMessage(QString title, QString text, int buttons)
    {
        messages << title + QLatin1Char('|') + text + QLatin1Char('|') + QString::number(buttons);
        shown = true;
    }
    void SetMessageContent(QString) {}
    bool getCancelState() { return !shown; }
    bool sleepJs(int msec) { return sleepJs(msec, false); }
    bool sleepJs(int msec, bool quitWaitWhenShowMessageReject)
    {
        sleeps << msec;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        if (quitWaitWhenShowMessageReject)
            connect(this, &PageEngine::rejected, &loop, &QEventLoop::quit);
        timer.start(qMax(0, msec));
        loop.exec();
        return !timer.isActive();
    }
    QVariant getDisplayedModel() { return device; }
    QString GetDeviceInfoStr(QString key) { return key.contains("device", Qt::CaseInsensitive) ? device : QString(); }
    int getPortCount() const { return ports; }
    bool CheckBrannockStatus() { return brannock != nullptr; }
    int getCountTemplate() { return mainScripts.size(); }
    QString GetStrMainJSTemplate(int index) { return mainScripts.value(index); }
    QVariantMap getSerialNumbers() { return serialNumbers; }
    void setComplexSerialNumbers(QStringList list) { complexSerialNumbers << list; }
    QVariant GetConfig() { return GetConfig(-1); }
    QVariant GetConfig(int id) { return config ? config(id) : QVariant(); }
    // The operator's answer to the next input dialog (empty: cancelled); the dialog's labels
    // and default values are kept.
    QStringList ShowSelectEditDialog(QString title, QString hint, QStringList labels, QStringList defaults)
    {
        Q_UNUSED(title)
        Q_UNUSED(hint)
        editLabels = labels;
        editDefaults = defaults;
        return editAnswer;
    }
    void ShowLogFromJs(QString text) { log << text; }
    // As the engine: every page recomputes (here the one page there is).
    void RecalcTests()
    {
        ++recalcs;
        if (frame)
            frame->evaluateJavaScript(QStringLiteral("if (typeof SlotUpdate === 'function') SlotUpdate();"));
    }
    void ShowWarningInQt(QString text) { log << text; }

    // Certificate and equipment pages.
    // As the engine: every page shows the calibration data again (here the one page there is).
    void UpdateCalibrationData()
    {
        ++calibrationDataUpdates;
        if (frame)
            frame->evaluateJavaScript(QStringLiteral("UpdateCalibrationData();"));
    }
    // The rows are kept; with `equipmentList` set they are written into that list as the engine
    // writes the device's list.
    void SaveDevices(QVariantList rows)
    {
        savedDevices << rows;
        if (!equipmentList.isEmpty())
            Helpers::saveDevices(rows, equipmentList);
    }
    bool isLocationUnlocked() const { return locationUnlocked; }
    bool isFactoryCertificatePrint() const { return factoryCertificatePrint; }
    QString getAuthorizedBySignatureSvg() { return svgFiles.value(QStringLiteral("authorized")); }
    QString getCalibratedBySignatureSvg() { return svgFiles.value(QStringLiteral("calibrated")); }
    QString getApprovedBySignatureSvg() { return svgFiles.value(QStringLiteral("approved")); }
    QString getLocationStampSvg() { return svgFiles.value(QStringLiteral("stamp")); }
    bool saveCertificateData(QString key, QVariant value)
    {
        certificateData.insert(key, value.toString());
        return true;
    }
    QVariant getCertificateData(QString key) { return certificateData.value(key, QString()); }
    QList<int> showSelectPortDialog(QString title, QString hint, int portCount)
    {
        portDialogs << title + QLatin1Char('|') + hint + QLatin1Char('|') + QString::number(portCount);
        return portAnswer;
    }

    // The operator closes the message window.
    void reject()
    {
        shown = false;
        if (frame)
            frame->evaluateJavaScript(QStringLiteral("qt_JSCanceled = true;"));
        emit rejected();
    }

private:
    QString take(const QString& cmd, const AnalyzerReply::Answer& answer, bool isList)
    {
        if (answer.outcome == AnalyzerReply::Outcome::Read) {
            if (isList)
                answers << qMakePair(cmd.trimmed(), answer.text);
            return answer.text;
        }
        emit signalCloseMessage();
        if (answer.outcome == AnalyzerReply::Outcome::Unreadable)
            messages << QStringLiteral("ATTENTION!|%1|1024").arg(AnalyzerReply::unreadableText(cmd, answer.problem));
        else if (answer.outcome == AnalyzerReply::Outcome::LinkFailed)
            ++linkFailures;
        return QString();
    }

public:
signals:
    void signalCloseMessage();
    void rejected();
};

// The commands of `all` from the first that starts with `first`; none when no command does.
inline QStringList commandsFrom(const QStringList& all, const QString& first)
{
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).startsWith(first))
            return all.mid(i);
    }
    return QStringList();
}

// An item of `family` holding the config element `config` with the changes: path -> new text, or a null string to
// remove the element. Paths are "/"-separated, "band[n]" the n-th band.
inline QString configuredItem(const QString& family, const char* config, const QMap<QString, QString>& changes,
                              const QString& idd)
{
    QDomDocument document;
    document.setContent(QString::fromUtf8(config));
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        QDomElement element = document.documentElement();
        for (const QString& part : it.key().split('/')) {
            const int bracket = part.indexOf('[');
            const QString tag = bracket < 0 ? part : part.left(bracket);
            const int index = bracket < 0 ? 0 : part.mid(bracket + 1).chopped(1).toInt();
            QDomElement child = element.firstChildElement(tag);
            for (int i = 0; i < index && !child.isNull(); ++i)
                child = child.nextSiblingElement(tag);
            if (child.isNull()) {
                child = document.createElement(tag);
                element.appendChild(child);
            }
            element = child;
        }
        if (it.value().isNull()) {
            element.parentNode().removeChild(element);
        } else {
            while (element.hasChildNodes())
                element.removeChild(element.firstChild());
            element.appendChild(document.createTextNode(it.value()));
        }
    }
    return QStringLiteral("<item name_template='%1' version_template='1.0' idd='%2'>%3</item>")
        .arg(family.toHtmlEscaped(), idd.toHtmlEscaped(), document.toString(-1));
}

// `item` with saved step data ("initialization/result/<name>" -> text) added, when there is any.
inline QString withSavedResults(QString item, const QMap<QString, QString>& saved)
{
    if (saved.isEmpty())
        return item;
    QString result;
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        result += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
    return item.replace(QLatin1String("</item>"), "<initialization><result>" + result + "</result></initialization></item>");
}

// The main window as pages see it (CORE): the page numbers pages asked to go to.
class PageCore : public QObject
{
    Q_OBJECT

public:
    QStringList goTo;

public slots:
    void GoTo(QString number) { goTo << number; }
};

class PageBench
{
public:
    static constexpr const char* Context = TESSARA_BIN_DIR "/devices/ZN1103/";

    explicit PageBench(SimOptions options = SimOptions())
        : settings(std::make_unique<Settings>(QStringLiteral(TESSARA_BIN_DIR), &localization))
    {
        options.port = 0;
        options.sweepTimeCapMs = 20;
        sim = std::make_unique<SimServer>(options);
        QString error;
        started = sim->start(&error) && socket.connectToHost(AddressTCPIP("127.0.0.1", sim->port()), 3000);
        engine.socket = &socket;
        engine.report = &report;
        engine.ports = options.portCount;
        modes = std::make_unique<VNATemplateEngine>(nullptr, nullptr, settings.get());
        VNAWebView::setLoadWaitTime(20000);
    }

    // A report with general data, a main-table item and `item` (the test), and its page in
    // `mode` (EDIT, READ, or PRINT for the print view of `printMode`).
    void open(const QString& item, VNATemplateMode mode = EDIT, int printMode = 0)
    {
        QDomDocument document;
        document.setContent(QStringLiteral("<report><main><info><date>16.12.2026</date></info><device_info>"
                                           "<device>%1</device><serial_number>%2</serial_number>%4</device_info>"
                                           "</main><item name_template='Main Table' version_template='1.0'/>%3</report>")
                                .arg(engine.device.toHtmlEscaped(), serialNumber.toHtmlEscaped(), item,
                                     deviceInfoExtra));
        report.setDocument(document);
        load(mode, printMode);
    }

    // The page of the report's second item, built and loaded again in `mode`.
    void load(VNATemplateMode mode = EDIT, int printMode = 0)
    {
        VNADeviceInfo info;
        info.deviceName = engine.device;
        info.portCount = engine.ports;
        modes->updateDeviceInfo(info);
        // The shared page table of the program's folder, in the bench's language at this load.
        localization.setLocalizationDirectory(QStringLiteral(TESSARA_BIN_DIR "/localization"));
        modes->setLocalizationCore(&localization);
        modes->checkInitType(mode == EDIT ? VNATemplateEngine::CONNECT : VNATemplateEngine::OPEN_REPORT_READ);
        engine.frame = nullptr;
        engine.page = nullptr;
        page.reset();
        page = std::make_unique<VNATemplate>(&report, modes.get(), nullptr, settings.get());
        page->setLocalizationCore(&localization);
        page->Init(pageIndex, QString::fromLatin1(Context),
                   report.documentElement().elementsByTagName("item").at(pageIndex).toElement());
        if (!localizationOverride.isEmpty())
            page->setLocalizationJson(localizationOverride);
        engine.config = [this](int id) {
            QList<VNATemplate*> pages{nullptr, nullptr};
            pages[pageIndex] = page.get();
            QDomElement root = report.documentElement();
            return Helpers::GetConfig(id < 0 ? pageIndex : id, root, pages);
        };

        const bool print = mode == PRINT;
        const VNATemplateInfo& pages = page->getTemplateInfo();
        QString text = mode == EDIT ? pages.editPage : mode == READ ? pages.readPage : pages.basePrintPage;
        if (print && printMode == Helpers::FACTORY_CERT_PRINT)
            text = pages.factoryCertPrintPage;
        else if (print && printMode == Helpers::HALVERN_CERT_PRINT)
            text = pages.halvernCertPrintPage;
        else if (print && printMode == Helpers::BASE_INSTR)
            text = pages.instructionPage;
        else if (print && printMode == Helpers::HALVERN_CERT_SYSTEM)
            text = pages.halvernSystemCertPrintPage;
        // Script errors of the page are collected for the test.
        text.replace(QLatin1String("<head>"),
                     QLatin1String("<head><script>var qt_Errors = []; window.onerror = function (m, u, l) "
                                   "{ qt_Errors.push(m + ' (' + u + ':' + l + ')'); };</script>"));
        VNAJsObjectList objects;
        objects.addJsObject(QStringLiteral("REPORT"), page.get());
        objects.addJsObject(QStringLiteral("ENGINE"), &engine);
        // A page of a family without computation object has no MODEL.
        if (model || page->getTemplateInfo().model >= 1)
            objects.addJsObject(QStringLiteral("MODEL"),
                                model ? model : print ? page->getPrintModel() : page->getModelThread());
        // The page's file service and power-sensor host; tests answer the file dialogs and
        // point the host at their plug-in folder.
        objects.addJsObject(QStringLiteral("LOAD_FILE"), page->getLoadFile());
        if (!pluginFolder.isEmpty()) {
            page->getPowerMeter()->setPluginFolder(pluginFolder);
            page->getPowerMeter()->setAcceptedPlugins(acceptedPlugins);
        }
        objects.addJsObject(QStringLiteral("POWER_METER"), page->getPowerMeter());
        engine.page = page.get();
        objects.addJsObject(QStringLiteral("CORE"), &core);
        objects.addJsObject(QStringLiteral("SETTINGS"), settings.get());
        if (engine.brannock) {
            objects.addJsObject(QStringLiteral("DEV_CONTROLLER"), engine.brannock);
            objects.addJsObject(QStringLiteral("SPEC_AN"), engine.brannock->getSpectrumAnalyzer());
        }
        page->getWebView()->loadHtml(page->buildScriptPrelude(print, printMode) + text,
                                     QUrl::fromLocalFile(QString::fromLatin1(Context)), &objects, true);
        engine.frame = page->getWebView()->page()->mainFrame();
        settle();
    }

    // The summary blocks of every item of the report, as the program's templates carry them,
    // and their texts as the engine gives them to the main table: every page's table by number.
    void takeMainScripts()
    {
        engine.mainScripts.clear();
        QStringList tables;
        const QDomNodeList items = report.documentElement().elementsByTagName("item");
        for (int i = 0; i < items.size(); ++i) {
            VNATemplate other(&report, modes.get(), nullptr, settings.get());
            other.setLocalizationCore(&localization);
            other.Init(i, QString::fromLatin1(Context), items.at(i).toElement());
            engine.mainScripts << other.getMainScript();
            tables << QStringLiteral("\"%1\": %2").arg(i).arg(other.getLocalizationJson());
        }
        localizationOverride = QLatin1Char('{') + tables.join(QLatin1Char(',')) + QLatin1Char('}');
    }

    QVariant js(const QString& script) { return engine.frame->evaluateJavaScript(script); }

    // The rows of the elements `selector` finds, each as its cells' texts joined by "|".
    QStringList rowTexts(const QString& selector)
    {
        return js(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('%1'), function (tr) {"
                                 "  return Array.prototype.map.call(tr.children, function (td) {"
                                 "    return td.textContent; }).join('|');"
                                 "})")
                      .arg(selector))
            .toStringList();
    }

    // Runs `script`; a page that would wait for ever is cancelled after `watchdogMs`, so the
    // test fails instead of hanging.
    QVariant runGuarded(const QString& script, int watchdogMs = 15000)
    {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &engine, &PageEngine::reject);
        watchdog.start(watchdogMs);
        return js(script);
    }
    QStringList errors() { return js(QStringLiteral("qt_Errors")).toStringList(); }

    // Lets queued model updates reach the page.
    void settle(int ms = 150)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // The lines the simulator received from the system, in order.
    QStringList commands() const
    {
        QStringList lines;
        for (const QByteArray& line : sim->transcript().commands())
            lines << QString::fromUtf8(line);
        return lines;
    }
    void clearCommands() { sim->transcript().clear(); }
    void control(const QByteArray& line) { sim->instrument().execute(line); }
    // Runs `line` on the simulator after `ms`, while the page waits.
    void controlLater(int ms, const QByteArray& line)
    {
        QTimer::singleShot(ms, sim.get(), [this, line] { sim->instrument().execute(line); });
    }
    // Runs a control line once the page has sent `command` (looked for from now on), however
    // long the page takes to get there.
    void controlWhenSent(const QString& command, const QByteArray& line)
    {
        whenSent(command, [this, line] { sim->instrument().execute(line); });
    }
    // Runs `then` once the page has sent `command` (looked for from now on): a step that
    // must follow a command the analyzer has already taken, as a second control line does.
    void whenSent(const QString& command, const std::function<void()>& then)
    {
        auto* watch = new QTimer(sim.get());
        const int from = sim->transcript().commands().size();
        QObject::connect(watch, &QTimer::timeout, sim.get(), [this, watch, command, then, from] {
            const auto sent = sim->transcript().commands();
            for (int i = from; i < sent.size(); ++i) {
                if (QString::fromUtf8(sent.at(i)) == command) {
                    watch->stop();
                    watch->deleteLater();
                    then();
                    return;
                }
            }
        });
        watch->start(10);
    }

    Tools::LocalizationCore localization;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<SimServer> sim;
    SocketController socket;
    bool started = false;
    PageEngine engine;
    PageCore core;
    // The item whose page is loaded (0: the main table).
    int pageIndex = 1;
    // The page's texts in place of its own table (JSON), when not empty.
    QString localizationOverride;
    std::unique_ptr<VNATemplateEngine> modes;
    VNAConfig report;
    QString serialNumber = QStringLiteral("21000001");
    QString deviceInfoExtra; // markup added to main/device_info
    // Where the page's power-sensor host looks for plug-ins (empty: its default), and the file
    // names it may load there (empty: any).
    QString pluginFolder;
    QStringList acceptedPlugins;
    std::unique_ptr<VNATemplate> page;
    // When set, the page gets this object as MODEL instead of its computation object.
    QObject* model = nullptr;
};
