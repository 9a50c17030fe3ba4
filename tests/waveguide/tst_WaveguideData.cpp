/*
 * Checks the waveguide data in the source tree by passing it through the same reading and
 * rewriting functions that the builder uses. The first tests compare the waveguides file with
 * outside tools, the device folders and an analyzer's limits. The later ones load a waveguide
 * configuration as `a` and the ZN1120 analyzer's as `b`, let createWaveguideConfig change `a` in
 * place, and then look up tests inside `a`. Two of them first put fixture tests into `b` with
 * replaceTest, which has to happen before the rewrite. Documents are read afresh in each test, so
 * no change carries over to the next.
 */
#include "DeviceDescription.h"
#include "WaveguideConfigBuilder.h"
#include "WaveguideElements.h"
#include "WaveguideRanges.h"
#include "WaveguidesFile.h"

#include "FindPython.h"
#include "OutsideTool.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString kWaveguidesFile = QStringLiteral(TESSARA_SOURCE_DIR "/data/resource/waveguides_configuration.xml");
const QString kDevices = QStringLiteral(TESSARA_SOURCE_DIR "/devices/");

QDomDocument readXml(const QString& path)
{
    QFile file(path);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, &message, &line, &column))
        qWarning("%s: line %d, column %d: %s", qPrintable(path), line, column, qPrintable(message));
    return document;
}

// Runs a program to its end; its exit code (-1 when it did not run) and its output.
int run(const QString& program, const QStringList& arguments, QString* output)
{
    QProcess process;
    process.start(program, arguments);
    // False both when the program could not start and when it is still running after 60 seconds.
    // `output` is left untouched in either case, so callers must look at the code before the text.
    if (!process.waitForFinished(60000))
        return -1;
    *output = QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
    // A crash gives -1 too, because exitCode() has a meaning only after a normal exit.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Puts `item` into the analyzer configuration `b` in place of its own test of the same idd and
// key, so that the makers take the test as `item` gives it.
void replaceTest(QDomDocument& b, const QDomElement& item)
{
    QDomElement root = b.documentElement();
    for (QDomElement own = root.firstChildElement("item"); !own.isNull(); own = own.nextSiblingElement("item")) {
        // A missing attribute reads as an empty string, so an item without a key matches only an
        // item whose key is also missing or empty.
        if (own.attribute("idd") == item.attribute("idd") && own.attribute("key") == item.attribute("key")) {
            // The item belongs to another document, so a deep copy is imported and the fixture
            // stays unchanged. The loop must end here: `own` is now out of the tree and has no
            // next sibling to go on with.
            root.replaceChild(b.importNode(item, true), own);
            return;
        }
    }
    // No test of this idd and key was there, so the item is added as a new one at the end.
    root.appendChild(b.importNode(item, true));
}

} // namespace

// The shipped waveguides file and device folders, as the builder and the start screen use them.
class tst_WaveguideData : public QObject
{
    Q_OBJECT

private slots:
    void wellFormed();
    void calKitRowsMatchAnIndependentReading();
    void everyWaveguideHasADeviceFolder();
    void xBandAnalyzerOffersX();
    void shippedFoldersRewrite_data();
    void shippedFoldersRewrite();
    void shippedTemplatesOfTheBandTests();
    void shippedTemplatesOfTheAccuracyTests();
};

void tst_WaveguideData::wellFormed()
{
    QString output;
    // With --noout xmllint prints only its complaints, so the output can serve directly as the
    // failure message.
    const int code = run(QStringLiteral("xmllint"), {"--noout", kWaveguidesFile}, &output);
    if (code == -1)
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    QVERIFY2(code == 0, qPrintable(output));
}

