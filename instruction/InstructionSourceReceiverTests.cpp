// The settings tables of the source, receiver and coefficient tests: spurious signals, reflection
// and transmission coefficients, trace noise, receiver noise floor, output power accuracy,
// harmonic distortion and frequency accuracy.
#include "Instruction.h"

#include "Helpers.h"

namespace {

// Item `index` of `row`, escaped; empty (and `shortRow` set) when the row is shorter.
QString item(const ValueRow& row, int index, bool& shortRow)
{
    // Only the upper end is checked, so the index must not be negative.
    if (index < row.size())
        return row.at(index).toHtmlEscaped();
    // The flag is set but never cleared, so one variable can serve many calls and the caller can
    // warn once at the end.
    shortRow = true;
    return QString();
}

} // namespace

// Leaves the table open: each caller has to append instrTableEnd() on every path that returns this
// text, early returns included.
QString Instruction::openSettingsTable() const
{
    return instrSettingsTable() + addPresetStep();
}

QString Instruction::repeatTitle() const
{
    return instrCreateTitle(localize(QStringLiteral("RepeatMeasurements")));
}

// Reads the rows of "under_range" as start, stop, points, bandwidth and power, and appends one
// line for each. On false nothing has been appended; on true there is at least one line, which
// callers rely on when they take the first. The caller's name is used only in the warning text.
bool Instruction::underRangeLines(const QDomElement& config, const char* caller, const QString& label, bool withPower,
                                  QVector<SegmentLine>& lines) const
{
    const QString warning = QStringLiteral("Instruction::%1::bad data in 'under_range' tag.").arg(QLatin1String(caller));
    const ValueMatrix matrix = StringToValueMatrix(config.firstChildElement(QStringLiteral("under_range")).text());
    // The empty check has to come first, since first() needs an element. The first row must have
    // exactly five items, even when the caller doesn't want the power.
    if (matrix.isEmpty() || matrix.first().size() != 5) {
        qWarning("%s", qUtf8Printable(warning));
        return false;
    }
    // Later rows are expected to be as long as the first; a shorter one leaves its missing items
    // empty rather than reading past the row.
    bool shortRow = false;
    for (const ValueRow& row : matrix) {
        SegmentLine line;
        line.start = item(row, 0, shortRow);
        line.stop = item(row, 1, shortRow);
        line.points = item(row, 2, shortRow);
        line.ifbw = item(row, 3, shortRow);
        // Without this flag the fifth item is neither stored nor checked, so a later row of four
        // items then causes no warning.
        if (withPower)
            line.power = item(row, 4, shortRow);
        lines.append(line);
    }
    // One warning covers all short rows, and the result is still true: the table is written with
    // blanks in place of the missing items.
    if (shortRow)
        qWarning("%s", qUtf8Printable(warning));
    // The menu path labels the whole group of lines, so it is put on the first one only.
    if (!lines.isEmpty())
        lines.first().label = label;
    return true;
}

// Only the first row of "under_range" is used, because this test sets one plain frequency range
// instead of a segment table. Further rows are read but don't appear in the result.
QString Instruction::ProcessNonHarmonicSpurious(const QDomElement& config) const
{
    QVector<SegmentLine> lines;
    // Nothing has been opened yet, so bad data gives an empty text and no half-built table.
    if (!underRangeLines(config, "ProcessNonHarmonicSpurious", QString(), false, lines))
        return QString();
    const SegmentLine& first = lines.first();

    QString html = openSettingsTable() + addMeasurementModeStep(QStringLiteral("11"))
                   + addFrequencyRangeStep(first.start, first.stop) + addNumOfMeasPointsStep(first.points)
                   + addPowerTo0dBmStep() + addIfbwToXStep(first.ifbw);
    // The rows above describe the measurement on port 1; this family gets a second one for port 3,
    // under the repeat title.
    if (familyIn({Family::NetScope4}))
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("33"));
    return html + instrTableEnd();
}

