// What a test page pays for the page bridge to its computation: pushing a long measured
// array into MODEL, and fetching a plot of four series. Goals: SetData of 2·16,001 numbers
// under 15 ms a call, GetNewData of four series at 1,601 points under 10 ms.
#include "VNAThreadModel.h"

#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

class bench_PageBridge : public QObject
{
    Q_OBJECT

    QWebPage page;
    VNAThreadModel* model = nullptr;

    QVariant js(const QString& script) { return page.mainFrame()->evaluateJavaScript(script); }

private slots:
    void initTestCase()
    {
        model = new VNAThreadModel(QStringLiteral("ZN1103"), nullptr);
        page.mainFrame()->setHtml(QStringLiteral("<html><body></body></html>"));
        page.mainFrame()->addToJavaScriptWindowObject(QStringLiteral("MODEL"), model);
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

    void getNewDataOfFourSeries()
    {
        QBENCHMARK {
            js("MODEL.GetNewData('directivity').data['3'].length");
        }
    }
};

QTEST_MAIN(bench_PageBridge)
#include "bench_PageBridge.moc"
