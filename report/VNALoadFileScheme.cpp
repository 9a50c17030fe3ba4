// VNALoadFile: data-scheme files (.odsf), the system's own tables of definition data.
//
//   ! free comments, anywhere
//   # <kind> <unit> <layout> <format>          e.g. "# UNC_ATT MHz SF DB"
//   ! <column titles>
//   <numbers separated by blanks: the layout's frequency columns, then the kind's values>

#include "VNALoadFile.h"

#include "DialogRunner.h"
#include "PageCallGuard.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Header words indexed by code: layouts 0 and 1 and kinds 2 to 7 share one list.
const QStringList& layoutAndKindWords()
{
    // A word's position is its code, so the order has to follow TypeFreqODSF and TypeDataODSF:
    // UNC_ATT stands at 4. The writer turns codes into words here and the reader turns words back
    // into codes, so moving one changes the meaning of files already written.
    static const QStringList words{QStringLiteral("SF"),           QStringLiteral("P"),
                                   QStringLiteral("CAL_KIT"),      QStringLiteral("ADAPTER"),
                                   QStringLiteral("UNC_ATT"),      QStringLiteral("LINE_ACT_UNC"),
                                   QStringLiteral("LINE_ACT_UNC_KX"), QStringLiteral("UNC_SHORT")};
    return words;
}

const QStringList& unitWords()
{
    // F_NONE holds place 0 so that Hz lands on 1, as in FreqUnits. It does not occur in files: the
    // header pattern does not accept it and SaveFileDOSF refuses code 0.
    static const QStringList words{QStringLiteral("F_NONE"), QStringLiteral("Hz"), QStringLiteral("KHz"),
                                   QStringLiteral("MHz"), QStringLiteral("GHz")};
    return words;
}

const QStringList& formatWords()
{
    // The order is that of Format: DB 0, MA 1, RI 2.
    static const QStringList words{QStringLiteral("DB"), QStringLiteral("MA"), QStringLiteral("RI")};
    return words;
}

// The column-title comment the writer puts under the header.
QString columnTitles(int kind, int layout)
{
    // Indexed by kind. The first two entries only fill the places of the layout codes 0 and 1, so
    // that kind 2 finds the CAL_KIT titles. The reader skips this line as a comment, so the titles
    // need not match the names in schemeNames.
    static const QStringList values{
        QString(),
        QString(),
        QStringLiteral("ED ES EL ER ET"),
        QStringLiteral("S21"),
        QStringLiteral("S21_MG S21_PH S12_MG S12_PH"),
        QStringLiteral("S11_MG_ACT S11_MG_UNC S11_PH_ACT S11_PH_UNC S22_MG_ACT S22_MG_UNC S22_PH_ACT S22_PH_UNC"),
        QStringLiteral("S11_MG_ACT S11_MG_UNC S11_PH_ACT S11_PH_UNC"),
        QStringLiteral("S11_MG_UNC S11_PH_UNC")};
    const QString frequency = layout == 1 ? QStringLiteral("frequency") : QStringLiteral("frequency_start frequency_stop");
    return QStringLiteral("! ") + frequency + QLatin1Char(' ') + values.at(kind) + QLatin1Char('\n');
}