// Sets a single sweep over all magnitude bands, with one bandwidth and one power for the whole
// range. It depends on the bands being listed from low to high, because only the outer two are
// looked at.
QString Instruction::ProcessReflCoefmagnAndPhase(const QDomElement& config) const
{
    const QString ifbw = config.firstChildElement(QStringLiteral("ifbw")).text().toHtmlEscaped();
    const QString power = config.firstChildElement(QStringLiteral("power")).text().toHtmlEscaped();
    const QDomElement bands = config.firstChildElement(QStringLiteral("magnitude_bands"));
    // This also catches a missing "magnitude_bands" element, which is null and has no children.
    if (!bands.hasChildNodes()) {
        qWarning("Instruction::ProcessReflCoefmagnAndPhase::empty data in 'magnitude_bands' tag.");
        return QString();
    }
    // The range runs from the start of the first band to the stop of the last; a band without
    // that item (a comment, say) leaves its end of the range empty.
    bool shortRow = false;
    // A band may hold several rows, but only its first counts. An empty matrix becomes an empty
    // row, so that item() reports it instead of first() being called on nothing.
    const auto firstRow = [](const QDomNode& band) {
        const ValueMatrix matrix = StringToValueMatrix(band.firstChildElement(QStringLiteral("MHz")).text());
        return matrix.isEmpty() ? ValueRow() : matrix.first();
    };
    // With a first band of 1 to 10 and a last band of 10 to 100 the range is 1 to 100. A single
    // band is both first and last and supplies both ends.
    const QString start = item(firstRow(bands.firstChild()), 0, shortRow);
    const QString stop = item(firstRow(bands.lastChild()), 1, shortRow);
    // The table is still produced after this warning, with the missing end of the range left
    // blank.
    if (shortRow)
        qWarning("Instruction::ProcessReflCoefmagnAndPhase::bad data in 'magnitude_bands' tag.");

    QString html = openSettingsTable() + addMeasurementModeStep(QStringLiteral("11")) + addIfbwStep(ifbw)
                   + addOutputPowerStep(power) + addFrequencyRangeStep(start, stop);
    if (familyIn({Family::NetScope2})) {
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("22"));
    } else if (familyIn({Family::NetScope4})) {
        // The letter i is a placeholder for the port number, so the repeat needs the note row that
        // explains it. The same letter must be used in the parameter and in the note.
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("ii"))
                + addNoteRow(localize(QStringLiteral("source_port_number_Note"), QStringLiteral("i")) + QLatin1Char('.'));
    }
    return html + instrTableEnd();
}

// Measures with a segment sweep at a fixed 0 dBm, normalises the trace, then switches on the
// statistics marker.
QString Instruction::ProcessTraceNoiseMagnitude(const QDomElement& config) const
{
    const QString label = familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT})
                              ? menuPath(QStringLiteral("%1, %2, %3"), words({"Stimulus", "Segment_table", "list_ifbw"}))
                              : QString();
    QVector<SegmentLine> lines;
    // The power column is left out because the 0 dBm step below sets one level for all segments.
    if (!underRangeLines(config, "ProcessTraceNoiseMagnitude", label, false, lines))
        return QString();

    QString html = openSettingsTable() + addMeasurementModeStep(QStringLiteral("11"))
                   + addSegmentSweepConfigurationStep(lines, false, true, QString()) + addPowerTo0dBmStep()
                   + addMeasurementNormalizationStep() + addStatAnalysisMarkerStep() + repeatTitle();
    // This family repeats with one named parameter, while the other branch uses the placeholder
    // "ij", which the note row has to explain.
    if (familyIn({Family::NetScopeT})) {
        html += addMeasurementModeStep(QStringLiteral("21"));
    } else {
        html += addMeasurementModeStep(QStringLiteral("ij"))
                + addNoteRow(localize(QStringLiteral("Sij_Note")) + QLatin1Char('.'));
    }
    return html + instrTableEnd();
}

// Here each segment carries its own power: the lines are read with the fifth column and the sweep
// step is told to show it, so there is no separate power row. The two true flags have to be
// changed together.
QString Instruction::ProcessTransmCoefMagnAndPhase(const QDomElement& config) const
{
    const QString label =
        familyIn({Family::NetScope2, Family::NetScope4})
            ? menuPath(QStringLiteral("%1, %2,<br> %3, %4"), words({"Stimulus", "Segment_table", "list_ifbw", "list_power"}))
            : QString();
    QVector<SegmentLine> lines;
    if (!underRangeLines(config, "ProcessTransmCoefMagnAndPhase", label, true, lines))
        return QString();

    QString html = openSettingsTable() + addMeasurementModeStep(QStringLiteral("21"))
                   + addSegmentSweepConfigurationStep(lines, true, true, QString());
    // The repeat covers the opposite direction: 12 after 21 for this family, and a general "ij"
    // with its note for the four-port style of table below.
    if (familyIn({Family::NetScope2})) {
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("12"));
    } else if (familyIn({Family::NetScope4})) {
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("ij"))
                + addNoteRow(localize(QStringLiteral("Sij_Note")) + QLatin1Char('.'));
    }
    return html + instrTableEnd();
}

