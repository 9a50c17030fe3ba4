// Reading a test's configuration for its settings table. Every text taken from the configuration
// is made safe for HTML here, once: the tables go into pages that can reach the program's host
// objects, and report files come from outside.
#include "Instruction.h"

#include "Helpers.h"

namespace {

// Escapes each item and keeps order and count, so positions in the row stay valid for the caller.
QStringList escaped(const ValueRow& row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const QString& text : row)
        texts.append(text.toHtmlEscaped());
    return texts;
}

// A missing child gives an empty text without a warning, because a null QDomElement has empty
// text. This also holds when the element passed in is null itself, which getSegmentLine relies on.
QString childText(const QDomElement& element, const QString& name)
{
    return element.firstChildElement(name).text().toHtmlEscaped();
}

} // namespace

// Source ports come from 'source_ports' if that tag exists, and only from its first row. The port
// count is a fallback for a missing tag, not for an empty one: an empty tag gives a warning and an
// empty list.
QStringList Instruction::getSourcePorts(const QDomElement& config) const
{
    const QDomElement sourcePorts = config.firstChildElement(QStringLiteral("source_ports"));
    if (!sourcePorts.isNull()) {
        const ValueMatrix matrix = StringToValueMatrix(sourcePorts.text());
        if (!matrix.isEmpty())
            return escaped(matrix.first());
        qWarning("Instruction::getSourcePorts: source ports tag are empty.");
        return QStringList();
    }
    const QDomElement countPorts = config.firstChildElement(QStringLiteral("countPorts"));
    if (countPorts.isNull()) {
        qWarning("Instruction::getSourcePorts: countPorts tag not found.");
        return QStringList();
    }
    bool ok = false;
    const int count = countPorts.text().toInt(&ok, 10);
    if (!ok) {
        qWarning("Instruction::getSourcePorts: countPorts parameter wront setted.");
        return QStringList();
    }
    // Counts 1 and 2 give port 1 as the only source, and 4 gives ports 1 and 3. Any other number,
    // such as 3, ends in a warning and an empty list.
    switch (count) {
    case 1:
    case 2:
        return {QStringLiteral("1")};
    case 4:
        return {QStringLiteral("1"), QStringLiteral("3")};
    default:
        qWarning("Instruction::getSourcePorts: countPorts parameter wrong setted.");
        return QStringList();
    }
}

QStringList Instruction::getFrequencyList(const QDomElement& config, bool fromList) const
{
    if (!fromList) {
        const ValueMatrix matrix = StringToValueMatrix(config.firstChildElement(QStringLiteral("frequency")).text());
        if (!matrix.isEmpty())
            return escaped(matrix.first());
        qWarning("Instruction::getFrequencyList::freq matrix is empty. Generating aborted");
        return QStringList();
    }
    QStringList frequencies;
    QDomElement element =
        config.firstChildElement(QStringLiteral("frequency_list")).firstChildElement(QStringLiteral("frequency"));
    // Steps through all following sibling elements, whatever their tag. An entry without 'value'
    // adds an empty text, so the list has one item per element.
    for (; !element.isNull(); element = element.nextSiblingElement())
        frequencies.append(childText(element, QStringLiteral("value")));
    return frequencies;
}

// Reads one band. The kind selects where the values lie, and index 0 marks the line that gets the
// menu label. minText and maxText are inserted as they are, so the caller must have escaped them.
SegmentLine Instruction::getSegmentLine(const QDomElement& segment, const QString& minText, const QString& maxText,
                                        int kind, int index) const
{
    SegmentLine line;
    if (kind == 2) {
        const QDomElement mhz = segment.firstChildElement(QStringLiteral("mhz"));
        line.start = childText(mhz, QStringLiteral("start"));
        line.stop = childText(mhz, QStringLiteral("finish"));
    } else {
        const ValueMatrix matrix = StringToValueMatrix(segment.firstChildElement(QStringLiteral("MHz")).text());
        // Values after the second are ignored. With fewer than two, both ends stay empty and the
        // rest of the line is still read.
        if (!matrix.isEmpty() && matrix.first().size() >= 2) {
            line.start = matrix.first().at(0).toHtmlEscaped();
            line.stop = matrix.first().at(1).toHtmlEscaped();
        } else {
            qWarning("Instruction::getSegmentLine: bad data in 'MHz' tag.");
        }
    }
    // The marker may stand anywhere in the text, and the whole text is replaced: "MIN" and
    // "MIN+10" both become minText. The match is case-sensitive.
    if (line.start.contains(QLatin1String("MIN"), Qt::CaseSensitive))
        line.start = minText;
    if (line.stop.contains(QLatin1String("MAX"), Qt::CaseSensitive))
        line.stop = maxText;

    line.points = childText(segment, QStringLiteral("count_points"));

    const QDomElement calibration = segment.firstChildElement(QStringLiteral("calibration"));
    switch (kind) {
    case 0:
        line.ifbw = childText(calibration, QStringLiteral("ifbw"));
        line.power = childText(calibration, QStringLiteral("power"));
        break;
    case 1:
        line.ifbw = childText(segment, QStringLiteral("ifbw"));
        line.power = childText(segment, QStringLiteral("power"));
        break;
    case 2: {
        // The fallback works on the element, not on single values: if 'calibration' exists but has
        // no 'power', the power stays empty even when the segment has one.
        const QDomElement source = calibration.isNull() ? segment : calibration;
        line.ifbw = childText(source, QStringLiteral("ifbw"));
        line.power = childText(source, QStringLiteral("power"));
        break;
    }
    default:
        break;
    }

    if (index != 0)
        return line;
    // The NetScopeR menu path ends at the bandwidth list and has no power list. An unknown family
    // leaves the label empty.
    if (familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT}))
        line.label = menuPath(QStringLiteral("%1, %2,<br> %3, %4"),
                              words({"Stimulus", "Segment_table", "list_ifbw", "list_power"}));
    else if (familyIn({Family::NetScopeR}))
        line.label = menuPath(QStringLiteral("%1, %2, %3"), words({"Stimulus", "Segment_table", "list_ifbw"}));
    return line;
}
