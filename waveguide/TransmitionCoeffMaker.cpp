/*
 * Recomputes the attenuator table of a transmission test for the waveguide band. make() takes the
 * test over and collects the range and residual text, and rewriteConfig cuts under_range before it
 * builds the new table from it. For each new band recutAttenuators combines the old limits, the
 * calibration kit terms e, f and g, and a term h from residual rows or receiver noise. What a band
 * does not set is carried on from the row before, so the order of groups and bands affects the
 * result.
 */
#include "TransmitionCoeffMaker.h"

#include "UnderRangeRewrite.h"
#include "WaveguideElements.h"

#include <QStringList>
#include <QtNumeric>
#include <QtDebug>

#include <cmath>

using namespace WaveguideElements;

namespace {

const QString kName = QStringLiteral("TransCoeffMagPhAcc");

bool covers(double start, double stop, double lo, double hi)
{
    // Shared edges count as covered.
    return start <= lo && hi <= stop;
}

QString bandText(double lo, double hi)
{
    return IWaveguidesMaker::formatNumber(lo) + QLatin1Char('-') + IWaveguidesMaker::formatNumber(hi);
}

// The under_range segment whose noise sets h of [lo, hi]: the last that contains the band,
// else the one overlapping it most (the last of equals); null when none overlaps it.
const SegmentRow* noiseSegment(const QVector<SegmentRow>& segments, double lo, double hi, bool* contains)
{
    const SegmentRow* found = nullptr;
    // There is no early exit, so the last matching segment wins. The result points into
    // `segments`, which must stay alive while it is used.
    for (const SegmentRow& segment : segments) {
        if (covers(segment.start, segment.stop, lo, hi))
            found = &segment;
    }
    *contains = found != nullptr;
    if (found)
        return found;
    double most = 0;
    for (const SegmentRow& segment : segments) {
        const double overlap = std::min(hi, segment.stop) - std::max(lo, segment.start);
        // A segment that just touches the band has overlap 0 and is ignored; >= lets the later of
        // two equals win. For a band 100 to 200, segments 50 to 140 and 130 to 180 overlap by 40
        // and 50, so the second is taken.
        if (overlap > 0 && overlap >= most) {
            most = overlap;
            found = &segment;
        }
    }
    return found;
}

// h of [lo, hi] from the receiver noise of its segment; `before` (the term of the row made
// before) when no segment with a usable IF bandwidth overlaps the band.
double bandNoiseTerm(const QVector<SegmentRow>& segments, double lo, double hi, double before)
{
    bool contains = false;
    const SegmentRow* segment = noiseSegment(segments, lo, hi, &contains);
    // NaN marks a missing segment or a bandwidth of 0 or less, whose logarithm is of no use. The
    // test below also catches a term that overflows.
    const double h = segment && segment->ifbw > 0 ? TransmitionCoeffMaker::noiseTerm(segment->ifbw, segment->value)
                                                  : qQNaN();
    if (!std::isfinite(h)) {
        qWarning().noquote() << "TransmitionCoeffMaker::recutAttenuators: no under_range segment with an IF bandwidth"
                             << "covers the band" << bandText(lo, hi) << "MHz; its noise term is that of the band"
                             << "before";
        return before;
    }
    // Here a segment was found by overlap alone, so `segment` is not null and its term is used
    // despite the warning.
    if (!contains)
        qWarning().noquote() << "TransmitionCoeffMaker::recutAttenuators: no under_range segment contains the band"
                             << bandText(lo, hi) << "MHz; its noise term is taken from the segment"
                             << bandText(segment->start, segment->stop) << "MHz, which overlaps it most";
    return h;
}

} // namespace

TransmitionCoeffMaker::~TransmitionCoeffMaker() = default;

void TransmitionCoeffMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QDomNode testA = takeTestFromAnalyzer(config, analyzerConfig, kName);
    const double min = readWaveguideMin(config);
    const double max = readWaveguideMax(config);
    const QString residual = readResidualParametersText(config);
    UnderRangeRewrite::rewriteUnderRange(testA, min, max);
    rewriteConfig(testA, min, max, residual);
    removeWaveguideConfig(testA);
}

void TransmitionCoeffMaker::rewriteConfig(const QDomNode& testA, double min, double max, const QString& residual)
{
    // buildAttenuatorsText takes its noise segments from under_range, so the cut comes first.
    UnderRangeRewrite::rewriteUnderRange(testA, min, max);
    // The kit data is looked up in the document that owns testA, so the test must already be part
    // of the document that holds it.
    const QDomElement main = mainElement(testA.ownerDocument());
    const QString calKit = textOf(main.firstChildElement(QStringLiteral("waveguide_cal_kit_data")));
    QDomNode attenuators = configValueNode(testA, QStringLiteral("attenuators"));
    // A test without this entry gets none.
    if (!attenuators.isNull())
        attenuators.setNodeValue(buildAttenuatorsText(testA, min, max, calKit, residual));
}

QString TransmitionCoeffMaker::buildAttenuatorsText(const QDomNode& testA, double min, double max,
                                                    const QString& calKit, const QString& residual)
{
    // The old table is parsed here, before the caller overwrites the same node with the returned
    // text.
    const QVector<AttenuatorGroup> table
        = BandRowText::textToBandRows(configValueNode(testA, QStringLiteral("attenuators")).nodeValue());
    const QString segments = configValueNode(testA, QStringLiteral("under_range")).nodeValue();
    return BandRowText::groupedBandRowsToText(recutAttenuators(table, min, max, calKit, segments, residual));
}