// Gives the position of the word, which is its code, or -1 when the list does not hold it.
int indexIgnoringCase(const QStringList& words, const QString& word)
{
    for (int i = 0; i < words.size(); ++i) {
        if (words[i].compare(word, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// These names are the keys under which LoadODSF stores the columns. Values are paired with them by
// position, so their order has to be the column order of the file. Layout keys and kind keys do
// not overlap, which lets one switch serve both.
QStringList VNALoadFile::schemeNames(int key)
{
    switch (key) {
    case FREQ_SF:
        return {QStringLiteral("frequency_start"), QStringLiteral("frequency_finish")};
    case FREQ_P:
        return {QStringLiteral("frequency")};
    case CAL_KIT:
        return {QStringLiteral("ed"), QStringLiteral("es"), QStringLiteral("el"), QStringLiteral("er"),
                QStringLiteral("et")};
    case ADAPTER:
        return {QStringLiteral("S21mg")};
    case UNC_ATT:
        return {QStringLiteral("S21mg"), QStringLiteral("S21ph"), QStringLiteral("S12mg"), QStringLiteral("S12ph")};
    case LINE_ACT_UNC:
        return {QStringLiteral("S11mg_act"), QStringLiteral("S11mg_unc"), QStringLiteral("S11ph_act"),
                QStringLiteral("S11ph_unc"), QStringLiteral("S22mg_act"), QStringLiteral("S22mg_unc"),
                QStringLiteral("S22ph_act"), QStringLiteral("S22ph_unc")};
    case LINE_ACT_UNC_KX:
        return {QStringLiteral("S11mg_act"), QStringLiteral("S11mg_unc"), QStringLiteral("S11ph_act"),
                QStringLiteral("S11ph_unc")};
    case UNC_SHORT:
        return {QStringLiteral("S11mg_unc"), QStringLiteral("S11ph_unc")};
    default:
        return {};
    }
}

// Sets the four codes only when the whole pattern matches; a refused line leaves them as they
// were. "# UNC_ATT MHz SF DB" gives kind 4, unit 3, layout 0 and format 0. A blank must follow the
// kind, so LINE_ACT_UNC_KX is not cut short to LINE_ACT_UNC.
bool VNALoadFile::applySchemeHeader(const QString& line)
{
    static const QRegularExpression header(
        QStringLiteral("#( |\\t){1,}(CAL_KIT|ADAPTER|UNC_ATT|UNC_SHORT|LINE_ACT_UNC|LINE_ACT_UNC_KX){1,1}( |\\t){1,}"
                       "(Hz|MHz|KHz|GHz){1,1}( |\\t){1,}(SF|P){1,1}( |\\t){1,}(MA|DB|RI){1,1}"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = header.match(line);
    if (!match.hasMatch())
        return false;
    // The even groups hold the words, the odd ones the blanks between them. The pattern ignores
    // case and so must the lookup, or a header in small letters would match and then yield -1.
    dataKind = indexIgnoringCase(layoutAndKindWords(), match.captured(2));
    freqUnits = indexIgnoringCase(unitWords(), match.captured(4));
    freqType = indexIgnoringCase(layoutAndKindWords(), match.captured(6));
    format = indexIgnoringCase(formatWords(), match.captured(8));
    return true;
}

// Returns the number of rows stored. A file that cannot be opened gives -3, a bad header or a row
// ahead of it -4, a layout other than type_freq -8, and a kind other than type_data -9.
int VNALoadFile::LoadODSF(const QString& path, int type_freq, int type_data)
{
    fileType = ODSF;
    // Every file is judged by its own header, never by the previous file's.
    freqType = FREQ_SF;
    dataKind = CAL_KIT;
    freqUnits = F_NONE;
    format = DB;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << QStringLiteral("VNALoadFile::LoadSnP( %1 ): Error open file.").arg(path);
        return -3;
    }

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "1,5" is no number here, and not 15 either.
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::RejectGroupSeparator);
    QTextStream in(&file);
    bool headerSeen = false;
    int rows = 0;
    QString line;
    while (in.readLineInto(&line)) {
        // Lines are not trimmed, so "!" and "#" have their meaning only as the very first
        // character.
        if (line.startsWith(QLatin1Char('!')))
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            qDebug().noquote() << QStringLiteral("LoadSnP: Header file: ") + line;
            if (!applySchemeHeader(line))
                return -4;
            headerSeen = true;
            continue;
        }
        // A row ahead of the header has no layout or kind to be read by.
        if (!headerSeen) {
            qWarning().noquote() << QStringLiteral("VNALoadFile::LoadODSF: data row before the header line: ") + line;
            return -4;
        }
        // Tested at the data rows, before anything of the row is stored. A file with a header but
        // no rows therefore returns 0, whatever its layout and kind.
        if (type_freq != freqType)
            return -8;
        if (type_data != dataKind)
            return -9;
        const QVector<QStringRef> tokens = line.splitRef(blanks, Qt::SkipEmptyParts);
        std::vector<double> values;
        values.reserve(std::size_t(tokens.size()));
        for (const QStringRef& token : tokens) {
            bool ok = false;
            const double value = numbers.toDouble(token, &ok);
            // A token that is no number is stored as 0.0 with a warning, so the row keeps its
            // width and is still counted.
            if (!ok)
                qWarning().noquote() << QStringLiteral("VNALoadFile::LoadODSF::Error while converting to double.");
            values.push_back(ok ? value : 0.0);
        }
        // Layout columns come first, then those of the kind: layout P with CAL_KIT makes 1 + 5 = 6
        // names. A row with another count, a blank line included, is skipped and not counted.
        const QStringList names = schemeNames(freqType) + schemeNames(dataKind);
        if (int(values.size()) != names.size()) {
            qDebug().noquote() << QStringLiteral("LoadODSF: Error in str: ") + line;
            continue;
        }
        // A row goes into all its columns or into none, which keeps them equally long and lets one
        // index address one row.
        for (int i = 0; i < names.size(); ++i)
            columns[names[i]].push_back(values[std::size_t(i)]);
        ++rows;
    }
    return rows;
}

QString VNALoadFile::proposedSchemePath(const QString& defaultName) const
{
    // The name is a plain file name in the data folder: separators cannot lead elsewhere.
    QString name = defaultName;
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    QString path = dataFolder + QLatin1Char('/') + name + QStringLiteral(".odsf");
    // Counts up until the name is free, so the proposal is not an existing file: if "a_b.odsf"
    // exists, "a b" leads to "a_b_1.odsf", then "a_b_2.odsf". The operator may still choose
    // another path in the dialog.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = dataFolder + QLatin1Char('/') + name + QLatin1Char('_') + QString::number(n) + QStringLiteral(".odsf");
    return path;
}

// The dialog comes first, so a table is judged only after a file was chosen, and the file is
// touched only after the checks have passed.
int VNALoadFile::SaveFileDOSF(const QString& default_name, const QVariantList& comment, int type_ODSF,
                              int freq_units, int type_freq, int format, const QVariantList& _data)
{
    return guardPageCall("VNALoadFile::SaveFileDOSF", -1, [&] {
        const QString path = DialogRunner::current()->getSaveFileName(
            nullptr, tr("File name"), proposedSchemePath(default_name), tr("Ostrand Data Scheme File (*.odsf)"));
        if (path.isEmpty())
            return -1;

        if (_data.isEmpty())
            return -2;
        // Every code names a word of the header; a file the reader would refuse is not written.
        if (type_ODSF < CAL_KIT || type_ODSF > UNC_SHORT || freq_units < Hz || freq_units > GHz
            || type_freq < FREQ_SF || type_freq > FREQ_P || format < DB || format > RI)
            return -5;
        // This has to follow the range check, because schemeNames gives an empty list for an
        // unknown code. Layout SF with UNC_ATT needs rows of 2 + 4 = 6 cells, the same count
        // LoadODSF will ask for.
        const int width = schemeNames(type_freq).size() + schemeNames(type_ODSF).size();
        if (!rowsHaveWidth(_data, width))
            return -3;

        const bool written = writeWhole(path, [&](QTextStream& out) {
            for (const QVariant& text : comment)
                out << commentLine(text);
            // The words stand in the order applySchemeHeader expects: kind, unit, layout, format.
            // The line must come before the rows, since the reader refuses a row ahead of it.
            out << QStringLiteral("# ") << layoutAndKindWords().at(type_ODSF) << ' ' << unitWords().at(freq_units)
                << ' ' << layoutAndKindWords().at(type_freq) << ' ' << formatWords().at(format) << '\n';
            out << columnTitles(type_ODSF, type_freq);
            writeRows(out, _data);
        });
        // A chosen file that cannot be written is not a cancelled dialog: the page must be
        // able to tell the operator that nothing was saved.
        return written ? 0 : -4;
    });
}
