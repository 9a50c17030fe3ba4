/*
 * Cuts the limit texts and plot-scale bands of a test's calculation section to a new range.
 * rewriteKXCalculation reads the old range once and passes it down, so the other functions depend
 * on their arguments and not on the test. Limits are texts and go through cutBandRowText, while
 * the residual bands are elements and go through BandList. On both paths the placeholders become
 * numbers before the cut.
 */
#include "KXCalculation.h"

#include "BandList.h"
#include "BandRowText.h"
#include "IWaveguidesMaker.h"
#include "WaveguideElements.h"

#include <QDomElement>
#include <QStringList>
#include <QVector>

namespace KXCalculation {

using namespace WaveguideElements;

namespace {

// One limit row in numbers. hasValue keeps a row without a limit apart from a row whose limit is
// 0, since value is 0 in both.
struct OptionalLimitRow
{
    double start = 0;
    double stop = 0;
    bool hasValue = false;
    double value = 0;
};

const BandList::Layout kReflection{{QStringLiteral("mhz/start"), QStringLiteral("mhz/finish")},
                                   false,
                                   {QStringLiteral("scale_linear/start"), QStringLiteral("scale_linear/stop"),
                                    QStringLiteral("scale_linear/step"), QStringLiteral("scale_log/start"),
                                    QStringLiteral("scale_log/stop"), QStringLiteral("scale_log/step")}};
const BandList::Layout kTransmission{{QStringLiteral("mhz/start"), QStringLiteral("mhz/finish")},
                                     false,
                                     {QStringLiteral("ifbw"), QStringLiteral("scale_log/start"),
                                      QStringLiteral("scale_log/stop"), QStringLiteral("scale_log/step")}};

void cutLimitText(const QDomElement& element, double oldMin, double oldMax, double min, double max)
{
    // The placeholders go first because cutBandRowText parses numbers. With an old range of 10 to
    // 9000 and a new one of 100 to 200, [[MIN,MAX,30]] becomes [[10,9000,30]] and then
    // [[100,200,30]]. A missing element is skipped.
    if (!element.isNull())
        setTextOf(element, cutBandRowText(replaceMinMax(textOf(element), oldMin, oldMax), min, max));
}

// "MIN" in every start and "MAX" in every finish of the list, as substrings (-MIN is -oldMin).
void replaceEdgePlaceholders(const QDomElement& list, double oldMin, double oldMax)
{
    for (QDomElement band = list.firstChildElement(); !band.isNull(); band = band.nextSiblingElement()) {
        const QDomElement mhz = band.firstChildElement(QStringLiteral("mhz"));
        const QDomElement start = mhz.firstChildElement(QStringLiteral("start"));
        const QDomElement finish = mhz.firstChildElement(QStringLiteral("finish"));
        // The replaced text is written back for each band, with or without a placeholder in it.
        setTextOf(start, textOf(start).replace(QStringLiteral("MIN"), IWaveguidesMaker::formatNumber(oldMin)));
        setTextOf(finish, textOf(finish).replace(QStringLiteral("MAX"), IWaveguidesMaker::formatNumber(oldMax)));
    }
}

void rewriteResidualBands(const QDomNode& residual, const char* name, const BandList::Layout& layout,
                          double oldMin, double oldMax, double min, double max)
{
    const QDomElement list = residual.firstChildElement(QLatin1String(name));
    // Has to come before the rewrite, which is told the new range but not the old one that the
    // placeholders stand for.
    replaceEdgePlaceholders(list, oldMin, oldMax);
    BandList::rewrite(list, layout, min, max, 0);
}

} // namespace

void rewriteKXCalculation(const QDomNode& test, double min, double max)
{
    const QDomElement calculation = configElement(test, QStringLiteral("calculation"));
    // The caller must not have stored the new range in the test yet, or the placeholders would
    // resolve to the waveguide's own edges.
    const double oldMin = readConfigNumber(test, QStringLiteral("min_freq"));
    const double oldMax = readConfigNumber(test, QStringLiteral("max_freq"));
    rewriteKXUncorrectedLimits(calculation, oldMin, oldMax, min, max);
    const QDomElement residual = calculation.firstChildElement(QStringLiteral("residual"));
    rewriteKXResidualReflection(residual, oldMin, oldMax, min, max);
    rewriteKXResidualTransmission(residual, oldMin, oldMax, min, max);
}

void rewriteKXUncorrectedLimits(const QDomNode& calculation, double oldMin, double oldMax, double min, double max)
{
    const QDomElement uncorrected = calculation.firstChildElement(QStringLiteral("uncorrected"));
    // A term the analyzer does not have gives a null element, which cutLimitText passes over.
    for (const char* name : {"directivity", "source_match", "load_match"})
        cutLimitText(uncorrected.firstChildElement(QLatin1String(name)), oldMin, oldMax, min, max);
}

void rewriteKXResidualReflection(const QDomNode& residual, double oldMin, double oldMax, double min, double max)
{
    // load_match stays as the analyzer gives it, placeholders included.
    for (const char* name : {"directivity", "source_match"})
        cutLimitText(residual.firstChildElement(QLatin1String(name)), oldMin, oldMax, min, max);
    rewriteResidualBands(residual, "reflection", kReflection, oldMin, oldMax, min, max);
}

void rewriteKXResidualTransmission(const QDomNode& residual, double oldMin, double oldMax, double min, double max)
{
    rewriteResidualBands(residual, "transmission", kTransmission, oldMin, oldMax, min, max);
}

QString cutBandRowText(QString text, double min, double max)
{
    QVector<OptionalLimitRow> rows;
    // The numbers of a row include its start and stop, so the limit has index 2. For a shorter row
    // value(2) gives 0 instead of reading past the end, and hasValue stays false.
    for (const NumberRow& row : BandRowText::textToNumberRows(text))
        rows.append({row.start, row.stop, row.numbers.size() > 2, row.numbers.value(2)});
    QStringList texts;
    if (!rows.isEmpty()) {
        const QVector<double> edges = IWaveguidesMaker::collectBandEdges(rows, min, max);
        // Seeds the carry for a lowest piece that no row covers. Later it holds the piece made
        // last.
        OptionalLimitRow carried = rows.last();
        // Each pair of neighbouring edges makes one piece, so fewer than two edges make none. For
        // rows [10,50,30] and [100,200,40] with edges 20, 50, 100, 200 the result is [20,50,30],
        // [50,100,30], [100,200,40]; the middle piece is uncovered and repeats 30.
        for (int i = 0; i + 1 < edges.size(); ++i) {
            const double lo = edges.at(i);
            const double hi = edges.at(i + 1);
            bool covered = false;
            OptionalLimitRow piece{lo, hi, false, 0};
            for (const OptionalLimitRow& row : rows) {
                // The whole piece must lie inside the row, and shared edges count as inside.
                if (!(row.start <= lo && hi <= row.stop))
                    continue;
                covered = true;
                // The search goes on after a match, so a later limit replaces an earlier one. A
                // later row without a limit leaves it alone: [0,100,30] followed by [0,100] still
                // gives 30.
                if (row.hasValue) {
                    piece.hasValue = true;
                    piece.value = row.value;
                }
            }
            if (!covered) {
                piece.hasValue = carried.hasValue;
                piece.value = carried.value;
            }
            // Covered pieces are carried too, even without a limit, so an uncovered piece after
            // one of these also has no limit.
            carried = piece;
            texts.append(QLatin1Char('[')
                         + (piece.hasValue ? IWaveguidesMaker::joinNumbers<3>({lo, hi, piece.value})
                                           : IWaveguidesMaker::joinNumbers<2>({lo, hi}))
                         + QLatin1Char(']'));
        }
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace KXCalculation
