// What a page's call costs on the way to its host objects: every call with an array
// reaches the computation once, and no slot a page can call with an array gives the
// page's script engine more than one candidate of the same arity to convert for.
#include "MarlowChecker.h"
#include "MeasurementAccuracyAcm.h"
#include "Settings.h"
#include "VNABrannockThread.h"
#include "VNALoadFile.h"
#include "VNAModel.h"
#include "VNAPowerMetrThread.h"
#include "VNASpectrumAnalyzerInterface.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAThreadMeasurementAccuracyAcm.h"
#include "VNAThreadModel.h"
#include "VNAWebView.h"

#include <QMutex>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(const QMetaObject*)

namespace {

// Argument types a page fills from a script array (a long one costs a conversion of every
// element per candidate slot).
bool takesArray(const QMetaMethod& method)
{
    for (int i = 0; i < method.parameterCount(); ++i) {
        switch (method.parameterType(i)) {
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
        case QMetaType::QVariant:
            return true;
        default:
            break;
        }
    }
    return false;
}

// The page-callable methods of `meta` that take arrays and have a default argument or
// share their name and arity with another page-callable method.
QStringList costlySlots(const QMetaObject& meta)
{
    QStringList found;
    auto pageCallable = [](const QMetaMethod& m) {
        return m.access() == QMetaMethod::Public
            && (m.methodType() == QMetaMethod::Slot || m.methodType() == QMetaMethod::Method);
    };
    for (int i = 0; i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (!pageCallable(method) || !takesArray(method))
            continue;
        if (method.attributes() & QMetaMethod::Cloned) {
            found << QString::fromLatin1(method.methodSignature()) + QStringLiteral(" (default argument)");
            continue;
        }
        for (int j = 0; j < meta.methodCount(); ++j) {
            const QMetaMethod other = meta.method(j);
            if (j != i && pageCallable(other) && other.name() == method.name()
                && other.parameterCount() == method.parameterCount()) {
                found << QString::fromLatin1(method.methodSignature()) + QStringLiteral(" (same arity as ")
                        + QString::fromLatin1(other.methodSignature()) + QLatin1Char(')');
            }
        }
    }
    return found;
}

} // namespace

class tst_PageBridge : public QObject
{
    Q_OBJECT

private slots:
    void pageObjectsConvertArraysOnce_data()
    {
        QTest::addColumn<const QMetaObject*>("meta");
        QTest::newRow("MODEL, live") << &VNAThreadModel::staticMetaObject;
        QTest::newRow("MODEL, print") << &VNAModel::staticMetaObject;
        QTest::newRow("MODEL of the module test, live") << &VNAThreadMeasurementAccuracyAcm::staticMetaObject;
        QTest::newRow("MODEL of the module test, print") << &MeasurementAccuracyAcm::staticMetaObject;
        QTest::newRow("ENGINE") << &VNATemplateEngine::staticMetaObject;
        QTest::newRow("REPORT") << &VNATemplate::staticMetaObject;
        QTest::newRow("CORE") << &MarlowChecker::staticMetaObject;
        QTest::newRow("LOAD_FILE") << &VNALoadFile::staticMetaObject;
        QTest::newRow("POWER_METER") << &VNAPowerMetrThread::staticMetaObject;
        QTest::newRow("SETTINGS") << &Settings::staticMetaObject;
        QTest::newRow("DEV_CONTROLLER") << &VNABrannockThread::staticMetaObject;
        QTest::newRow("SPEC_AN") << &VNASpectrumAnalyzerInterface::staticMetaObject;
    }

    void pageObjectsConvertArraysOnce()
    {
        QFETCH(const QMetaObject*, meta);
        const QStringList costly = costlySlots(*meta);
        QVERIFY2(costly.isEmpty(), qPrintable(costly.join(QStringLiteral("; "))));
    }

