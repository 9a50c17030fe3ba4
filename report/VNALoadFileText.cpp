// VNALoadFile: Touchstone files, text-column files and the column-file writer.

#include "VNALoadFile.h"

#include "DialogRunner.h"
#include "PageCallGuard.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {

// A number as files write it, in the C locale: "1e9", ".5", "-.5" and "1.0E9" are numbers; a
// decimal comma counts as a decimal point. Infinities and NaN are no numbers of a trace.
bool readNumber(QStringRef token, double* value)
{
    // With the comma turned into a point first, "1,500" is 1.5 and not 1500, and "1,234.5" becomes
    // "1.234.5", which is refused. Use the value only when the result is true.
    bool ok = false;
    if (token.contains(QLatin1Char(','))) {
        QString text = token.toString();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        *value = QLocale::c().toDouble(text, &ok);
    } else {
        *value = QLocale::c().toDouble(token, &ok);
    }
    return ok && std::isfinite(*value);
}

// The white-space separated fields of `line`, which must outlive them.
QVector<QStringRef> fieldsOf(const QString& line)
{
    // Skipping empty parts means that leading blanks and runs of blanks or tabs add no fields; a
    // blank line has none.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return line.splitRef(blanks, Qt::SkipEmptyParts);
}

// The text of a Touchstone line without its comment, trimmed.
QString withoutComment(const QString& line)
{
    const int bang = line.indexOf(QLatin1Char('!'));
    return (bang < 0 ? line : line.left(bang)).trimmed();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Touchstone
// ---------------------------------------------------------------------------------------------

// The option line "# <unit> <parameter> <format> R <reference>": every field optional and in
// any case, missing ones taking the Touchstone defaults (GHz, S, MA, R 50). False for a word
// that is no option.
bool VNALoadFile::applyOptionLine(const QString& line)
{
    // Collected in locals and copied to the members only once every word is accepted, so a refused
    // line changes nothing. "# MHz S DB R 75" gives unit 3, parameter 1, format 0 and reference
    // 75; a bare "#" gives the defaults. When a field is repeated, the last one counts.
    int units = GHz;
    int parameterCode = 1;
    int formatCode = MA;
    double referenceValue = 50.0;
    QString unitText = QStringLiteral("GHz"), parameterText = QStringLiteral("S"), formatText = QStringLiteral("MA");

    static const QStringList unitWords{QStringLiteral("hz"), QStringLiteral("khz"), QStringLiteral("mhz"),
                                       QStringLiteral("ghz")};
    static const QStringList parameterWords{QStringLiteral("s"), QStringLiteral("y"), QStringLiteral("z"),
                                            QStringLiteral("g"), QStringLiteral("h")};
    static const QStringList formatWords{QStringLiteral("db"), QStringLiteral("ma"), QStringLiteral("ri")};

    // The string needs a name of its own because the fields point into it. Dropping just the "#"
    // lets "#MHz" work as well as "# MHz".
    const QString options = withoutComment(line).mid(1);
    const QVector<QStringRef> fields = fieldsOf(options);
    for (int i = 0; i < fields.size(); ++i) {
        const QString word = fields[i].toString().toLower();
        if (unitWords.contains(word)) {
            // Unit codes start at 1, since 0 is F_NONE, and parameter codes run from 1 to 5.
            // Format codes start at 0, so that index is used as it is.
            units = unitWords.indexOf(word) + 1;
            unitText = fields[i].toString();
        } else if (parameterWords.contains(word)) {
            parameterCode = parameterWords.indexOf(word) + 1;
            parameterText = fields[i].toString();
        } else if (formatWords.contains(word)) {
            formatCode = formatWords.indexOf(word);
            formatText = fields[i].toString();
        } else if (word == QLatin1String("r")) {
            // A reference that is no plain number (a complex one) keeps the default.
            double value = 0;
            if (i + 1 < fields.size()) {
                // The field after R is consumed whether it is a number or not; left to the loop,
                // it would be taken for an unknown word and the line refused. An R at the end of
                // the line keeps 50.
                ++i;
                if (readNumber(fields[i], &value))
                    referenceValue = value;
            }
        } else {
            return false;
        }
    }
    freqUnits = units;
    parameter = parameterCode;
    format = formatCode;
    reference = referenceValue;
    qDebug().noquote() << QStringLiteral("VNALoadFile::LoadSnP(): freq_units: ") + unitText;
    qDebug().noquote() << QStringLiteral("VNALoadFile::LoadSnP(): parameter:  ") + parameterText;
    qDebug().noquote() << QStringLiteral("VNALoadFile::LoadSnP(): format:     ") + formatText;
    return true;
}

// Returns the number of rows stored, -3 when the file cannot be opened, or -4 for an option line
// that is refused. A row is expected on a single line of valuesPerLine numbers, which must not
// exceed the count of touchstoneNames.
int VNALoadFile::LoadSnP(const QString& path, int valuesPerLine)
{
    fileType = SnP;
    // Every file starts from the Touchstone defaults, never from the previous file's option line.
    freqUnits = GHz;
    parameter = 1;
    format = MA;
    reference = 50.0;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << QStringLiteral("VNALoadFile::LoadSnP( %1 ): Error open file.").arg(path);
        return -3;
    }

    const QStringList& names = touchstoneNames();
    // The column addresses are looked up once, not for every row. They stay valid because QMap
    // does not move its entries when others are added; do not remove entries or copy the map while
    // they are in use. The lookup also creates the columns, so they exist, empty, even when the
    // file has no rows.
    std::vector<Column*> targets;
    for (int i = 0; i < valuesPerLine; ++i)
        targets.push_back(&columns[names.at(i)]);

    QTextStream in(&file);
    std::vector<double> values(std::size_t(valuesPerLine), 0.0);
    int rows = 0;
    QString raw;
    while (in.readLineInto(&raw)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('!')))
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            qDebug().noquote() << QStringLiteral("LoadSnP: Header file: ") + line;
            // The option line only sets the codes; numbers are stored unconverted, so rows ahead
            // of it are read like those after it.
            if (!applyOptionLine(line))
                return -4;
            continue;
        }
        // Kept in a variable because the fields refer to its characters.
        const QString data = withoutComment(line);
        const QVector<QStringRef> fields = fieldsOf(data);
        // The count is tested first, so the loop does not read past the fields or the buffer. With
        // nine values per line, a line of five numbers is skipped, as is a blank one.
        bool fits = fields.size() == valuesPerLine;
        for (int i = 0; fits && i < valuesPerLine; ++i)
            fits = readNumber(fields[i], &values[std::size_t(i)]);
        if (!fits) {
            qDebug().noquote() << QStringLiteral("LoadSnP: Error in str: ") + raw;
            continue;
        }
        // Reached only when the whole line was read, so a bad last field cannot leave the columns
        // with different lengths.
        for (int i = 0; i < valuesPerLine; ++i)
            targets[std::size_t(i)]->push_back(values[std::size_t(i)]);
        ++rows;
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Text columns
// ---------------------------------------------------------------------------------------------

