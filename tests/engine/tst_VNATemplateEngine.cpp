#include "VNATemplateEngine.h"

#include <QtTest>

class tst_VNATemplateEngine : public QObject
{
    Q_OBJECT

private slots:
    // The engine starts in read mode; each kind of load and the analyzer's readiness set it.
    void modeFollowsLoadsAndReadiness_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("mode");

        QTest::newRow("fresh engine: read") << QStringList() << 1;
        QTest::newRow("analyzer ready: edit") << QStringList{"ready"} << 0;
        QTest::newRow("analyzer lost: read") << QStringList{"ready", "lost"} << 1;
        QTest::newRow("new session: edit") << QStringList{"load 0"} << 0;
        QTest::newRow("reopened report keeps read") << QStringList{"load 1"} << 1;
        QTest::newRow("reopened report keeps edit") << QStringList{"ready", "load 1"} << 0;
        QTest::newRow("read-only report: read") << QStringList{"ready", "load 2"} << 1;
        QTest::newRow("restart: edit") << QStringList{"load 2", "load 3"} << 0;
        QTest::newRow("instruction") << QStringList{"load 4"} << 3;
        QTest::newRow("waveguide session: edit") << QStringList{"waveguide 0"} << 0;
    }

    void modeFollowsLoadsAndReadiness()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, mode);

        VNATemplateEngine engine(nullptr, nullptr, nullptr, nullptr);
        VNADeviceInfo analyzer;
        analyzer.model = "ZN1103";
        for (const QString& step : steps) {
            const QStringList parts = step.split(' ');
            if (parts[0] == "ready" || parts[0] == "lost")
                engine.slotSetDeviceReady(parts[0] == "ready");
            else if (parts[0] == "load")
                engine.LoadConfig(analyzer, VNATemplateEngine::TypeInitTemplateEngine(parts[1].toInt()));
            else
                engine.LoadConfigForWaveguideDevice(analyzer, VNATemplateEngine::TypeInitTemplateEngine(parts[1].toInt()));
        }
        QCOMPARE(engine.getModeEngine(), mode);
    }

    // The device record is held by value; the calls that would load pages are recorded and
    // answer what the test scripted.
    void recordsCallsAndAnswersAsScripted()
    {
        VNATemplateEngine engine(nullptr, nullptr, nullptr, nullptr);
        VNADeviceInfo analyzer;
        analyzer.model = "ZN1103";
        analyzer.serialNumber = "101";
        engine.LoadConfig(analyzer, VNATemplateEngine::CONNECT);
        analyzer.serialNumber = "changed by the caller";
        QCOMPARE(engine.GetDeviceInfo().serialNumber, QString("101"));

        QVERIFY(!engine.LoadTemplate(nullptr));
        engine.setScriptedResult("LoadTemplate", true);
        engine.setScriptedResult("getModeEngine", 2);
        QVERIFY(engine.LoadTemplate(nullptr));
        QCOMPARE(engine.getModeEngine(), 2);
        engine.setScriptedResult("getModeEngine", QVariant());
        QCOMPARE(engine.getModeEngine(), 0);

        engine.resetCurrentDevice();
        QCOMPARE(engine.GetDeviceInfo().kind, -1);
        QVERIFY(engine.GetDeviceInfo().model.isEmpty());
        engine.ShowMessage("Information", "Saved");

        QCOMPARE(engine.recordedCalls(), QStringList({"LoadConfig(ZN1103, 0)", "LoadTemplate", "LoadTemplate",
                                                      "resetCurrentDevice", "ShowMessage(Information, Saved, 0x00400000)"}));
    }
};

QTEST_GUILESS_MAIN(tst_VNATemplateEngine)
#include "tst_VNATemplateEngine.moc"
