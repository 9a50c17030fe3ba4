/*
 * Converts band tables between bracketed text and row structs. Flat tables with a fixed number of
 * columns go through readRows, and the functions around it only map array positions to struct
 * fields, so the order in their braces is the column order of the text. Attenuator groups are
 * nested and number rows vary in length, so each of these has its own parser.
 */
#include "BandRowText.h"

#include <QStringList>

namespace BandRowText {

namespace {

// The rows of a flat table text, N numbers each: blanks (and, for `lineBreaks`, tabs and line
// breaks) dropped, rows split at "],[", brackets dropped, numbers split at ",". Missing numbers
// read 0; a part holding nothing gives no row.
template<std::size_t N>
QVector<std::array<double, N>> readRows(QString text, bool lineBreaks)
{
    // Blanks go first, so that "], [" also matches the row separator below.
    text.remove(QLatin1Char(' '));
    if (lineBreaks) {
        text.remove(QLatin1Char('\t'));
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
    }
    QVector<std::array<double, N>> rows;
    // "[[1,2],[3,4]]" splits into "[[1,2" and "3,4]]"; dropping the brackets leaves "1,2" and
    // "3,4". Outer brackets are therefore optional.
    for (QString part : text.split(QStringLiteral("],["))) {
        part.remove(QLatin1Char('['));
        part.remove(QLatin1Char(']'));
        const QStringList numbers = part.split(QLatin1Char(','));
        // Joined without commas, the fields of "[]" or "[,]" leave nothing, so such a part is
        // skipped instead of becoming a row of zeros.
        if (numbers.join(QString()).isEmpty())
            continue;
        // Starts as all zeros, which pads short rows: "5" with N = 3 gives 5, 0, 0. Numbers beyond
        // N are ignored.
        std::array<double, N> row{};
        for (std::size_t i = 0; i < N && int(i) < numbers.size(); ++i)
            row[i] = IWaveguidesMaker::readNumber(numbers.at(int(i)));
        rows.append(row);
    }
    return rows;
}

template<std::size_t N>
QString writeRows(const QVector<std::array<double, N>>& rows)
{
    QStringList texts;
    for (const auto& row : rows)
        texts.append(QLatin1Char('[') + IWaveguidesMaker::joinNumbers(row) + QLatin1Char(']'));
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString removeWhiteSpace(QString text)
{
    for (const QChar c : {QLatin1Char(' '), QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')})
        text.remove(c);
    return text;
}

} // namespace

QVector<FrequencyPair> textToFrequencyList(QString text)
{
    QVector<FrequencyPair> pairs;
    for (const auto& row : readRows<2>(text, false))
        pairs.append({row[0], row[1]});
    return pairs;
}

QString frequencyListToText(const QVector<FrequencyPair>& pairs)
{
    QStringList texts;
    for (const FrequencyPair& pair : pairs)
        texts.append(QLatin1Char('[') + IWaveguidesMaker::joinNumbers<2>({pair.frequency, pair.specification})
                     + QLatin1Char(']'));
    return texts.join(QLatin1Char(','));
}

QVector<SegmentRow> textToSegmentRows(QString text)
{
    QVector<SegmentRow> rows;
    for (const auto& row : readRows<5>(text, false))
        rows.append({row[0], row[1], row[2], row[3], row[4]});
    return rows;
}

QString segmentRowsToText(const QVector<SegmentRow>& rows)
{
    QVector<std::array<double, 5>> numbers;
    for (const SegmentRow& row : rows)
        numbers.append({row.start, row.stop, row.points, row.ifbw, row.value});
    return writeRows(numbers);
}

QVector<LimitRow> textToLimitRows(QString text)
{
    QVector<LimitRow> rows;
    // Line breaks are dropped for limit tables: with one between "]," and "[" the separator would
    // not match, and two rows would be read as one.
    for (const auto& row : readRows<3>(text, true))
        rows.append({row[0], row[1], row[2]});
    return rows;
}

QString limitRowsToText(const QVector<LimitRow>& rows)
{
    QVector<std::array<double, 3>> numbers;
    for (const LimitRow& row : rows)
        numbers.append({row.start, row.stop, row.value});
    return writeRows(numbers);
}

QVector<ResidualRow> textToResidualRows(QString text)
{
    QVector<ResidualRow> rows;
    for (const auto& row : readRows<8>(text, false)) {
        ResidualRow residual;
        residual.start = row[0];
        residual.stop = row[1];
        // The six numbers after start and stop fill values exactly; the 8 columns and the array
        // size must change together.
        std::copy(row.begin() + 2, row.end(), residual.values.begin());
        rows.append(residual);
    }
    return rows;
}

QVector<AttenuatorGroup> textToBandRows(QString text)
{
    QVector<AttenuatorGroup> groups;
    // "[[10,[1,2],[3,4]],[20,[5,6]]]" splits into "[[10,[1,2],[3,4" and "20,[5,6]]]". Splitting
    // these at ",[" gives the attenuation first, then one piece per row: 10 with two rows, 20 with
    // one.
    for (QString groupText : removeWhiteSpace(text).split(QStringLiteral("]],["))) {
        groupText += QLatin1Char(']');
        QStringList pieces = groupText.split(QStringLiteral(",["));
        for (QString& piece : pieces) {
            piece.remove(QLatin1Char('['));
            piece.remove(QLatin1Char(']'));
        }
        AttenuatorGroup group;
        // split returns at least one piece, so takeFirst has one to take; what remains are the
        // rows.
        const QString attenuation = pieces.takeFirst();
        group.attenuation = IWaveguidesMaker::readNumber(attenuation);
        for (const QString& piece : pieces) {
            const QStringList numbers = piece.split(QLatin1Char(','));
            if (numbers.join(QString()).isEmpty())
                continue;
            std::array<double, 8> v{};
            for (int i = 0; i < 8 && i < numbers.size(); ++i)
                v[std::size_t(i)] = IWaveguidesMaker::readNumber(numbers.at(i));
            group.rows.append({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
        }
        // Drops the empty group that an empty text yields, but keeps a group with an attenuation
        // and no rows.
        if (!attenuation.isEmpty() || !group.rows.isEmpty())
            groups.append(group);
    }
    return groups;
}

QVector<NumberRow> textToNumberRows(QString text)
{
    QVector<NumberRow> rows;
    for (QString part : removeWhiteSpace(text).split(QStringLiteral("],["))) {
        part.remove(QLatin1Char('['));
        part.remove(QLatin1Char(']'));
        const QStringList numbers = part.split(QLatin1Char(','));
        if (numbers.join(QString()).isEmpty())
            continue;
        NumberRow row;
        // Every field counts here, an empty one as 0: "1,,3" gives 1, 0, 3 and so a stop of 0.
        for (const QString& number : numbers)
            row.numbers.append(IWaveguidesMaker::readNumber(number));
        row.start = row.numbers.value(0);
        row.stop = row.numbers.value(1);
        rows.append(row);
    }
    return rows;
}

QString groupedBandRowsToText(const QVector<AttenuatorGroup>& groups)
{
    QStringList texts;
    for (const AttenuatorGroup& group : groups) {
        QString text = QLatin1Char('[') + IWaveguidesMaker::formatNumber(group.attenuation);
        for (const AttenuatorRow& row : group.rows) {
            QStringList numbers;
            // Row numbers are written in fixed notation with ten decimals, 0.5 as "0.5000000000",
            // while the attenuation above uses formatNumber with its six significant digits.
            for (double value : {row.start, row.stop, row.e, row.f, row.g, row.h, row.magnitude, row.phase})
                numbers.append(QString::number(value, 'f', 10));
            text += QStringLiteral(",[") + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        texts.append(text + QLatin1Char(']'));
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace BandRowText
