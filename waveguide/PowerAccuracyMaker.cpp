/*
 * Replaces the frequencies of each power level with the waveguide's list while keeping the level's
 * specification. make() takes the test over, rewrites its power_list and then drops
 * waveguide_config, which must come last because the frequencies are read from it.
 */
#include "PowerAccuracyMaker.h"

#include "BandRowText.h"
#include "WaveguideElements.h"

#include <QStringList>

using namespace WaveguideElements;

PowerAccuracyMaker::~PowerAccuracyMaker() = default;

void PowerAccuracyMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QString name = QStringLiteral("PowerAccuracyV2");
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, name);
    rewritePowerList(testA);
    removeWaveguideConfig(testA);
}

void PowerAccuracyMaker::rewritePowerList(const QDomNode& testA)
{
    QString listText = textOf(
        testA.firstChildElement(QStringLiteral("waveguide_config")).firstChildElement(QStringLiteral("frequency_list_range_unique")));
    // With spaces and brackets gone the text is a plain comma list: "[100, 200]" gives 100 and
    // 200.
    listText.remove(QLatin1Char(' '));
    listText.remove(QLatin1Char('['));
    listText.remove(QLatin1Char(']'));
    QVector<double> frequencies;
    for (const QString& part : listText.split(QLatin1Char(',')))
        frequencies.append(readNumber(part));

    const QDomElement powerList = testA.firstChildElement(QStringLiteral("config")).firstChildElement(QStringLiteral("power_list"));
    for (QDomNode item = powerList.firstChild(); !item.isNull(); item = item.nextSibling()) {
        // Comments, white space and elements of other names are left as they are.
        if (item.nodeName() != QLatin1String("power_item"))
            continue;
        const QDomElement frequencyList = item.firstChildElement(QStringLiteral("frequency_list"));
        const QVector<FrequencyPair> old = BandRowText::textToFrequencyList(textOf(frequencyList));
        // A level without frequencies has no specification to keep: 0.
        const double specification = old.isEmpty() ? 0.0 : old.first().specification;
        // The old frequencies are dropped and the first specification is spread over the new ones:
        // old pairs (10, 0.5) and (20, 0.7) with new frequencies 100 and 200 become (100, 0.5) and
        // (200, 0.5).
        QVector<FrequencyPair> pairs;
        for (double frequency : frequencies)
            pairs.append({frequency, specification});
        setTextOf(frequencyList, BandRowText::frequencyListToText(pairs));
    }
}
