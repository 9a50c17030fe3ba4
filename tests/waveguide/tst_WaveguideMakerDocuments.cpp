/*
 * Runs one maker at a time on a pair of small fixture documents and compares the rewritten
 * waveguide configuration with an expected file. The result is written to disk first, because
 * canonicalXml works on file paths, and it is deleted only once the comparison has passed.
 */
#include "IWaveguidesMaker.h"
#include "WaveguideTestTypes.h"
#include "XmlLoader.h"

#include "CanonicalXml.h"
#include "OutsideTool.h"

#include <QDir>
#include <QSaveFile>
#include <QtTest>

namespace {

const QString kFixtures = QStringLiteral(TESSARA_TEST_DATA_DIR "/makers/");

} // namespace

// Each maker on a small waveguide configuration (<test>.waveguide.xml) and analyzer
// configuration (<test>.analyzer.xml): the rewritten waveguide configuration equals the
// reviewed <test>.expected.xml in canonical form. A differing result is kept in the build's
// tests folder as <test>.actual.xml for review.
class tst_WaveguideMakerDocuments : public QObject
{
    Q_OBJECT

private slots:
    void make_data();
    void make();
};

void tst_WaveguideMakerDocuments::make_data()
{
    QTest::addColumn<QString>("test");
    // Each name serves three times: as the row's name, as the prefix of the fixture files and as
    // the key that selects the maker, so all three must agree.
    for (const char* test : {"TransCoeffMagPhAcc", "ReflCoeffMagPhAcc", "AccuracyMeasurement", "MeasurementAccuracyAcm",
                             "AccuracyMeasurementNoUncorrected", "AccuracyMeasurementUncorrected",
                             "AccuracyMeasurementPavoNoUncorrected", "AccuracyMeasurementPavoUncorrected"})
        QTest::newRow(test) << test;
}

void tst_WaveguideMakerDocuments::make()
{
    QFETCH(QString, test);
    QDomDocument waveguide;
    QDomDocument analyzer;
    QString message;
    QVERIFY2(Tools::XmlLoader::loadFile(waveguide, kFixtures + test + ".waveguide.xml", false, &message),
             qPrintable(message));
    QVERIFY2(Tools::XmlLoader::loadFile(analyzer, kFixtures + test + ".analyzer.xml", false, &message),
             qPrintable(message));

    const std::unique_ptr<IWaveguidesMaker> maker = createWaveguidesMaker(waveguideTestTypeId(test));
    QVERIFY(maker);
    // Changes `waveguide` in place; that document is what gets saved and compared.
    maker->make(waveguide, analyzer);

    const QString actualPath = QDir(QStringLiteral(TESSARA_BIN_DIR "/../tests")).absoluteFilePath(test + ".actual.xml");
    QSaveFile file(actualPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(waveguide.toByteArray(4));
    // QSaveFile puts the file in place only on commit, so this must come before canonicalXml reads
    // the path.
    QVERIFY(file.commit());

    QString error;
    const QString expected = canonicalXml(kFixtures + test + ".expected.xml", &error);
    if (error == QLatin1String(kXmllintDidNotRun))
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString actual = canonicalXml(actualPath, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Guards against two empty texts comparing as equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(actual, expected);
    // A failed QCOMPARE returns from the method, so this line is reached only on success.
    QFile::remove(actualPath);
}

QTEST_APPLESS_MAIN(tst_WaveguideMakerDocuments)
#include "tst_WaveguideMakerDocuments.moc"
