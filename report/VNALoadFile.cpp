/*
 * Reads measurement and device files into named columns or rows of text, and hands them to a page
 * in the units and format it asks for. The Load calls and LoadFromPath meet in loadChosen, which
 * settles the path, remembers its folder and picks a reader by suffix. What was read stays in the
 * object until the next load, and GetAll packs it into one map according to the file type. A page
 * that wants the frequency coverage checked calls SetSourceFreq between the load and GetAll. The
 * static functions at the end serve the writers, which put text rows into a file that is replaced
 * only as a whole.
 */
#include "VNALoadFile.h"

#include "DialogRunner.h"
#include "HelpersInterface.h"
#include "PageCallGuard.h"
#include "Settings.h"
#include "TraceConversion.h"
#include "VNADeviceInfo.h"
#include "VNAMath.h"
#include "VNATemplateEngine.h"
#include "XmlLoader.h"

#include <QDebug>
#include <QDomDocument>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTextStream>

namespace {

QVariantList toVariants(const std::vector<double>& values)
{
    return VNAMath::DoubleListToVariantList(QList<double>(values.begin(), values.end()));
}

// One filter group, "Touchstone files (*.s1p *.s2p)", of the requested types among `suffixes`;
// empty when none of them is requested.
QString filterGroup(const QString& text, const QStringList& requested, const QStringList& suffixes)
{
    QStringList patterns;
    for (const QString& suffix : suffixes) {
        if (requested.contains(suffix))
            patterns.append(QStringLiteral("*.") + suffix);
    }
    return patterns.isEmpty() ? QString() : QString(text).replace(QLatin1String("%1"), patterns.join(QLatin1Char(' ')));
}

} // namespace

VNALoadFile::VNALoadFile(Settings* settings, QObject* parent)
    : QObject(parent)
    , settings(settings)
{
    if (settings && settings->isDemo())
        dataFolder = settings->getExecPath() + QStringLiteral("/../Corvex/data/resource/demo");
    else
        dataFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tessara");
}

VNALoadFile::~VNALoadFile() = default;

// Sets the folder where the dialog for device files opens, replacing one remembered from an
// earlier choice. A null engine leaves the folder as it is.
void VNALoadFile::setTemplateEngine(VNATemplateEngine* engine)
{
    this->engine = engine;
    if (engine)
        equipmentFolder = engine->GetDeviceInfo().deviceFolder + QStringLiteral("/equipment");
}

// The order matters: the first 3 names are the frequency and the S11 pair, the first 9 add S21,
// S12 and S22 in the column order of a two-port Touchstone file. These are the counts loadChosen
// passes to LoadSnP.
const QStringList& VNALoadFile::touchstoneNames()
{
    static const QStringList names{
        QStringLiteral("frequency"), QStringLiteral("S11amp"), QStringLiteral("S11ph"), QStringLiteral("S21amp"),
        QStringLiteral("S21ph"),     QStringLiteral("S12amp"), QStringLiteral("S12ph"), QStringLiteral("S22amp"),
        QStringLiteral("S22ph"),     QStringLiteral("S33amp"), QStringLiteral("S33ph"), QStringLiteral("S43amp"),
        QStringLiteral("S43ph"),     QStringLiteral("S34amp"), QStringLiteral("S34ph"), QStringLiteral("S44amp"),
        QStringLiteral("S44ph")};
    return names;
}

// ---------------------------------------------------------------------------------------------
// Choosing and dispatching
// ---------------------------------------------------------------------------------------------

int VNALoadFile::Load(const QString& str_type_file)
{
    // Both defaults matter for an odsf file alone, as loadChosen hands them to LoadODSF and to no
    // other reader.
    return Load(str_type_file, FREQ_P, CAL_KIT);
}

int VNALoadFile::Load(const QString& str_type_file, int type_freq, int type_data)
{
    return guardPageCall("VNALoadFile::Load", -1, [&] {
        return loadChosen(str_type_file.split(QLatin1Char(';')), type_freq, type_data, QString());
    });
}

int VNALoadFile::Load(const QString& str_type_file, int type_freq, int type_data, const QString& path_file)
{
    if (path_file.isEmpty())
        return Load(str_type_file, type_freq, type_data);
    // A page names files only through the operator's choice in the dialog.
    columns.clear();
    // The old data is dropped although nothing is read, so that a page ignoring the -1 does not
    // get the previous file's values.
    equipmentRows.clear();
    qWarning().noquote() << QStringLiteral("VNALoadFile::Load: a page cannot name the file to read: %1").arg(path_file);
    return -1;
}

// An empty path is refused here because loadChosen would take it as a request to open the file
// dialog.
int VNALoadFile::LoadFromPath(const QString& str_type_file, int type_freq, int type_data, const QString& path_file)
{
    if (path_file.isEmpty()) {
        columns.clear();
        equipmentRows.clear();
        return -1;
    }
    return loadChosen(str_type_file.split(QLatin1Char(';')), type_freq, type_data, path_file);
}

