// A waveguide report from the start, on the program's objects, the shipped device folders and
// waveguides file, against a simulated analyzer whose range covers X band: the analyzer offers
// WR90, and the report of WR90 on it runs the Uncorrected Parameters test in WR90's band only.
#include "Brannock.h"
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNATemplate.h"
#include "WaveguideRanges.h"

#include <QtTest>

class tst_EndToEndWaveguide : public QObject
{
    Q_OBJECT

private slots:
    void xBandWaveguideMeasuresInItsBand();
};

void tst_EndToEndWaveguide::xBandWaveguideMeasuresInItsBand()
{
    CoreTestBench bench;
    for (const char* device : {"ZN1120", "WR90", "WR62"})
        QVERIFY(copyTestTree(QString(TESSARA_SOURCE_DIR "/devices/") + device, bench.devicesFolder() + "/" + device));
    QVERIFY(copyTestTree(TESSARA_DATA_DIR "/javascript", bench.home() + "/Corvex/data/javascript"));
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/data/resource", bench.home() + "/Corvex/data/resource"));
    // The analyzer's report of the Uncorrected Parameters test only: the waveguide's report keeps
    // the tests its analyzer's report has.
    QVERIFY(composeSkeleton(bench.devicesFolder() + "/ZN1120", 1,
                            {{TESSARA_SOURCE_DIR "/devices/ZN1120/periodic.orf", "UncorrectedParameters"}}));
    SimServer* sim = bench.addAnalyzer("ZN1120", "21000002", 20e9);
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    program.window.openNewReport("ZN1120");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 2, 10000);
    VNADeviceInfo* analyzer = program.core->getCurrentDevicePointer();
    QCOMPARE(analyzer->model, QStringLiteral("ZN1120"));

    // What the start screen offers for this analyzer: the waveguides of the file inside its
    // range that a device folder describes.
    QFile file(bench.home() + "/Corvex/data/resource/waveguides_configuration.xml");
    const QStringList offered = WaveguideRanges::supported(WaveguideRanges::read(file), analyzer->minFrequency,
                                                           analyzer->maxFrequency);
    VNADeviceInfo waveguide;
    QStringList described;
    for (const VNADeviceInfo& record : program.core->getBrannock()->getWGDevicesInfoList()) {
        if (offered.contains(record.model))
            described << record.model;
        if (record.model == "WR90")
            waveguide = record;
    }
    described.sort();
    QCOMPARE(described, (QStringList{"WR62", "WR90"}));

    waveguide.connectedDevice = analyzer;
    program.core->newReportWithWaveguide(waveguide);
    QTRY_VERIFY_WITH_TIMEOUT(engine->isConfigLoaded(), 10000);
    QCOMPARE(engine->getCountTemplate(), 2);
    VNATemplate* page = engine->getTemplates().at(1);
    QCOMPARE(page->getName(), QStringLiteral("Uncorrected Parameters"));
    sim->transcript().clear();
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(sim->transcript().commands().contains("SENSe1:FREQuency:DATA?"), 10000);
    QByteArrayList segments;
    for (const QByteArray& command : sim->transcript().commands()) {
        if (command.startsWith("SENSe1:SEGMent:DATA "))
            segments << command;
    }
    QCOMPARE(segments, QByteArrayList{"SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,8200000000,10000000000,201,1000,0,"
                                      "10000000000,12400000000,201,1000,-5"});
    QCOMPARE(engine->GetDeviceInfo().getWaveguideDeviceModel(), QStringLiteral("WR90"));
}

QTEST_MAIN(tst_EndToEndWaveguide)
#include "tst_EndToEndWaveguide.moc"