void tst_WaveguideData::calKitRowsMatchAnIndependentReading()
{
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    QString output;
    // The script prints one line per waveguide, its name, a blank and its rows, in the order in
    // which WaveguideRanges::read returns them. The comparison below pairs them by index.
    QCOMPARE(run(python, {TESSARA_TEST_DATA_DIR "/cal_kit_rows.py", kWaveguidesFile}, &output), 0);

    const QDomDocument waveguides = readXml(kWaveguidesFile);
    const QVector<WaveguideRange> ranges = WaveguideRanges::read(waveguides);
    const QStringList lines = output.trimmed().split('\n');
    QCOMPARE(lines.size(), ranges.size());
    for (int i = 0; i < ranges.size(); ++i) {
        // Ranges are kept in Hz while the row builder takes MHz, hence the division: 8.2e9 becomes
        // 8200. The device name is left empty here.
        const QString rows = WaveguidesFile::buildWaveguideCalKitData(waveguides, QString(), ranges.at(i).startHz / 1e6,
                                                                      ranges.at(i).stopHz / 1e6);
        QCOMPARE(ranges.at(i).name + ' ' + rows, lines.at(i));
        // Two readers that both found nothing would agree on "[]", so an empty table is ruled out
        // separately.
        QVERIFY2(rows != "[]", qPrintable(ranges.at(i).name));
    }
}

// The start screen offers a waveguide only where a device folder describes it.
void tst_WaveguideData::everyWaveguideHasADeviceFolder()
{
    const QVector<WaveguideRange> ranges = WaveguideRanges::read(readXml(kWaveguidesFile));
    // The fixed count keeps the loop from passing without a single check when the file reads as
    // empty. It has to change when a waveguide is added to the file.
    QCOMPARE(ranges.size(), 6);
    for (const WaveguideRange& range : ranges) {
        DeviceDescription description;
        QString error;
        // The range's name is also its folder's name, so the two must be spelled alike.
        QVERIFY2(DeviceDescription::readFolder(kDevices + range.name, &description, &error),
                 qPrintable(range.name + ": " + error));
        QVERIFY(description.waveguide);
        QCOMPARE(description.record.model, range.name);
        QCOMPARE(description.record.minFrequency, range.startHz);
        QCOMPARE(description.record.maxFrequency, range.stopHz);
    }
}

void tst_WaveguideData::xBandAnalyzerOffersX()
{
    DeviceDescription analyzer;
    QVERIFY(DeviceDescription::readFolder(kDevices + "ZN1120", &analyzer, nullptr));
    // The analyzer's own frequency limits decide which of the ranges are offered.
    const QStringList offered = WaveguideRanges::supported(WaveguideRanges::read(readXml(kWaveguidesFile)),
                                                           analyzer.record.minFrequency,
                                                           analyzer.record.maxFrequency);
    QVERIFY2(offered.contains("WR90"), qPrintable(offered.join(',')));
}

void tst_WaveguideData::shippedFoldersRewrite_data()
{
    QTest::addColumn<QString>("waveguide");
    QTest::addColumn<QString>("calibration"); // empty: only checked to lie in the band
    // Two rows that meet at 10000 and together span the WR90 band, 8200 to 12400 MHz.
    QTest::newRow("WR90") << "WR90" << "[[8200,10000,201,1000,0],[10000,12400,201,1000,-5]]";
    for (const char* name : {"WR137", "WR112", "WR62", "WR42"})
        QTest::newRow(name) << name << "";
}

// Each waveguide folder's configuration rewritten from the X-band analyzer's: the Uncorrected
// Parameters page measures inside the waveguide's band only.
void tst_WaveguideData::shippedFoldersRewrite()
{
    QFETCH(QString, waveguide);
    QFETCH(QString, calibration);
    QDomDocument a = readXml(kDevices + waveguide + "/periodic.orf");
    QDomDocument b = readXml(kDevices + "ZN1120/periodic.orf");
    DeviceDescription description;
    QVERIFY(DeviceDescription::readFolder(kDevices + waveguide, &description, nullptr));
    // The result is only tested for null; what the rewrite did is read from `a`, which it changes
    // in place.
    QVERIFY(!createWaveguideConfig(description.record, a, b, readXml(kWaveguidesFile)).isNull());

    const QDomNode test = WaveguideElements::findTestNode(a, "UncorrectedParameters");
    const QString rows = WaveguideElements::configValueNode(test, "calibration").nodeValue();
    if (!calibration.isEmpty())
        QCOMPARE(rows, calibration);
    // Only the outer edges are compared, so the split inside the band is free. For WR90 the rows
    // must start with "[[8200," and the last one must contain ",12400,201,1000," before its final
    // number, which may be -5 or 0.
    const QString band = QString("[[%1,").arg(description.record.minFrequency / 1e6);
    QVERIFY2(rows.startsWith(band), qPrintable(rows));
    QVERIFY2(rows.endsWith(QString(",%1,201,1000,-5]]").arg(description.record.maxFrequency / 1e6))
                 || rows.endsWith(QString(",%1,201,1000,0]]").arg(description.record.maxFrequency / 1e6)),
             qPrintable(rows));
    // The template is used up by the rewrite and must not stay in the finished test.
    QVERIFY(test.firstChildElement("waveguide_config").isNull());
    QCOMPARE(WaveguideElements::mainElement(a).firstChildElement("device_info").firstChildElement("waveguide_device")
                 .text(),
             waveguide);
}