int VNALoadFile::loadChosen(const QStringList& types, int type_freq, int type_data, const QString& givenPath)
{
    // Clearing comes before the dialog, so a cancelled choice also loses the previous data. The
    // clear removes "src_freq" too, so SetSourceFreq has to be called again after each load.
    columns.clear();
    equipmentRows.clear();

    // This depends on the types asked for, not on the file chosen. It selects the folder the
    // dialog opens in and the one updated afterwards, even if the operator picks another kind of
    // file.
    const bool device = types.contains(QStringLiteral("dev"));
    QString path = givenPath;
    if (path.isEmpty()) {
        QStringList groups{
            filterGroup(tr("Touchstone files (%1)"), types,
                        {QStringLiteral("s1p"), QStringLiteral("s2p"), QStringLiteral("s4p")}),
            filterGroup(tr("Ostrand Data Scheme File (%1)"), types, {QStringLiteral("odsf")}),
            filterGroup(tr("Device files (%1)"), types, {QStringLiteral("dev")}),
            filterGroup(tr("CITI files (%1)"), types, {QStringLiteral("cti"), QStringLiteral("citi")}),
            tr("All files (*.*)")};
        // Types that were not requested left empty groups, which would become blank entries in the
        // joined filter. For "s2p;dev" the Touchstone, device and all-files groups remain.
        groups.removeAll(QString());
        path = DialogRunner::current()->getOpenFileName(nullptr, tr("Select file"),
                                                        device ? equipmentFolder : dataFolder,
                                                        groups.join(QStringLiteral(";;")));
        if (path.isEmpty())
            return -1;
    }

    // The folder is remembered before the file is read, so it also changes when the read fails or
    // the path was given by the caller.
    const QFileInfo info(path);
    (device ? equipmentFolder : dataFolder) = info.absolutePath();

    // Suffixes are matched in any case: X.S2P is a Touchstone file as much as x.s2p.
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("s1p"))
        return LoadSnP(path, 3);
    if (suffix == QLatin1String("s2p"))
        return LoadSnP(path, 9);
    if (suffix == QLatin1String("cti") || suffix == QLatin1String("citi")) {
        fileType = CTI;
        return 0;
    }
    if (suffix == QLatin1String("odsf"))
        return LoadODSF(path, type_freq, type_data);
    if (suffix == QLatin1String("dev")) {
        fileType = DEV;
        return LoadDevFile(path);
    }
    return LoadTXT(path);
}

// ---------------------------------------------------------------------------------------------
// Handing the columns to the page
// ---------------------------------------------------------------------------------------------

VNALoadFile::Column VNALoadFile::column(const QString& name) const
{
    return columns.value(name);
}

VNALoadFile::Column VNALoadFile::GetFreq(int units, const QString& name) const
{
    return TraceConversion::ConvertFreq(column(name.isEmpty() ? QStringLiteral("frequency") : name), freqUnits, units);
}

// Changing the format needs both parts of a value: a magnitude, for instance, comes from the real
// and the imaginary part. So the pair "S21" reads "S21amp" and "S21ph", and GetPhase reads the
// same two.
VNALoadFile::Column VNALoadFile::GetAmp(int toFormat, const QString& pair) const
{
    return TraceConversion::ConvertAmp(format, toFormat, column(pair + QStringLiteral("amp")),
                                       column(pair + QStringLiteral("ph")));
}

VNALoadFile::Column VNALoadFile::GetPhase(int toFormat, const QString& pair) const
{
    return TraceConversion::ConvertPhase(format, toFormat, column(pair + QStringLiteral("amp")),
                                         column(pair + QStringLiteral("ph")));
}

// A scheme column has no partner, so it is passed as both parts. Names with "mg" in any letter
// case are converted as amplitudes, all others as phases.
VNALoadFile::Column VNALoadFile::GetValues(int toFormat, const QString& name) const
{
    const Column values = column(name);
    if (name.contains(QStringLiteral("mg"), Qt::CaseInsensitive))
        return TraceConversion::ConvertAmp(format, toFormat, values, values);
    return TraceConversion::ConvertPhase(format, toFormat, values, values);
}

// True when the source range lies within `freq`, equal ends included: a file of 10 to 9000 covers
// a source of 10 to 8000, but not one starting at 5. Only the first and last values are compared,
// so both lists must ascend and share one unit. GetAll passes `freq` already converted, so
// "src_freq" must be in the units asked of GetAll. An empty list gives false.
bool VNALoadFile::CheckSourceFreq(const Column& freq) const
{
    const Column source = column(QStringLiteral("src_freq"));
    return !freq.empty() && !source.empty() && source.front() >= freq.front() && freq.back() >= source.back();
}