    // MODEL's array calls have one slot each: a slot with fewer parameters takes a full
    // call too, and the page's script engine would convert the array once more for it.
    void modelArrayCallsHaveOneSlot()
    {
        for (const QMetaObject* meta : {&VNAThreadModel::staticMetaObject, &VNAModel::staticMetaObject}) {
            for (const QByteArray& name : {QByteArray("SetData"), QByteArray("SetDataWait")}) {
                int candidates = 0;
                for (int i = 0; i < meta->methodCount(); ++i)
                    candidates += meta->method(i).name() == name ? 1 : 0;
                QVERIFY2(candidates <= 1, meta->className());
            }
        }
    }

    // Both forms of SetData and SetDataWait, called from a page with the call forms its
    // objects are attached with, reach the model with the page's numbers; the short forms
    // recalculate.
    void setDataFromPageReachesModelOncePerCall()
    {
        // Remove() ends the wrapper's life itself.
        auto* model = new VNAThreadModel(QStringLiteral("M5065"));
        // The computation runs on the model's thread for the queued calls: what it saw is
        // shared and locked.
        struct Seen
        {
            QMutex mutex;
            QVariantList a, b, c;
            int updates = 0;
        };
        const auto seen = std::make_shared<Seen>();
        model->setTestComputation([seen](VNAModel&, const QHash<QString, QVariantList>& store) {
            QMutexLocker lock(&seen->mutex);
            seen->a = store.value(QStringLiteral("a"));
            seen->b = store.value(QStringLiteral("b"));
            seen->c = store.value(QStringLiteral("c"));
            ++seen->updates;
        });
        auto check = [&seen](const QVariantList& a, const QVariantList& b, const QVariantList& c) {
            QMutexLocker lock(&seen->mutex);
            return seen->a == a && seen->b == b && seen->c == c;
        };
        auto updates = [&seen] {
            QMutexLocker lock(&seen->mutex);
            return seen->updates;
        };
        // Attached the way every page gets its objects, on each load.
        VNAWebView view;
        VNAJsObjectList objects;
        objects.addJsObject(QStringLiteral("MODEL"), model);
        auto js = [&view](const char* script) {
            return view.page()->mainFrame()->evaluateJavaScript(QLatin1String(script));
        };
        for (int load = 0; load < 2; ++load) {
            view.loadHtml(QStringLiteral("<html><body><script>var loaded = %1;</script></body></html>").arg(load), QUrl(),
                          &objects, true);
            QTRY_COMPARE(js("typeof MODEL === 'object' && MODEL.SetData.length === 3 ? loaded : -1").toInt(), load);
        }

        const QVariantList numbers{1.5, -2.0, 1e300, 0.0};
        js("MODEL.SetReCalcForced(false); var a = [1.5, -2, 1e300, 0];"
           "MODEL.SetData('a', a, false); MODEL.SetData('b', a); MODEL.SetReCalcForced(true);");
        QTRY_VERIFY(check(numbers, numbers, {}));
        QCOMPARE(updates(), 1);
        js("MODEL.SetReCalc(true);");
        QTRY_COMPARE(updates(), 2);
        // Each short form recalculates, the full form with false does not.
        js("MODEL.SetData('b', [7]); MODEL.SetData('a', [8], false); MODEL.SetData('b', [9]);");
        QTRY_VERIFY(check({8.0}, {9.0}, {}));
        QCOMPARE(updates(), 4);

        // The wait forms store at once, on the page's thread.
        js("MODEL.SetDataWait('c', a);");
        QVERIFY(check({8.0}, {9.0}, numbers));
        QCOMPARE(updates(), 5);
        js("MODEL.SetDataWait('c', [5], false);");
        QCOMPARE(updates(), 5);
        model->ReCalcForcedWait();
        QVERIFY(check({8.0}, {9.0}, {5.0}));
        QCOMPARE(js("typeof MODEL.GetNewData").toString(), QStringLiteral("function"));
        model->Remove();
    }
};

QTEST_MAIN(tst_PageBridge)
#include "tst_PageBridge.moc"
