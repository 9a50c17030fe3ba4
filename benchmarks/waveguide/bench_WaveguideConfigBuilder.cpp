// The whole waveguide rewrite of the golden configuration (one test of each of the 27 names,
// cut to WR90), as the engine runs it once per load of a waveguide device. Goal: under 50 ms.
#include "WaveguideConfigBuilder.h"
#include "XmlLoader.h"

#include <QtTest>

namespace {

const QString kGolden = QStringLiteral(TESSARA_SOURCE_DIR "/tests/waveguide/data/golden/");

QByteArray read(const QString& name)
{
    QFile file(kGolden + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("%s: %s", qPrintable(name), qPrintable(file.errorString()));
    return file.readAll();
}

QDomDocument parse(const QByteArray& text, const QString& name)
{
    QDomDocument document;
    if (!Tools::XmlLoader::setContent(document, text, false, name))
        qFatal("%s does not parse", qPrintable(name));
    return document;
}

} // namespace

class bench_WaveguideConfigBuilder : public QObject
{
    Q_OBJECT

private slots:
    void golden();
};

void bench_WaveguideConfigBuilder::golden()
{
    const QByteArray a = read("waveguide.xml");
    const QByteArray b = read("analyzer.xml");
    const QByteArray c = read("waveguides.xml");
    VNADeviceInfo record;
    record.model = QStringLiteral("WR90");
    // Parsed outside the timed part; the rewrite changes the documents in place, so it runs once.
    QDomDocument config = parse(a, "waveguide.xml");
    QDomDocument analyzer = parse(b, "analyzer.xml");
    const QDomDocument waveguides = parse(c, "waveguides.xml");
    QBENCHMARK_ONCE {
        createWaveguideConfig(record, config, analyzer, waveguides);
    }
    QVERIFY(config.documentElement().firstChildElement("main").firstChildElement("waveguide_min").isNull());
}

QTEST_APPLESS_MAIN(bench_WaveguideConfigBuilder)
#include "bench_WaveguideConfigBuilder.moc"