// The waveguide_config templates of the transmission, reflection and accuracy-measurement
// tests in a shipped folder, rewritten from an analyzer configuration that has these tests. The
// developer's configuration keeps the template of every keyed variant; the reports an operator
// runs carry only the variants a shipped analyzer fills.
void tst_WaveguideData::shippedTemplatesOfTheBandTests()
{
    QDomDocument a = readXml(kDevices + "WR90/TEST.orf");
    QDomDocument b = readXml(kDevices + "ZN1120/periodic.orf");
    // These fixtures supply tests to the analyzer side only. They go into `b` before the rewrite,
    // since the makers take their values from there.
    for (const char* fixture : {"TransCoeffMagPhAcc", "ReflCoeffMagPhAcc", "AccuracyMeasurementNoUncorrected",
                                "AccuracyMeasurementPavoNoUncorrected"}) {
        const QDomDocument tests = readXml(TESSARA_TEST_DATA_DIR "/makers/" + QString(fixture) + ".analyzer.xml");
        for (QDomElement item = tests.documentElement().firstChildElement("item"); !item.isNull();
             item = item.nextSiblingElement("item"))
            replaceTest(b, item);
    }
    DeviceDescription description;
    QVERIFY(DeviceDescription::readFolder(kDevices + "WR90", &description, nullptr));
    createWaveguideConfig(description.record, a, b, readXml(kWaveguidesFile));

    using namespace WaveguideElements;
    const QDomNode transmission = findTestNode(a, "TransCoeffMagPhAcc");
    // Both rows are cut to the waveguide's band and meet at 10000, each keeping its own last two
    // numbers.
    QCOMPARE(configValueNode(transmission, "under_range").nodeValue(),
             QStringLiteral("[[8200,10000,201,1000,-10],[10000,12400,201,100,-5]]"));
    // Attenuator rows are written with ten decimals, unlike the whole numbers of under_range
    // above.
    QVERIFY2(configValueNode(transmission, "attenuators").nodeValue().startsWith("[[20,[8200.0000000000,"),
             qPrintable(configValueNode(transmission, "attenuators").nodeValue()));
    QVERIFY(transmission.firstChildElement("waveguide_config").isNull());

    const QDomNode reflection = findTestNode(a, "ReflCoeffMagPhAcc");
    QCOMPARE(reflection.firstChildElement("config").firstChildElement("magnitude_bands").firstChildElement("band")
                 .firstChildElement("MHz").text(),
             QStringLiteral("8200,10000"));
    QVERIFY(!reflection.firstChildElement("waveguide_config").isNull());

    for (const char* idd : {"AccuracyMeasurement", "AccuracyMeasurementPavo"}) {
        for (const char* key : {"NoUncorrected", "Uncorrected"}) {
            // The two variants share one idd, so the lookup needs the key as well; findTestNode
            // answers for items without a key.
            const QDomNode test = findTestNodeByKey(a, idd, key);
            QVERIFY2(!test.isNull() && test.firstChildElement("waveguide_config").isNull(), key);
        }
        const QDomElement bands = findTestNodeByKey(a, idd, "NoUncorrected")
                                      .firstChildElement("config")
                                      .firstChildElement("calibration")
                                      .firstChildElement("bands");
        QCOMPARE(bands.firstChildElement("band").firstChildElement("count_points").text(), QStringLiteral("201"));
        QCOMPARE(bands.firstChildElement("band").firstChildElement("MHz").text(), QStringLiteral("8200,12400"));
    }
}

