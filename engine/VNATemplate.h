#pragma once

#include "Helpers.h"
#include "VNAJsObjectList.h"
#include "VNALoadFile.h"
#include "VNAPowerMetrThread.h"
#include "VNATemplateInfo.h"
#include "VNATemplateMode.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

class QBoxLayout;
class QWebInspector;
class Settings;
class VNAConfig;
class VNATemplateEngine;
class VNAWebView;

namespace Tools {
class LocalizationCore;
}

// One test page of the report, built from one `item` of the report configuration and the
// test template that item names. The page owns the view its document runs in, the
// computation objects its scripts use as MODEL, its trace-file loader and its power-sensor
// host; it is itself the REPORT object of its scripts.
//
// The page is bound to the item element it was built from: everything the page reads or
// writes as "its own item" is that element, whatever other items stand before it. The page
// index (its position among the pages) numbers the page for navigation and scripts.
//
// The sources are split by role: VNATemplate.cpp (construction, set-up), VNATemplatePage.cpp
// (composing, loading and showing the page's documents, calls into its script) and
// VNATemplateReport.cpp (the report object of its scripts).
class VNATemplate : public QObject
{
    Q_OBJECT

public:
    // Builds the page for the engine's current mode. Every pointer may be null (a page
    // outside an engine, as tests build it); none is owned.
    VNATemplate(VNAConfig* report, VNATemplateEngine* engine, QObject* mainWindow, Settings* settings,
                QObject* parent = nullptr);
    ~VNATemplate() override;

    void setLocalizationCore(Tools::LocalizationCore* core);
    // Reads the page's item and its template. `item` is the element the page is bound to;
    // the form without it binds the `indexInConfig`-th `item` of the report root.
    void Init(int indexInConfig, const QString& pathContext, const QDomElement& item);
    void Init(int indexInConfig, const QString& pathContext);
    void addToLayout(QBoxLayout* layout);
    void setNumInView(int position) { numInView = position; }
    int getNumInView() const { return numInView; }

    // Replaces the template information (test set-up: a page without a template bundle).
    void setTemplateInfo(const VNATemplateInfo& info);

    // Composes the document of the page mode and loads it into the page's view.
    void Load(VNATemplateEngine* engine);
    // Makes the page visible, reloads it when its mode changed since it was last loaded, and in
    // edit mode runs the page's "initialization();" once it has loaded.
    void showPage(VNATemplateEngine* engine);
    // Loads the page in the print layout of `printMethod` into `view` (a hidden print or export
    // view) and returns once the page has called REPORT.setPrintReady(), or after
    // printReadyWaitTime() ms with a warning. A page without a text for that print mode loads
    // nothing and returns at once, with a warning.
    void Show(VNAWebView* view, VNATemplateEngine* engine, const Helpers::VNAPrintMode& printMethod);
    // Whether the page has a print text for `printMode`.
    bool hasPrintDocument(int printMode) const;
    // The instruction fragment ("div#instruction") of the live edit page, computed once.
    QString getInstructionHtml();
    bool isPrintReady() const { return printReady; }
    void setVisible(bool visible);
    void setMode(VNATemplateMode mode);
    VNATemplateMode getMode() const { return mode; }
    void setPrintMethod(const Helpers::VNAPrintMode& method);
    // Re-reads the page texts from the template's source folder (debug mode).
    void reloadTexts(bool keepMainLocalization);

    int getIndex() const { return indexInConfig; }
    // The item element the page is bound to (null when it has none).
    QDomElement getItem() const { return item; }
    int getType() const;
    QString getName() const;
    QString getShortName() const;
    // The item's key without its kind prefix ("Ports:" is cut out).
    QString getKey() const;
    // The item's `idd` attribute.
    QString getIdd() const;
    QString getPrefix() const;
    QString getMainScript() const;
    // The table the page reads: its own, or on the main table page every page's (setLocalizationJson).
    QString getLocalizationJson() const;
    void setLocalizationJson(const QString& json);
    // The page's own table, whatever table it was given to read.
    QString getOwnLocalizationJson() const;
    // The template's configuration mask. The handle shares the page's own
    // document: edits made through it change the page's mask.
    QDomDocument getConfigMask() const;
    const VNATemplateInfo& getTemplateInfo() const { return templateInfo; }
    // Debug mode: the template's source folder below the program folder.
    QString getTemplateDir() const { return templateDir; }
    QString getPathContext() const { return pathContext; }

    VNAWebView* getWebView() const { return webView; }
    QObject* getModelThread() const { return modelThread; }
    QObject* getPrintModel() const { return printModel; }
    VNALoadFile* getLoadFile() const { return loadFile; }
    VNAPowerMetrThread* getPowerMeter() { return &powerMeter; }