int VNALoadFile::LoadTXT(const QString& path)
{
    fileType = TXT;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << QStringLiteral("VNALoadFile::LoadTXT( %1 ): Error open file.").arg(path);
        return -3;
    }

    // Numbers stand anywhere in a line, also inside words ("s11" holds 11), in the syntax of
    // the Touchstone reader: "1E+09", "1e9", ".5" and "1,5" are each one number.
    static const QRegularExpression number(
        QStringLiteral("[-+]?(?:[0-9]+(?:[.,][0-9]+)?|\\.[0-9]+)(?:[Ee][-+]?[0-9]+)?\\b"));

    QTextStream in(&file);
    // -1 means that no line with numbers has been met yet; the first such line decides the number
    // of columns.
    int width = -1;
    int rows = 0;
    std::vector<Column*> targets;
    QString line;
    std::vector<double> values;
    while (in.readLineInto(&line)) {
        if (line.startsWith(QLatin1Char('!')) || line.startsWith(QLatin1Char('#')))
            continue;
        values.clear();
        QRegularExpressionMatchIterator it = number.globalMatch(line);
        while (it.hasNext()) {
            double value = 0;
            // The reference is used while the match still exists; do not keep it past this call. A
            // number too large for a double is left out, which lowers the count of its line.
            if (readNumber(it.next().capturedRef(), &value))
                values.push_back(value);
        }
        const int count = int(values.size());
        if (width < 0) {
            if (count == 0) {
                ++rows;
                continue;
            }
            // From here on the width is fixed. A first line "0.1 0.2 0.3" gives width 3 and the
            // columns col_0 to col_2; a later line with two numbers is then logged and dropped,
            // not padded.
            width = count;
            QStringList texts;
            for (double value : values)
                texts.append(QString::number(value, 'g', 15));
            qDebug().noquote() << QStringLiteral("LoadTXT: Base str: (%1)").arg(texts.join(QStringLiteral(", ")));
            // As in LoadSnP, the addresses are taken once and rely on the map entries staying in
            // place.
            for (int i = 0; i < width; ++i)
                targets.push_back(&columns[QStringLiteral("col_%1").arg(i)]);
        } else if (count != width) {
            qDebug().noquote() << QStringLiteral("LoadTXT: Error in str: %1 %2 %3").arg(line).arg(width).arg(count);
            continue;
        }
        for (int i = 0; i < width; ++i)
            targets[std::size_t(i)]->push_back(values[std::size_t(i)]);
        ++rows;
    }
    return rows;
}