// The sweep, power and statistics rows are common to all families; what differs is how the traces
// are set up before them and what is repeated after them.
QString Instruction::ProcessRecieverNoiseFloor(const QDomElement& config) const
{
    const QString label = familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT})
                              ? menuPath(QStringLiteral("%1, %2, %3"), words({"Stimulus", "Segment_table", "list_ifbw"}))
                              : QString();
    QVector<SegmentLine> lines;
    if (!underRangeLines(config, "ProcessRecieverNoiseFloor", label, false, lines))
        return QString();

    QString html = openSettingsTable();
    if (familyIn({Family::NetScope2, Family::NetScopeT})) {
        html += addMeasurementModeStep(QStringLiteral("21"));
    } else if (familyIn({Family::NetScope4})) {
        // Instead of one parameter, this family shows three traces at once. Both trace steps take
        // the same count, and the display step fills in the ports 1, 2, 3 and 4.
        html += addNTracesStep(QStringLiteral("3")) + addArrangeTracesStep(QStringLiteral("3"))
                + addDisplayConfigurationStep(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                              QStringLiteral("4"));
    }
    html += addSegmentSweepConfigurationStep(lines, false, true, QString()) + addPowerTo0dBmStep()
            + addStatAnalysisMarkerStep();
    if (familyIn({Family::NetScope2})) {
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("12"));
    } else if (familyIn({Family::NetScope4})) {
        // The letters follow the order of the numbers in the first display step, so j takes the
        // place of port 1. That is why the source port note is given j, while i, k and l are
        // explained by the second note.
        html += repeatTitle()
                + addDisplayConfigurationStep(QStringLiteral("j"), QStringLiteral("i"), QStringLiteral("k"),
                                              QStringLiteral("l"))
                + addNoteRow(menuPath(QStringLiteral("%1;<br>%2."),
                                      {localize(QStringLiteral("source_port_number_Note"), QStringLiteral("j")),
                                       localize(QStringLiteral("ikl_Note"))}));
    }
    return html + instrTableEnd();
}

// Produces two tables: the settings, and a list of the frequencies to measure at each power level.
// The frequencies depend on the level, so the settings rows speak of a frequency F and the second
// table gives its values.
QString Instruction::ProcessPowerAccuracy(const QDomElement& config) const
{
    QVector<SegmentLine> lines;
    // Runs parallel to lines: entry i holds the frequencies of power block i. Both lists must be
    // appended to in the same pass, once for each block.
    QStringList frequencyTexts;
    const QString label = familyIn({Family::NetScope2, Family::NetScope4, Family::NetScopeT})
                              ? menuPath(QStringLiteral("%1, %2"), words({"Stimulus", "Segment_table"}))
                              : QString();
    int position = 0;
    for (QDomNode block = config.firstChildElement(QStringLiteral("power_list")).firstChild(); !block.isNull();
         block = block.nextSibling(), ++position) {
        if (block.isComment())
            continue;
        SegmentLine line;
        line.power = block.firstChildElement(QStringLiteral("power")).text().toHtmlEscaped();
        line.ifbw = block.firstChildElement(QStringLiteral("ifbw")).text().toHtmlEscaped();
        // The position counts comments too, so the label goes to the block that is the first node
        // of the list.
        if (position == 0)
            line.label = label;
        lines.append(line);

        QStringList frequencies;
        for (const ValueRow& row :
             StringToValueMatrix(block.firstChildElement(QStringLiteral("frequency_list")).text())) {
            // Only the first item of each row is a frequency here. Rows starting with 100 and 200
            // give the text "100; 200.", and empty rows are skipped so that first() has an element
            // to return.
            if (!row.isEmpty())
                frequencies.append(row.first().toHtmlEscaped());
        }
        frequencyTexts.append(frequencies.join(QStringLiteral("; ")) + QLatin1Char('.'));
    }

    QString html = openSettingsTable() + addAbsoluteMeasurementStep(QStringLiteral("1")) + addCwGenerationStep();
    // The level of the first block is set before the segment sweep is configured. Without any
    // block this row is left out, but the rest of the table is still written.
    if (!lines.isEmpty())
        html += addOutputPowerStep(lines.first().power);
    else
        qWarning("Instruction::ProcessPowerAccuracy: No power item blocks founded.");
    html += addSingleTriggerStep() + addSegmentSweepModeStep() + addSegmentSweepForPowerStep(lines);

    const QString frequencyNote = localize(QStringLiteral("F_Note"));
    if (familyIn({Family::NetScope2})) {
        html += repeatTitle() + addAbsoluteMeasurementStep(QStringLiteral("2"))
                + addNoteRow(frequencyNote + QLatin1Char('.'));
    } else if (familyIn({Family::NetScope4})) {
        html += repeatTitle() + addAbsoluteMeasurementStep(QStringLiteral("i"))
                + addNoteRow(menuPath(QStringLiteral("%1;<br>%2."),
                                      {frequencyNote, localize(QStringLiteral("source_port_number_Note"),
                                                               QStringLiteral("i"))}));
    } else if (familyIn({Family::NetScopeT})) {
        html += addNoteRow(frequencyNote + QLatin1Char('.'));
    }
    // The settings table has to be closed before the header of the frequency table is written; the
    // second table gets its own end in the return statement.
    html += instrTableEnd();

    html += instrCreateHeader(localize(QStringLiteral("FrequencyTable")), QStringLiteral("instr_frequency_header"))
            + instrFrequencyTable();
    // The index is valid in both lists because each block that isn't a comment added one entry to
    // each.
    for (int i = 0; i < lines.size(); ++i)
        html += instrCreateRow(localize(QStringLiteral("XdBmPowerLevel"), lines.at(i).power), frequencyTexts.at(i), 0);
    return html + instrTableEnd();
}