// The same for the KX accuracy-measurement, accuracy, high/low reflection, uncorrected and
// stabilities, calibration-module and uncertainties tests.
void tst_WaveguideData::shippedTemplatesOfTheAccuracyTests()
{
    QDomDocument a = readXml(kDevices + "WR90/TEST.orf");
    QDomDocument b = readXml(kDevices + "ZN1120/periodic.orf");
    const QDomDocument tests = readXml(TESSARA_TEST_DATA_DIR "/golden/analyzer.xml");
    // The order matters: `found` is filled from this list and later read by index.
    const QStringList idds = {"AccuracyMeasurement210KX", "HighLowReflection", "AccuracyTestUncorrectedAndStabilities",
                              "AccuracyTest", "MeasurementAccuracyAcm", "Uncertainties"};
    for (QDomElement item = tests.documentElement().firstChildElement("item"); !item.isNull();
         item = item.nextSiblingElement("item")) {
        // The golden analyzer file is also used for other tests, so only the listed ones are taken
        // over.
        if (idds.contains(item.attribute("idd")))
            replaceTest(b, item);
    }
    DeviceDescription description;
    QVERIFY(DeviceDescription::readFolder(kDevices + "WR90", &description, nullptr));
    createWaveguideConfig(description.record, a, b, readXml(kWaveguidesFile));

    using namespace WaveguideElements;
    // Indexes 0 and 1 are the two keyed KX variants. The others follow from idds.at(1) on, so
    // idds.at(i) lands at found.at(i + 1): HighLowReflection is 2, AccuracyTest 4,
    // MeasurementAccuracyAcm 5 and Uncertainties 6.
    QVector<QDomNode> found;
    for (const char* key : {"NoUncorrected", "Uncorrected"})
        found.append(findTestNodeByKey(a, "AccuracyMeasurement210KX", key));
    for (int i = 1; i < idds.size(); ++i)
        found.append(findTestNode(a, idds.at(i)));
    for (const QDomNode& test : found) {
        QVERIFY(!test.isNull());
        const QString idd = test.toElement().attribute("idd");
        QVERIFY2(test.firstChildElement("waveguide_config").isNull(), qPrintable(idd));
        // Uncertainties is left out of the frequency check; its calibration kit table is compared
        // at the end instead.
        if (idd != "Uncertainties")
            QCOMPARE(configValueNode(test, "min_freq").nodeValue() + ',' + configValueNode(test, "max_freq").nodeValue(),
                     QStringLiteral("8200,12400"));
    }
    // Walks down from `config` by element names to the first band. A missing step yields a null
    // element whose children and text are empty, so a wrong path fails the comparison instead of
    // crashing.
    const auto firstBand = [](const QDomNode& test, const QStringList& path) {
        QDomElement element = test.firstChildElement("config");
        for (const QString& name : path)
            element = element.firstChildElement(name);
        return element.firstChildElement("band");
    };
    QCOMPARE(firstBand(found.at(0), {"noise_floor", "bands"}).firstChildElement("count_points").text(),
             QStringLiteral("201"));
    QCOMPARE(firstBand(found.at(2), {"measurement"}).firstChildElement("MHz").text(), QStringLiteral("8200,10000"));
    QCOMPARE(firstBand(found.at(4), {"measurement"}).firstChildElement("count_points").text(), QStringLiteral("201"));
    QCOMPARE(firstBand(found.at(5), {"calibration", "bands"}).firstChildElement("count_points").text(),
             QStringLiteral("201"));
    QCOMPARE(found.at(2).toElement().attribute("version_template"), QStringLiteral("2.0"));
    // The expected table comes from the row builder itself, given the analyzer's name and the WR90
    // band in MHz, so this checks that the rewrite passes on the right arguments. The rows'
    // content is checked against the script in calKitRowsMatchAnIndependentReading.
    QCOMPARE(configValueNode(found.at(6), "calibration-kit-parameters-table").nodeValue(),
             WaveguidesFile::buildWaveguideCalKitData(readXml(kWaveguidesFile), "ZN1120", 8200, 12400));
}

QTEST_APPLESS_MAIN(tst_WaveguideData)
#include "tst_WaveguideData.moc"
