// What the source and receiver page tests share: test items and configurations of the three
// families, the simulated spectrum analyzer, and the page actions they repeat.
#pragma once

#include "FakeVisa.h"
#include "FindPython.h"
#include "OutsideTool.h"
#include "PageBench.h"
#include "ResourceLanguage.h"
#include "TemporaryHome.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNASpectrumAnalyzerThread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <cmath>
#include <functional>

// An item of `family`/`version` with the configuration `config` (tag -> text, escaped here,
// or raw markup when the tag starts with '!').
inline QString item(const QString& family, const QString& version, const QMap<QString, QString>& config)
{
    QString text;
    for (auto it = config.cbegin(); it != config.cend(); ++it) {
        if (it.key().startsWith('!'))
            text += QStringLiteral("<%1>%2</%1>").arg(it.key().mid(1), it.value());
        else
            text += QStringLiteral("<%1>%2</%1>").arg(it.key(), it.value().toHtmlEscaped());
    }
    return QStringLiteral("<item name_template='%1' version_template='%2'><config>%3</config></item>")
        .arg(family, QString(version).remove(QStringLiteral("s_")), text);
}

inline QMap<QString, QString> hd1Config()
{
    return {{"specification", "[-30, -25]"}, {"frequency", "[1000, 2500.5]"}, {"source_ports", "[1, 2]"}};
}

// Harmonic distortion s_2.0: two frequencies on ports 1 and 2.
inline QMap<QString, QString> hd2Config(int harmonics = 5)
{
    return {{"key_dev_list", "E4408B"},
            {"count_ports", "2"},
            {"count_harm_points", QString::number(harmonics)},
            {"auto_rbw", "false"},
            {"analyzer_power", "-10"},
            {"!frequency_list",
             "<frequency><value>1000</value><analyzer_span>10</analyzer_span><analyzer_rbw>20 kHz</analyzer_rbw>"
             "<specification>-30</specification></frequency>"
             "<frequency><value>2000</value><analyzer_span>20</analyzer_span><analyzer_rbw>100kHz</analyzer_rbw>"
             "<specification>-25</specification></frequency>"}};
}

const QString kHd = QStringLiteral("Harmonic Distortion");
const QString kFa = QStringLiteral("Frequency Accuracy");

// Frequency accuracy: ports 1 and 2 at 1000 and 3000 MHz, 2 ppm.
inline QMap<QString, QString> faConfig()
{
    return {{"specification", "2"}, {"frequency", "[1000, 3000]"}, {"countPorts", "2"}, {"source_ports", "[1, 2]"}};
}
const QString kSpectrumAnalyzer = QStringLiteral("GPIB0::18::INSTR");

// The rows of the page's entry table as text: cells joined by "|", inputs by their values.
inline QStringList entryRows(PageBench& bench)
{
    return bench
        .js("Array.prototype.map.call(document.querySelectorAll('#table_result tbody tr'), function (tr) {"
            "  return Array.prototype.map.call(tr.children, function (td) {"
            "    var input = td.querySelector('input'); return input ? input.value : td.textContent;"
            "  }).join('|');"
            "})")
        .toStringList();
}

// Types `text` into the entry cell of `row` and `column`, as the operator does.
inline void type(PageBench& bench, int row, int column, const QString& text)
{
    bench.js(QStringLiteral("var input = document.querySelector('input[data-row=\"%1\"][data-column=\"%2\"]');"
                            "input.value = %3; input.oninput();")
                 .arg(row)
                 .arg(column)
                 .arg(VNAWebView::scriptStringLiteral(text)));
}

inline QString reportText(PageBench& bench, const QString& path)
{
    return bench.js(QStringLiteral("REPORT.GetData('%1') || ''").arg(path)).toString();
}

// The simulated VISA controller with the spectrum analyzer at GPIB address 18 (connected when
// `connect`); replies of the analyzer are scripted with FakeVisa.
struct SpectrumAnalyzer
{
    explicit SpectrumAnalyzer(bool connect = true)
    {
        FakeVisa::install();
        FakeVisa::reset();
        FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), "-10.0,-50.0,-60.0\n");
        controller.init();
        if (connect) {
            controller.connectDevices(QStringLiteral("GPIB?::?*::INSTR"));
            QTRY_VERIFY(controller.isAnalyzerReady());
        }
    }
    ~SpectrumAnalyzer() { controller.remove(); }

    // Runs `action` once the analyzer has been tuned to `hz`, before it is read.
    void atFrequency(const QString& hz, const std::function<void()>& action)
    {
        auto* watch = new QTimer(&controller);
        const QByteArray tuned = "SENS:FREQ:CENT " + hz.toLatin1() + "\n *OPC?\n";
        QObject::connect(watch, &QTimer::timeout, watch, [watch, tuned, action] {
            if (FakeVisa::written(kSpectrumAnalyzer).contains(tuned)) {
                watch->stop();
                watch->deleteLater();
                action();
            }
        });
        watch->start(5);
    }

    // The answer to the harmonics query at `hz`.
    void answerAt(const QString& hz, const QByteArray& levels)
    {
        atFrequency(hz, [levels] { FakeVisa::reply(QStringLiteral(":FETC:HARM:AMPL:ALL?"), levels); });
    }

    VNABrannockThread controller;
};

// Every print view and the instruction view of the page build and tell the print job so.
inline void printViewsReportReady(PageBench& bench)
{
    for (const int mode : {int(Helpers::BASE_PRINT), int(Helpers::FACTORY_CERT_PRINT), int(Helpers::HALVERN_CERT_PRINT),
                           int(Helpers::BASE_INSTR)}) {
        bench.load(PRINT, mode);
        QVERIFY2(bench.page->isPrintReady(), qPrintable(QString::number(mode)));
        QCOMPARE(bench.errors(), QStringList());
    }
}

inline void loadInRussian(PageBench& bench)
{
    bench.localization.setLocale(Tools::Russian);
    Os::selectResourceLanguage(1);
    bench.load(EDIT);
    Os::selectResourceLanguage(0);
    QCOMPARE(bench.js("document.documentElement.lang").toString(), QStringLiteral("ru"));
}


const QString kRnf = QStringLiteral("Receiver Noise Floor");

// One group of ports 1 and 2, two ranges.
inline QMap<QString, QString> rnfConfig(const QString& format = "MLOG")
{
    return {{"source_ports", "[[1, 2]]"},
            {"under_range", "[[10, 1000, 51, 1000, -100], [1000, 3000, 101, 100, -110]]"},
            {"power", "-5"},
            {"trace_format", "\"" + format + "\""}};
}