// The sweep is held at one frequency, written as F in the rows, and the note lists the values to
// use for it.
QString Instruction::ProcessHarmonicDistortion(const QDomElement& config, const QString& version) const
{
    // Any version other than "1.0" passes true, which selects how getFrequencyList() reads the
    // configuration.
    const QString frequencies =
        getFrequencyList(config, version != QLatin1String("1.0")).join(QStringLiteral("; "));
    const QString frequencyNote = menuPath(QStringLiteral("F = %1"), {frequencies});

    QString html = openSettingsTable() + addMeasurementModeStep(QStringLiteral("11")) + addCwGenerationStep()
                   + addPowerTo0dBmStep() + addSingleTriggerStep();
    if (familyIn({Family::NetScope2})) {
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("22")) + addNoteRow(frequencyNote);
    } else if (familyIn({Family::NetScope4})) {
        // The frequency note has no full stop of its own, so this two-part text can put a
        // semicolon after it and the stop at the end.
        html += repeatTitle() + addMeasurementModeStep(QStringLiteral("ii"))
                + addNoteRow(menuPath(QStringLiteral("%1;<br>%2."),
                                      {frequencyNote, localize(QStringLiteral("port_number_Note"), QStringLiteral("i"))}));
    } else if (familyIn({Family::NetScopeT})) {
        html += addNoteRow(frequencyNote);
    }
    return html + instrTableEnd();
}

// Writes one group of rows for each source port, followed by a single note with the frequencies,
// which are the same for all ports.
QString Instruction::ProcessFrequencyAccuracy(const QDomElement& config) const
{
    const QStringList frequencies = getFrequencyList(config, false);
    const QStringList ports = getSourcePorts(config);

    QString html = openSettingsTable();
    // Without ports the result is a table with just the preset step, closed here, rather than an
    // empty text.
    if (ports.isEmpty()) {
        qWarning("Instruction::ProcessFrequencyAccuracy: source ports are empty.");
        return html + instrTableEnd();
    }
    for (int i = 0; i < ports.size(); ++i) {
        const QString& port = ports.at(i);
        // The first port is the original measurement, so the repeat titles start with the second:
        // ports 1 and 2 give one title, for port 2.
        if (i > 0)
            html += instrCreateTitle(localize(QStringLiteral("RepeatMeasurementsForPort"), port));
        // The pattern uses its one argument twice, so port "2" becomes the parameter "22", the
        // reflection at that port.
        html += addMeasurementModeStep(menuPath(QStringLiteral("%1%1"), {port})) + addCwGenerationStep()
                + addSingleTriggerStep();
    }
    html += addNoteRow(menuPath(QStringLiteral("F(%1) = %2."),
                                {localize(QStringLiteral("MHz")), frequencies.join(QStringLiteral("; "))}));
    return html + instrTableEnd();
}
