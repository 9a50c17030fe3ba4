#pragma once

#include "IWaveguidesMaker.h"

#include <QString>
#include <QVector>

#include <array>

// Band tables of report configurations as the test pages keep them: rows of numbers in square
// brackets. One reader and one writer per text form; every writer formats numbers as
// IWaveguidesMaker does. Rows missing numbers read them as 0; a row without any number is no
// row, so an empty text gives an empty table.

// config/power_item/frequency_list: "[f,s],[f,s]" without outer brackets.
struct FrequencyPair
{
    double frequency = 0; // MHz
    double specification = 0;
};

// under_range and calibration: start, stop (MHz), points, IF bandwidth (Hz), value.
struct SegmentRow
{
    double start = 0;
    double stop = 0;
    double points = 0;
    double ifbw = 0;
    double value = 0; // the band's limit, or the source power in dBm
};

// limitED, limitES, limitEL: start, stop (MHz), specification.
struct LimitRow
{
    double start = 0;
    double stop = 0;
    double value = 0;
};

// main/residual_parameters: start, stop (MHz) and six values.
struct ResidualRow
{
    double start = 0;
    double stop = 0;
    std::array<double, 6> values{};
};

// One row of an attenuator group: start, stop (MHz), error terms e, f, g, h, magnitude and
// phase limits.
struct AttenuatorRow
{
    double start = 0;
    double stop = 0;
    double e = 0;
    double f = 0;
    double g = 0;
    double h = 0;
    double magnitude = 0;
    double phase = 0;
};

// A row of any length: start and stop (MHz; 0 where the row is shorter) and all its numbers.
struct NumberRow
{
    double start = 0;
    double stop = 0;
    QVector<double> numbers;
};

struct AttenuatorGroup
{
    double attenuation = 0; // dB
    QVector<AttenuatorRow> rows;
};

// A sub-band of the waveguide band and the source row whose values it takes.
template<typename Row>
struct BandPiece
{
    double start = 0;
    double stop = 0;
    const Row* source = nullptr; // one of the rows cut, never null in a result of recut
};

namespace BandRowText {

QVector<FrequencyPair> textToFrequencyList(QString text);
QString frequencyListToText(const QVector<FrequencyPair>& pairs);
QVector<SegmentRow> textToSegmentRows(QString text);
QString segmentRowsToText(const QVector<SegmentRow>& rows);
QVector<LimitRow> textToLimitRows(QString text);
QString limitRowsToText(const QVector<LimitRow>& rows);
QVector<ResidualRow> textToResidualRows(QString text);
QVector<AttenuatorGroup> textToBandRows(QString text);
// Rows of any length, each with every number its part holds (white space dropped, brackets
// optional, an empty field read as 0); a part without a number is no row.
QVector<NumberRow> textToNumberRows(QString text);
QString groupedBandRowsToText(const QVector<AttenuatorGroup>& groups);

// Cuts [min, max] at the edges of the rows: one piece per pair of adjacent edges, taking the
// values of the last row (in list order) that covers it, both ends inclusive. A piece no row
// covers carries over the values of the piece before it; the lowest piece, when no row covers
// it, takes the last row's. No rows give no pieces: a table is never made up from the band
// alone.
template<typename Row>
QVector<BandPiece<Row>> recut(const QVector<Row>& rows, double min, double max)
{
    QVector<BandPiece<Row>> pieces;
    if (rows.isEmpty())
        return pieces;
    const QVector<double> edges = IWaveguidesMaker::collectBandEdges(rows, min, max);
    const Row* carried = &rows.last();
    for (int i = 0; i + 1 < edges.size(); ++i) {
        BandPiece<Row> piece{edges.at(i), edges.at(i + 1), nullptr};
        for (const Row& row : rows) {
            if (row.start <= piece.start && piece.stop <= row.stop)
                piece.source = &row;
        }
        if (!piece.source)
            piece.source = carried;
        carried = piece.source;
        pieces.append(piece);
    }
    return pieces;
}

} // namespace BandRowText
