// What the end-to-end tests share: the program started on the shipped device folders with its
// main window, scripts on a page of the running program, report files read back, skeletons
// written or put together from the shipped device folders, and the report reopened read-only.
#pragma once

#include "CoreTestBench.h"
#include "TessaraCore.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QDomDocument>
#include <QFile>
#include <QPair>
#include <QProcess>
#include <QTest>
#include <QWebFrame>

#include <functional>
#include <initializer_list>
#include <memory>

// Copies the shipped device folder `model` into the program's "devices" folder and the data
// folder's page scripts into the home: what a report of that analyzer runs on.
inline bool copyShippedFolders(CoreTestBench& bench, const QString& model)
{
    return copyTestTree(TESSARA_SOURCE_DIR "/devices/" + model, bench.devicesFolder() + "/" + model)
        && copyTestTree(TESSARA_DATA_DIR "/javascript", bench.home() + "/Corvex/data/javascript");
}

// The program started on the bench's device folders and analyzers, with its main window, which
// takes the engine and the VISA controller over from the bench. `beforeWindow` runs on the
// started core before the window is made (the language, a VISA instrument).
struct RunningProgram
{
    explicit RunningProgram(CoreTestBench& bench, const std::function<void(TessaraCore*)>& beforeWindow = {})
        : core(started(bench, beforeWindow)), window(core), engine(handedOver(bench))
    {
    }

    TessaraCore* core;
    TessaraMarlowChecker window;
    VNATemplateEngine* engine;

private:
    static TessaraCore* started(CoreTestBench& bench, const std::function<void(TessaraCore*)>& beforeWindow)
    {
        TessaraCore* core = bench.start();
        if (beforeWindow)
            beforeWindow(core);
        return core;
    }
    static VNATemplateEngine* handedOver(CoreTestBench& bench)
    {
        bench.handOverToMainWindow();
        return bench.engine();
    }
};

// The head of a report skeleton of the two-port analyzer ZN1103: its general data and the main
// table. The test items follow it.
const char* const kSkeletonHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
    <main>
        <info><num_cert/></info>
        <device_info><device>ZN1103</device><description>Vector Network Analyzer</description></device_info>
    </main>
    <item name_template="Main Table" version_template="1.0" idd="MainTable"/>
)";

// A small report of the two-port analyzer ZN1103: the main table and the Uncorrected Parameters
// test, printed in the base layout, the factory certificate layout and as instructions. The
// report-output tests print and export it.
const char* const kUncorrectedReport = R"(<?xml version="1.0" encoding="UTF-8"?>
<report>
    <main>
        <info>
            <num_cert/>
        </info>
        <device_info>
            <device>ZN1103</device>
            <description>Vector Network Analyzer</description>
            <com_name>NetScope2</com_name>
        </device_info>
        <select_print>
            <print_mode>
                <name>BASE_PRINT</name>
                <tests>MainTable, UncorrectedParameters</tests>
                <is_instruction>false</is_instruction>
                <end_of_document_enabled>false</end_of_document_enabled>
            </print_mode>
            <print_mode>
                <name>FACTORY_CERT_PRINT</name>
                <tests>MainTable, UncorrectedParameters</tests>
                <is_instruction>false</is_instruction>
                <end_of_document_enabled>true</end_of_document_enabled>
            </print_mode>
            <print_mode>
                <name>BASE_INSTR</name>
                <tests>MainTable, UncorrectedParameters</tests>
                <is_instruction>true</is_instruction>
                <end_of_document_enabled>false</end_of_document_enabled>
            </print_mode>
        </select_print>
    </main>
    <item name_template="Main Table" version_template="1.0" idd="MainTable"/>
    <item name_template="Uncorrected Parameters" version_template="2.0" idd="UncorrectedParameters">
        <!-- Segments: start (MHz), stop (MHz), points, IF bandwidth (Hz), power (dBm).
             Limits: start (MHz), stop (MHz), specification (dB). -->
        <config>
            <count_source_port>2</count_source_port>
            <selected_ports>[[1, 2]]</selected_ports>
            <calibration>[[0.1, 1000, 101, 1000, 0], [1010, 3000, 200, 1000, 0]]</calibration>
            <limitED>[[0.1, 1000, -30], [1000, 3000, -28]]</limitED>
            <limitES>[[0.1, 1000, -15], [1000, 3000, -14]]</limitES>
            <limitEL>[[0.1, 1000, -15], [1000, 3000, -14]]</limitEL>
        </config>
    </item>
</report>
)";

// Writes kUncorrectedReport as the "periodic" skeleton of the ZN1103 device folder.
inline bool writeUncorrectedReport(CoreTestBench& bench)
{
    QFile file(bench.devicesFolder() + "/ZN1103/periodic.orf");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(kUncorrectedReport) > 0;
}

// Writes the "periodic" skeleton of the ZN1103 device folder: the head, then `items`.
inline bool writeSkeleton(CoreTestBench& bench, const char* items)
{
    QFile file(bench.devicesFolder() + "/ZN1103/periodic.orf");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(QByteArray(kSkeletonHead) + items + "</report>\n") > 0;
}

