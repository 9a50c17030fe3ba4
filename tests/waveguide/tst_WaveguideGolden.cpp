#include "WaveguideConfigBuilder.h"
#include "WaveguideElements.h"
#include "WaveguideTestTypes.h"
#include "XmlLoader.h"

#include "CanonicalXml.h"
#include "FindPython.h"
#include "OutsideTool.h"

#include <QDir>
#include <QProcess>
#include <QSaveFile>
#include <QSet>
#include <QtTest>

namespace {

const QString kGolden = QStringLiteral(TESSARA_TEST_DATA_DIR "/golden/");

QDomDocument load(const QString& name)
{
    QDomDocument document;
    QString message;
    if (!Tools::XmlLoader::loadFile(document, kGolden + name, false, &message))
        qWarning("%s: %s", qPrintable(name), qPrintable(message));
    return document;
}

QStringList testNames(const QDomDocument& document)
{
    return WaveguideConfigBuilder::testNameList(document.documentElement());
}

} // namespace

// A whole waveguide configuration: one test of each waveguide test name (golden/waveguide.xml),
// rewritten for WR90 from an analyzer's configuration (golden/analyzer.xml) and a waveguides
// file (golden/waveguides.xml), equals the reviewed golden_wr90.xml in canonical form. A
// differing result is kept in the build's tests folder as golden_wr90.actual.xml for review.
class tst_WaveguideGolden : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wr90();

private:
    QString m_actualPath;
};

void tst_WaveguideGolden::initTestCase()
{
    QDomDocument a = load("waveguide.xml");
    QDomDocument b = load("analyzer.xml");
    const QDomDocument c = load("waveguides.xml");
    QVERIFY(!a.isNull() && !b.isNull() && !c.isNull());

    // The fixture holds every name of the table once, so every maker runs.
    QStringList names = testNames(a);
    names.removeAll(QStringLiteral("MainTable"));
    QCOMPARE(QSet<QString>(names.cbegin(), names.cend()),
             QSet<QString>(waveguideTestTypes.cbegin(), waveguideTestTypes.cend()));
    QCOMPARE(names.size(), waveguideTestTypes.size());

    VNADeviceInfo record;
    record.model = QStringLiteral("WR90");
    QVERIFY(!createWaveguideConfig(record, a, b, c).isNull());

    m_actualPath = QDir(QStringLiteral(TESSARA_BIN_DIR "/../tests")).absoluteFilePath("golden_wr90.actual.xml");
    QSaveFile file(m_actualPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(a.toByteArray(4));
    QVERIFY(file.commit());
}

void tst_WaveguideGolden::wr90()
{
    QDomDocument rewritten;
    QVERIFY(Tools::XmlLoader::loadFile(rewritten, m_actualPath, false));
    const QDomElement main = WaveguideElements::mainElement(rewritten);
    for (const char* temporary : {"waveguide_min", "waveguide_max", "waveguide_cal_kit_data"})
        QVERIFY2(main.firstChildElement(temporary).isNull(), temporary);

    // Apart from the program: the tables read as JSON, no number is nan or inf, and the
    // numbers the rewrite wrote are C's "%.6g" (the attenuator rows' "%.10f").
    const QString python = findPython();
    if (python.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
    QProcess check;
    check.start(python, {TESSARA_TEST_DATA_DIR "/golden_tables.py", m_actualPath});
    QVERIFY(check.waitForFinished(60000));
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             qPrintable(QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError())));

    QString error;
    const QString expected = canonicalXml(TESSARA_TEST_DATA_DIR "/golden_wr90.xml", &error);
    if (error == QLatin1String(kXmllintDidNotRun))
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QString actual = canonicalXml(m_actualPath, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!expected.isEmpty());
    QCOMPARE(actual, expected);
    QFile::remove(m_actualPath);
}

QTEST_APPLESS_MAIN(tst_WaveguideGolden)
#include "tst_WaveguideGolden.moc"
