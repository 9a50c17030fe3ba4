#pragma once

#include "CoreTestBench.h"
#include "TessaraMarlowChecker.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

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