QVariantMap VNALoadFile::GetAll(int _freq_units, int _format)
{
    return guardPageCall("VNALoadFile::GetAll", QVariantMap(), [&] {
        QVariantMap all;
        all.insert(QStringLiteral("type_file"), fileType);
        switch (fileType) {
        case TXT:
            for (auto it = columns.cbegin(); it != columns.cend(); ++it)
                all.insert(it.key(), toVariants(it.value()));
            break;
        case SnP: {
            const Column freq = GetFreq(_freq_units, QStringLiteral("frequency"));
            const auto put = [&all](const QString& key, const Column& values) {
                // An empty column gets no key, so the page can tell by the key whether a parameter
                // is there.
                if (!values.empty())
                    all.insert(key, toVariants(values));
            };
            put(QStringLiteral("frequency"), freq);
            const QStringList pairs{QStringLiteral("S11"), QStringLiteral("S21"), QStringLiteral("S12"),
                                    QStringLiteral("S22")};
            for (const QString& pair : pairs)
                put(pair + QStringLiteral("amp"), GetAmp(_format, pair));
            for (const QString& pair : pairs)
                put(pair + QStringLiteral("ph"), GetPhase(_format, pair));
            if (checkCoverage && !column(QStringLiteral("src_freq")).empty()) {
                bool valid = CheckSourceFreq(freq);
                if (!valid) {
                    // The operator is asked only when the check fails, and Ok (1) counts as valid.
                    // So "fValidFreq" can be true for a definition that does not cover the range,
                    // and another GetAll asks again.
                    valid = Helpers::ShowMsg(
                                parent(), tr("Information"),
                                tr("Definition does not cover the full frequency range of analyzer under test.<br/>"
                                   "It is recommended to change the definition so that its start and end "
                                   "frequencies<br/>coincide or are out of frequency range.<br/>"
                                   "Continue the test with the current definition?"),
                                QDialogButtonBox::Ok | QDialogButtonBox::Cancel)
                            == 1;
                }
                all.insert(QStringLiteral("fValidFreq"), valid);
            }
            break;
        }
        case ODSF:
            // Unlike the Touchstone branch, this one inserts a key for every name of the scheme,
            // whether or not its column holds values.
            for (const QString& name : schemeNames(freqType))
                all.insert(name, toVariants(GetFreq(_freq_units, name)));
            for (const QString& name : schemeNames(dataKind))
                all.insert(name, toVariants(GetValues(_format, name)));
            break;
        case DEV:
            for (auto it = equipmentRows.cbegin(); it != equipmentRows.cend(); ++it)
                all.insert(it.key(), VNAMath::StringListToVariantList(it.value()));
            break;
        default:
            break;
        }
        return all;
    });
}

void VNALoadFile::SetSourceFreq(const QVariantList& freq)
{
    guardPageCall("VNALoadFile::SetSourceFreq", [&] {
        checkCoverage = true;
        Column grid;
        grid.reserve(std::size_t(freq.size()));
        for (const QVariant& value : freq)
            grid.push_back(value.toDouble());
        columns.insert(QStringLiteral("src_freq"), grid);
    });
}

// ---------------------------------------------------------------------------------------------
// Shared by the writers
// ---------------------------------------------------------------------------------------------

QString VNALoadFile::cellText(const QVariant& value)
{
    switch (int(value.type())) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is written as 0.3, not
        // 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString VNALoadFile::commentLine(const QVariant& comment)
{
    // A line break in a comment would start a line that readers take for a header or a row.
    QString text = comment.toString();
    // The pair goes first, so a Windows line break becomes one space instead of two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QStringLiteral("! ") + text + QLatin1Char('\n');
}

// An empty list of rows passes. An entry that is not a list counts as a row of width 0.
bool VNALoadFile::rowsHaveWidth(const QVariantList& rows, int width)
{
    for (const QVariant& row : rows) {
        if (row.toList().size() != width)
            return false;
    }
    return true;
}

// Cells are joined by single spaces without quoting, so a text cell that holds a space reads back
// as two columns. Row widths are not checked here; rowsHaveWidth does that.
void VNALoadFile::writeRows(QTextStream& out, const QVariantList& rows)
{
    for (const QVariant& row : rows) {
        QStringList cells;
        for (const QVariant& value : row.toList())
            cells.append(cellText(value));
        out << cells.join(QLatin1Char(' ')) << '\n';
    }
}

// QSaveFile writes to a temporary file and puts it in place on commit, so after a failure an
// existing file at `path` keeps its old content.
bool VNALoadFile::writeWhole(const QString& path, const std::function<void(QTextStream&)>& write)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    write(stream);
    // The stream buffers its text. Without the flush, the status check could miss a failed write
    // and the commit could come before the last rows reach the file.
    stream.flush();
    if (stream.status() != QTextStream::Ok) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool VNALoadFile::readXml(QIODevice& device, QDomDocument& document, QString* message, int* line, int* column)
{
    return Tools::XmlLoader::setContent(document, device, true, message, line, column);
}
