// The settings tables of the accuracy test (compression, attenuators, shorts) and of the high and
// low reflection test.
#include "Instruction.h"

#include <QMap>

namespace {

// A missing child gives empty text rather than an error, because Qt returns a null element whose
// text is empty. The result is already HTML, so a caller that escaped it again would turn "&lt;"
// into "&amp;lt;".
QString escapedText(const QDomNode& parent, const QString& name)
{
    return parent.firstChildElement(name).text().toHtmlEscaped();
}

// A reflection line: bandwidth and power of `settings`, nothing else.
SegmentLine reflectionLine(const QDomNode& settings)
{
    SegmentLine line;
    line.ifbw = escapedText(settings, QStringLiteral("ifbw"));
    line.power = escapedText(settings, QStringLiteral("power"));
    return line;
}

// Takes the very first node under "shorts", whatever its tag is. If that node is a comment, or
// "shorts" is missing, the result is a null node and reflectionLine() gives a line with empty
// bandwidth and power.
QDomNode firstShortBasePower(const QDomElement& segment)
{
    return segment.firstChildElement(QStringLiteral("shorts")).firstChild().firstChildElement(QStringLiteral("base_power"));
}

// Calls `visit` with every segment of the configuration's "measurement" and its position, which
// counts comments too; comments themselves are skipped.
template<typename Visit>
void forEachSegment(const QDomElement& config, Visit visit)
{
    int position = 0;
    for (QDomNode node = config.firstChildElement(QStringLiteral("measurement")).firstChild(); !node.isNull();
         node = node.nextSibling(), ++position) {
        // The position advances in the loop header, so a segment, a comment and a segment are
        // visited as positions 0 and 2. Use it to recognise the first node, not as an index into a
        // list that the visitor fills.
        if (!node.isComment())
            visit(node.toElement(), position);
    }
}

} // namespace

// One pass over the segments fills three lists in step: the swept bands, the low reflection lines
// and the high reflection lines. Each segment adds one line to each list, with empty fields where
// its data is missing, so the three measurements have the same number of lines.
QString Instruction::ProcessHighLowReflection(const QDomElement& config, const QString& model,
                                              const QString& version) const
{
    const QString minText = escapedText(config, QStringLiteral("min_freq"));
    const QString maxText = escapedText(config, QStringLiteral("max_freq"));
    // The match is exact: any other version text, including an empty one, is read with the newer
    // layout.
    const bool firstVersion = version == QLatin1String("1.0");

    QVector<SegmentLine> bands;
    QVector<SegmentLine> low;
    QVector<SegmentLine> high;
    QString power;
    forEachSegment(config, [&](const QDomElement& segment, int position) {
        bands.append(getSegmentLine(segment, minText, maxText, 0, position));
        if (position == 0)
            power = bands.last().power;
        if (firstVersion) {
            // Version 1.0 has no elements of its own for the two cases, so the first attenuator
            // stands for low reflection and the base power of the first short for high reflection.
            low.append(reflectionLine(segment.firstChildElement(QStringLiteral("attenuators")).firstChild()));
            high.append(reflectionLine(firstShortBasePower(segment)));
        } else {
            low.append(reflectionLine(segment.firstChildElement(QStringLiteral("low_reflection"))));
            high.append(reflectionLine(segment.firstChildElement(QStringLiteral("high_reflection"))));
        }
    });
    // Power is shown in one of two ways: as part of the segment lines when this is true, or as a
    // separate output power row when it is false. Only the power of the node at position 0
    // decides.
    const bool withPower = getPowerLevelName(model, power);
    const QString powerStep = withPower ? QString() : addOutputPowerStep(power);

    // With a separate power row, the same row follows the sweep setup and each of the two
    // reflection measurements; otherwise powerStep is empty and adds nothing.
    return instrSettingsTable() + addSegmentSweepConfigurationStep(bands, withPower, true, QString()) + powerStep
           + addReflectionMeasurementStep(low, localize(QStringLiteral("low_")), withPower) + powerStep
           + addReflectionMeasurementStep(high, localize(QStringLiteral("high_")), withPower) + powerStep
           + instrTableEnd();
}

// One pass sorts the data of every segment into bands, compression steps, attenuation lines by
// attenuator name, and shorts; the steps are then written from these lists in a fixed order.
QString Instruction::ProcessAccuracyTest(const QDomElement& config) const
{
    const QString minText = escapedText(config, QStringLiteral("min_freq"));
    const QString maxText = escapedText(config, QStringLiteral("max_freq"));
    // Case and surrounding blanks don't matter, so " True " switches compression on. A missing
    // element or a text such as "1" leaves it off, and the list of compression steps then stays
    // empty.
    const bool compression =
        config.firstChildElement(QStringLiteral("compression_enabled")).text().trimmed().toLower() == QLatin1String("true");
    const QString compressionLabel = familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT})
                                         ? menuPath(QStringLiteral("%1, %2"), words({"Stimulus", "Segment_table"}))
                                         : QString();

    QVector<SegmentLine> bands;
    QVector<CompressionStep> compressionSteps;
    // Keyed by the name as written, so that the blocks come in the order of the names as text.
    QMap<QString, QVector<SegmentLine>> attenuation;
    QVector<SegmentLine> shorts;
    forEachSegment(config, [&](const QDomElement& segment, int position) {
        bands.append(getSegmentLine(segment, minText, maxText, 0, position));
        if (compression) {
            const QDomElement thru = segment.firstChildElement(QStringLiteral("thru"));
            CompressionStep step;
            if (position == 0)
                step.label = compressionLabel;
            step.nominal = escapedText(thru.firstChildElement(QStringLiteral("base_power")), QStringLiteral("power"));
            step.high = escapedText(thru.firstChildElement(QStringLiteral("max_power")), QStringLiteral("power"));
            compressionSteps.append(step);
        }
        for (QDomNode attenuator = segment.firstChildElement(QStringLiteral("attenuators")).firstChild();
             !attenuator.isNull(); attenuator = attenuator.nextSibling()) {
            if (attenuator.isComment())
                continue;
            // The map creates an empty list at the first use of a name, so equal names from
            // different segments share one block, in segment order. Two segments with attenuators
            // "6" and "10" give two blocks of two lines, "10" first, because '1' sorts before '6'.
            attenuation[attenuator.firstChildElement(QStringLiteral("name")).text()].append(reflectionLine(attenuator));
        }
        shorts.append(reflectionLine(firstShortBasePower(segment)));
    });

    QString kitPath;
    QString calibrationPath;
    // Both paths are filled through the reference arguments, so this call must come before the
    // table text is put together.
    getCalibrationMenuPaths(kitPath, calibrationPath, QStringLiteral("1"), 0);

    QString html = instrSettingsTable() + addPresetStep() + addSegmentSweepConfigurationStep(bands, true, true, QString())
                   + addOnePortCalibrationStep(kitPath, calibrationPath) + addCompressionStep(compressionSteps);
    for (auto it = attenuation.cbegin(); it != attenuation.cend(); ++it) {
        // The key was stored unescaped to keep the sorting on the written name, so it has to be
        // escaped here, before it enters the HTML.
        html += addAttenuationMeasurementStep(
            it.value(), menuPath(QStringLiteral("%1 %2"), {it.key().toHtmlEscaped(), localize(QStringLiteral("dB"))}));
    }
    return html + addReflectionMeasurementStep(shorts, QString(), true) + instrTableEnd();
}