TransmitionCoeffMaker::KitTerms TransmitionCoeffMaker::calibrationKitTerms(const QString& calKit)
{
    QString text = calKit;
    text.remove(QLatin1Char('['));
    text.remove(QLatin1Char(']'));
    // Without brackets all rows form one flat list, so the indexes below count from the start of
    // the first row.
    QStringList parts = text.split(QLatin1Char(','));
    // The first row's band edges.
    for (int i = 0; i < 2 && !parts.isEmpty(); ++i)
        parts.removeFirst();
    // A missing number reads as 0, so an empty kit text gives e = 0, f = 1 and g = 1.
    const auto value = [&parts](int i) { return i < parts.size() ? readNumber(parts.at(i)) : 0.0; };
    KitTerms terms;
    // Turns dB into linear ratios: a value of 20 gives e = 1 - 0.1 = 0.9, and a value of 40 gives
    // f or g = 0.01.
    terms.e = 1 - std::pow(10.0, -value(4) / 20);
    terms.f = std::pow(10.0, -value(1) / 20);
    terms.g = std::pow(10.0, -value(2) / 20);
    return terms;
}

// Example: an IF bandwidth of 1000 and a power of -13 give 30 - 133 + 13 + 10 = -80 dB, a ratio of
// 0.0001. ifbw must be above 0 for the logarithm.
double TransmitionCoeffMaker::noiseTerm(double ifbw, double power)
{
    // The receiver noise of -133 dBm/Hz over the IF bandwidth, 10 dB above it, relative to the
    // source power.
    return std::pow(10.0, (10 * std::log10(ifbw) - 133 - power + 10) / 20);
}

// Raises the size of the value by 10 dB, a factor of about 3.16; the sign does not count. 0.01 is
// -40 dB, becomes -30 dB and gives about 0.0316.
double TransmitionCoeffMaker::residualTerm(double value)
{
    return std::pow(10.0, (10 + 20 * std::log10(std::abs(value))) / 20);
}

QVector<AttenuatorGroup> TransmitionCoeffMaker::recutAttenuators(const QVector<AttenuatorGroup>& table, double min,
                                                                 double max, const QString& calKit,
                                                                 const QString& segments, const QString& residual)
{
    const KitTerms kit = calibrationKitTerms(calKit);
    const QVector<ResidualRow> residualRows = BandRowText::textToResidualRows(residual);
    const QVector<SegmentRow> segmentRows = BandRowText::textToSegmentRows(segments);

    QVector<AttenuatorGroup> result;
    AttenuatorRow previous; // the row made last, across groups
    bool hasPrevious = false;
    for (const AttenuatorGroup& group : table) {
        AttenuatorGroup cut{group.attenuation, {}};
        // A group without rows stays without rows: there are no limits to take.
        const QVector<double> edges
            = group.rows.isEmpty() ? QVector<double>() : collectBandEdges(group.rows, min, max);
        for (int i = 0; i + 1 < edges.size(); ++i) {
            const double lo = edges.at(i);
            const double hi = edges.at(i + 1);
            // Holds pointers into the group's rows, which stay put because the table is const.
            QVector<const AttenuatorRow*> covering;
            for (const AttenuatorRow& old : group.rows) {
                if (covers(old.start, old.stop, lo, hi))
                    covering.append(&old);
            }
            // What a row does not set carries over from the row before; the lowest band of
            // the table, when nothing covers it, takes the group's last row.
            AttenuatorRow row = hasPrevious ? previous : covering.isEmpty() ? group.rows.last() : *covering.last();
            // The row began as a copy, so its edges are set anew while h and the limits may still
            // be those of another band.
            row.start = lo;
            row.stop = hi;
            // Receiver noise is used when there are no residual rows at all. If there are some but
            // none fits, h keeps the carried value.
            if (!covering.isEmpty() && residualRows.isEmpty())
                row.h = bandNoiseTerm(segmentRows, lo, hi, row.h);
            // Later covering rows overwrite earlier ones, so magnitude and phase end up as those
            // of the last. With no covering row the loop does nothing and the carried terms
            // remain.
            for (const AttenuatorRow* old : covering) {
                row.e = kit.e;
                row.f = kit.f;
                row.g = kit.g;
                for (const ResidualRow& residualRow : residualRows) {
                    // The residual row must lie inside the old row, not inside the new band: an
                    // old row 100 to 200 accepts 120 to 180 but not 90 to 150. The last one with a
                    // finite term wins.
                    if (residualRow.start >= old->start && residualRow.stop <= old->stop) {
                        const double h = residualTerm(residualRow.values[5]);
                        if (std::isfinite(h))
                            row.h = h;
                    }
                }
                row.magnitude = old->magnitude;
                row.phase = old->phase;
            }
            cut.rows.append(row);
            // Not reset between groups, so an uncovered first band of the next group continues
            // from the last row made here.
            previous = row;
            hasPrevious = true;
        }
        // Groups without rows are appended too, so the number and order of attenuations stay the
        // same.
        result.append(cut);
    }
    return result;
}