    // Calls into the page's script.
    QVariant exitTest();
    QVariant runSlotUpdate();
    QVariant runUpdateCalibrationData();
    void runClearTable();
    void cancelJS();
    void cancelPowerMeter();
    // Asks the report document to save itself (edit mode only).
    void save();

    // The script prelude of a document of this page: the page mode, print mode, report
    // language, analyzer, page number, localisation and the code tables scripts share.
    QString buildScriptPrelude(bool printView, int printMode);

    // The longest waits of Show (120000 ms) and getInstructionHtml (10000 ms); tests shorten them.
    static int printReadyWaitTime();
    static void setPrintReadyWaitTime(int ms);
    static int instructionWaitTime();
    static void setInstructionWaitTime(int ms);

public slots:
    void JSinitialization();
    void slotEndUpdateModel();
    void changeWebViewScale(double value);

    // The report object of the page's scripts (REPORT). Paths are "/"-separated steps from a
    // start element: a first part "main" (any letter case) or "item[main]" starts at the
    // report's general data, a first part "item[...]" at the report root, anything else at the
    // page's own item. A step "name" takes the first child of that tag, "name[n]" the n-th
    // (from 0), "name[text]" the first whose `idd` is `text` (letter case ignored), else the
    // first whose `idd` contains it.

    // The trimmed text at `path`; `default_data` (or no value) when it is empty or missing.
    QVariant GetData(QString path, QVariant default_data);
    QVariant GetData(QString path);
    // Writes `var` as the text at `path` (created when missing) and sets `attribs` (values as
    // text; a script passes an object). In edit mode `fForceSave` saves the report at once.
    void SetData(QString path, QString var, QVariantMap attribs, bool fForceSave);
    void SetData(QString path, QString var, QVariantMap attribs);
    void SetData(QString path, QString var, bool fForceSave);
    void SetData(QString path, QString var);
    // Tag -> text of the children at `path`; an element holding text gives {its tag: text}.
    QVariantMap GetDataList(QString path);
    // The block at `path` (default "config") as nested maps and lists.
    QVariant GetConfigBlock(QString path);
    QVariant GetConfigBlock();
    // Removes every child node at `path`; the element and its attributes stay.
    void Clear(QString path);
    void setPrintReady();
    QString GetInstruction();
    // The analyzer-settings table of this test for the instruction.
    QString GetDeviceConfigurationTable(QString com_name);
    QString GetDeviceConfigurationTable();
    QDomNode getXmlElement(QString path, bool fCreatePath);
    QDomNode getXmlElement(QString path);
    // Walks `listNames` down from `domNode`, consuming the parts it has passed.
    QDomNode _getXmlElement(QDomElement domNode, QStringList& listNames, bool fCreatePath);
    QDomNode _getXmlElement(QDomElement domNode, QStringList& listNames);

signals:
    void signalLoadFinished();
    void signalError(QString error);
    void signalWebViewClose();

private:
    struct Document
    {
        bool valid = false;
        bool printView = false;
        int printMode = 0;
        QString text;
    };

    // The page text and prelude arguments of a page mode and print mode.
    Document documentFor(VNATemplateMode pageMode, int printMode) const;
    // The host objects of a live view (`live`) or of a print view.
    VNAJsObjectList hostObjects(VNATemplateEngine* engine, bool live) const;
    QVariant evaluate(const QString& script);
    // The base URL of the page's documents: the context folder.
    QUrl contextUrl() const;
    // The report root, or a null element without a report.
    QDomElement reportRoot() const;
    // The element a path starts from, for the starting rules of GetConfigBlock and Clear.
    QDomElement blockStart(QStringList& parts, bool positionSelectsItem) const;
    bool debugMode() const;
    bool webDebugMode() const;
    void createComputationObjects();
    // The instruction text of the item (a path in debug mode); empty when refused.
    QString readInstruction(const QDomElement& item) const;
    QString checkedTemplateDir(const QDomElement& item) const;

    VNATemplateEngine* engine = nullptr;
    Settings* settings = nullptr;
    Tools::LocalizationCore* localizationCore = nullptr;
    QWebInspector* inspector = nullptr;
    VNAConfig* configReport = nullptr;
    VNAWebView* webView = nullptr;
    int indexInConfig = -1;
    int numInView = -1;
    VNATemplateInfo templateInfo;
    bool printReady = false;
    QObject* modelThread = nullptr;
    QObject* printModel = nullptr;
    // Parented to the main window, which may go first at the end of a run
    QPointer<VNALoadFile> loadFile;
    VNAPowerMetrThread powerMeter;
    QString pathContext;
    QString instructionHtml;
    QString templateDir;
    VNATemplateMode mode = READ;
    VNATemplateMode loadedMode = READ;
    QObject* mainWindow = nullptr;
    Helpers::VNAPrintMode printMethod;
    QDomElement item;
};
