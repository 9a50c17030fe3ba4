/*
 * Turns the bracketed text tables of one test into number rows, cuts them to the band and writes
 * them back as text. make first moves the analyzer's config into the waveguide's test, so every
 * later step edits the analyzer's values inside the waveguide's document. The band and the
 * calibration-kit rows are read from temporary children of main, which must therefore exist while
 * make runs. A table that is absent is passed over.
 */
#include "UncertaintiesMaker.h"

#include "BandRowText.h"
#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>

using namespace WaveguideElements;

UncertaintiesMaker::~UncertaintiesMaker() = default;

void UncertaintiesMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, QStringLiteral("Uncertainties"));
    if (testA.isNull())
        return;
    // The number is the column count of a row, start and stop included: 3 means start, stop and
    // one value.
    const std::pair<const char*, int> tables[] = {{"frequency-counter-table", 3},
                                                  {"power-meter-table", 3},
                                                  {"short-table", 4},
                                                  {"attenuator-table", 5},
                                                  {"calibration-kit-table", 5}};
    for (const auto& table : tables)
        rebandUncertaintyTable(testA, config, QLatin1String(table.first), table.second);
    copyCalibrationKitParameters(testA, config);
    removeWaveguideConfig(testA);
}

void UncertaintiesMaker::rebandUncertaintyTable(const QDomNode& test, const QDomDocument& config,
                                                const QString& name, int columns)
{
    // Null both for a missing element and for one without text, so neither gets a table written
    // into it.
    QDomNode value = configValueNode(test, name);
    if (value.isNull())
        return;
    QVector<NumberRow> rows;
    // at(0) and at(1) are always valid here because readUncertaintyRows gives each row at least
    // two numbers.
    for (const QVector<double>& numbers : readUncertaintyRows(value.nodeValue(), columns))
        rows.append({numbers.at(0), numbers.at(1), numbers});
    QVector<QVector<double>> cut;
    for (const BandPiece<NumberRow>& piece : BandRowText::recut(rows, readWaveguideMin(config), readWaveguideMax(config))) {
        // Works on a copy of the covering row, because several pieces may share one source. For
        // example, the piece 8 to 10 of row [2,10,0.5] becomes [8,10,0.5].
        QVector<double> numbers = piece.source->numbers;
        numbers[0] = piece.start;
        numbers[1] = piece.stop;
        cut.append(numbers);
    }
    value.setNodeValue(writeUncertaintyRows(cut, columns));
}

QVector<QVector<double>> UncertaintiesMaker::readUncertaintyRows(const QString& text, int columns)
{
    QVector<QVector<double>> rows;
    for (NumberRow row : BandRowText::textToNumberRows(text)) {
        // Short rows are padded with zeros and longer ones lose their tail; the floor of 2 keeps
        // start and stop present even for a smaller column count.
        row.numbers.resize(std::max(columns, 2));
        rows.append(row.numbers);
    }
    return rows;
}

QString UncertaintiesMaker::writeUncertaintyRows(const QVector<QVector<double>>& rows, int columns)
{
    QStringList texts;
    for (const QVector<double>& row : rows) {
        QStringList numbers;
        // value(i) gives 0 past the end of a row, so a row always comes out with exactly `columns`
        // numbers.
        for (int i = 0; i < columns; ++i)
            numbers.append(formatNumber(row.value(i)));
        texts.append(QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

void UncertaintiesMaker::copyCalibrationKitParameters(const QDomNode& test, const QDomDocument& config)
{
    const QDomElement calKit = mainElement(config).firstChildElement(QStringLiteral("waveguide_cal_kit_data"));
    // Overwrites the whole text, with an empty one when main has no kit data. If the test has no
    // such table, the node is null and setNodeValue does nothing.
    configValueNode(test, QStringLiteral("calibration-kit-parameters-table")).setNodeValue(textOf(calKit));
}