inline QVariant js(VNATemplate* page, const QString& script)
{
    return page->getWebView()->page()->mainFrame()->evaluateJavaScript(script);
}

// The texts of the rows of the page's result table, and the verdict the page shows.
inline QStringList tableTexts(VNATemplate* page)
{
    return js(page, "Array.prototype.map.call(document.querySelectorAll('#table_result tr'),"
                    " function (tr) { return tr.textContent; })")
        .toStringList();
}

inline QString verdictOf(VNATemplate* page)
{
    return js(page, "document.getElementById('verdict_result').textContent").toString();
}

// The report file at `path`; an empty document when it is missing or not well-formed.
inline QDomDocument readXml(const QString& path)
{
    QDomDocument document;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

// The item of `idd` in the skeleton `path`.
inline QDomElement shippedItem(const QString& path, const QString& idd)
{
    const QDomNodeList items = readXml(path).documentElement().elementsByTagName("item");
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i).toElement().attribute("idd") == idd)
            return items.at(i).toElement();
    }
    return QDomElement();
}

// Rewrites the "periodic" skeleton of the device folder `folder`: its first `keep` items, then
// the shipped items named by (skeleton path, idd), in that order. False when one is missing.
inline bool composeSkeleton(const QString& folder, int keep,
                            std::initializer_list<QPair<QString, QString>> shipped)
{
    QDomDocument skeleton = readXml(folder + "/periodic.orf");
    QDomElement root = skeleton.documentElement();
    const QDomNodeList items = root.elementsByTagName("item");
    while (items.size() > keep)
        root.removeChild(items.at(keep));
    for (const auto& entry : shipped) {
        const QDomElement item = shippedItem(entry.first, entry.second);
        if (item.isNull())
            return false;
        root.appendChild(skeleton.importNode(item, true));
    }
    QFile file(folder + "/periodic.orf");
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(skeleton.toByteArray()) > 0;
}

// Closes the report as the main window does once the analyzer is no longer ready.
inline void closeReport(VNATemplateEngine* engine)
{
    engine->slotSetDeviceReady(false);
    engine->Close();
}

// Opens the closed report `path` again: true once its `pages` pages are built in READ mode.
inline bool reopenReadOnly(TessaraCore* core, VNATemplateEngine* engine, const QString& path, int pages)
{
    core->openReport(path);
    return QTest::qWaitFor([&] { return engine->getCountTemplate() == pages; }, 10000)
        && engine->getModeEngine() == int(READ);
}

// A new report of the shipped device folder `model` against its simulated analyzer, with the
// page of its first test shown and its frequency list read. With `idd`, the skeleton is the main
// table and the shipped test `idd` of the folder's TEST skeleton.
struct NewReport
{
    NewReport(const QString& model, const QString& serial, double maxFrequency, int ports,
              const QString& idd = QString())
    {
        const QString folder = bench.devicesFolder() + "/" + model;
        QVERIFY(copyShippedFolders(bench, model));
        if (!idd.isEmpty())
            QVERIFY(composeSkeleton(folder, 1, {{TESSARA_SOURCE_DIR "/devices/" + model + "/TEST.orf", idd}}));
        sim = bench.addAnalyzer(model, serial, maxFrequency, ports);
        program = std::make_unique<RunningProgram>(bench);
        core = program->core;
        engine = program->engine;
        program->window.openNewReport(model);
        QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
        page = engine->getTemplates().at(1);
        engine->ShowTemplate(1);
        QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:DATA?"), 10000);
        ready = true;
    }

    // Closes the report and opens it again read-only: the page shows the same table and
    // verdict, and the analyzer receives nothing.
    void reopenReadOnly(const QStringList& table, const QString& verdict)
    {
        const QString path = engine->getConfigReport()->getFullPath();
        closeReport(engine);
        const int commands = sim->transcript().commands().size();
        QVERIFY(::reopenReadOnly(core, engine, path, 2));
        page = engine->getTemplates().at(1);
        engine->ShowTemplate(1);
        QTRY_COMPARE_WITH_TIMEOUT(tableTexts(page), table, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(verdictOf(page), verdict, 10000);
        QTest::qWait(300);
        QCOMPARE(sim->transcript().commands().size(), commands);
    }

    CoreTestBench bench;
    SimServer* sim = nullptr;
    std::unique_ptr<RunningProgram> program;
    TessaraCore* core = nullptr;
    VNATemplateEngine* engine = nullptr;
    VNATemplate* page = nullptr;
    bool ready = false;
};

// What xmllint finds wrong with the file at `path`; empty when it reads it as well-formed XML.
inline QString xmllintErrors(const QString& path)
{
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--nonet"), path});
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish: ") + xmllint.errorString();
    if (xmllint.exitStatus() != QProcess::NormalExit || xmllint.exitCode() != 0)
        return QStringLiteral("xmllint (exit %1): ").arg(xmllint.exitCode())
            + QString::fromUtf8(xmllint.readAllStandardError());
    return QString();
}
