// What a test page pays for the page bridge to its computation: pushing a long measured
// array into MODEL, and fetching a plot of four series. Goals: SetData of 2·16,001 numbers
// under 15 ms a call, GetNewData of four series at 1,601 points under 10 ms.
#include "BenchMain.h"
#include "PageCallForms.h"
#include "VNAThreadModel.h"

#include <QFile>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

// The peer of a model call: a slot that takes the array and does nothing with it, so that
// the page's script engine converts the array once.
class BareSlot : public QObject
{
    Q_OBJECT

public slots:
    void take(const QString&, const QVariantList& list, bool) { size = list.size(); }
    // The same with a two-argument overload beside it: QtWebKit
    // converts the array for every overload that accepts the call, and a two-parameter slot
    // accepts three arguments, so a three-argument call pays the conversion twice.
    void overloaded(const QString&, const QVariantList& list) { size = list.size(); }
    void overloaded(const QString&, const QVariantList& list, bool) { size = list.size(); }

public:
    int size = 0;
};

class bench_PageBridge : public QObject
{
    Q_OBJECT

    QWebPage page;
    VNAThreadModel* model = nullptr;
    BareSlot bare;

    QVariant js(const QString& script) { return page.mainFrame()->evaluateJavaScript(script); }

private slots:
    void initTestCase()
    {
        model = new VNAThreadModel(QStringLiteral("ZN1103"), nullptr);
        page.mainFrame()->setHtml(QStringLiteral("<html><body></body></html>"));
        page.mainFrame()->addToJavaScriptWindowObject(QStringLiteral("MODEL"), model);
        page.mainFrame()->addToJavaScriptWindowObject(QStringLiteral("BARE"), &bare);
        // The two-argument forms of MODEL's calls, as the pages' prelude gives them.
        js(modelCallForms());
        QFile library(QStringLiteral(TESSARA_SOURCE_DIR "/data/javascript/convert.js"));
        QVERIFY(library.open(QIODevice::ReadOnly));
        js(QString::fromUtf8(library.readAll()));
        // An analyzer's answer of 100,001 complex points as the page reads it.
        js("var answer = []; for (var i = 0; i < 2 * 100001; ++i) answer.push((Math.sin(i) * 1e-3).toExponential(9));"
           "answer = answer.join(',') + '\\n';");
        js("var trace = []; for (var i = 0; i < 2 * 16001; ++i) trace.push(Math.sin(i) * 1e-3);");
        // Four ports of uncorrected terms at 1,601 points give four directivity series.
        js("MODEL.Init(1); MODEL.SetReCalcForced(false);"
           "MODEL.RegObserver(0, 'plot', 'directivity');"
           "var f = []; for (var i = 0; i < 1601; ++i) f.push(1 + i);"
           "var term = function (m) { var t = []; for (var i = 0; i < 1601; ++i) t.push(m * Math.cos(i), m * Math.sin(i));"
           "  return t; };"
           "MODEL.SetData('count_params', 4); MODEL.SetData('frequency', f);"
           "MODEL.SetData('lim_directivity', [[1, -40], [1601, -40]]);"
           "['f1', 'r1', 'f2', 'r2'].forEach(function (g) {"
           "  MODEL.SetData('ED' + g, term(0.01)); MODEL.SetData('ER' + g, term(0.9)); });"
           "MODEL.SetReCalcForced(true);");
        QTRY_COMPARE(js("MODEL.GetNewData('directivity').data['3'].length").toInt(), 1601);
    }

    void cleanupTestCase() { model->Remove(); }

    void setDataOfTwiceSixteenThousandNumbers()
    {
        int round = 0;
        QBENCHMARK {
            // A different first value each round, so that the model stores every push.
            js(QStringLiteral("trace[0] = %1; MODEL.SetData('trace', trace, false);").arg(++round));
        }
    }

    void setDataWithTwoArguments()
    {
        int round = 0;
        QBENCHMARK {
            js(QStringLiteral("trace[0] = %1; MODEL.SetData('trace2', trace);").arg(++round));
        }
    }

    void bareSlotOfTheSameArray()
    {
        QBENCHMARK {
            js("BARE.take('trace', trace, false);");
        }
        QCOMPARE(bare.size, 2 * 16001);
    }

    void bareSlotWithTwoOverloads()
    {
        QBENCHMARK {
            js("BARE.overloaded('trace', trace, false);");
        }
        QCOMPARE(bare.size, 2 * 16001);
    }

    void parseAnalyzerAnswer()
    {
        QBENCHMARK {
            js("convertAnalyzerDataToNumArray(answer).length");
        }
        QCOMPARE(js("convertAnalyzerDataToNumArray(answer).length").toInt(), 2 * 100001);
    }

    void getNewDataOfFourSeries()
    {
        QBENCHMARK {
            js("MODEL.GetNewData('directivity').data['3'].length");
        }
    }
};

TESSARA_BENCH_MAIN(QApplication, bench_PageBridge)
#include "bench_PageBridge.moc"