// The types choose only the filters of the dialog; the text written is the same for each of them,
// the comments first and then the rows.
int VNALoadFile::SaveFile(const QString& type_file, const QVariantList& comment, const QVariantList& _data)
{
    return guardPageCall("VNALoadFile::SaveFile", -1, [&] {
        const QStringList types = type_file.split(QLatin1Char(';'));
        const QList<QPair<QString, QString>> entries{
            {QStringLiteral("s1p"), tr("Touchstone files (*.s1p);;")},
            {QStringLiteral("s2p"), tr("Touchstone files (*.s2p);;")},
            {QStringLiteral("s4p"), tr("Touchstone files (*.s4p);;")},
            {QStringLiteral("cti"), tr("CITI files (*.cti);;")},
            {QStringLiteral("citi"), tr("CITI files (*.citi);;")},
            {QStringLiteral("odsf"), tr("Ostrand Data Scheme File (*.odsf);;")},
            {QStringLiteral("txt"), tr("Text (*.txt);;")},
            {QStringLiteral("dev"), tr("Device file (*.dev);;")}};
        QString filter;
        for (const auto& entry : entries) {
            // Types must match exactly, in small letters, and unknown ones are ignored. The
            // filters appear in the order of the table above: "txt;s2p" offers Touchstone, then
            // text, then all files. Each entry ends in ";;", the separator the dialog expects, so
            // the last one added goes without it.
            if (types.contains(entry.first))
                filter += entry.second;
        }
        filter += tr("All files (*.*)");

        const QString path = DialogRunner::current()->getSaveFileName(nullptr, tr("File name"), dataFolder, filter);
        if (path.isEmpty())
            return -1;

        if (_data.isEmpty())
            return -2;
        // No layout prescribes a width here, so the first row sets it for the others. A first row
        // that is empty or no list at all has width 0 and is refused.
        const int width = _data.first().toList().size();
        if (width == 0)
            return -3;
        if (!rowsHaveWidth(_data, width))
            return -4;

        const bool written = writeWhole(path, [&](QTextStream& out) {
            for (const QVariant& text : comment)
                out << commentLine(text);
            writeRows(out, _data);
        });
        return written ? 0 : -1;
    });
}
