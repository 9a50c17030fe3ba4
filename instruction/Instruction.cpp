/*
 * Turns a test's configuration into an HTML table of analyzer settings and supplies the pieces
 * such a table is built from. A request stores the software family, finds the test's name in a
 * static route table and runs the processor listed there. The family is shared state: the step
 * helpers read it when they choose menu words, so it has to be set before they run. Texts pass
 * through one localizer, which falls back to the key itself when there is none. A process-wide
 * hook, if installed, is told of a request before the work starts.
 */
#include "Instruction.h"

#include "LocalizationCore.h"
#include "Localizator.h"
#include "Settings.h"
#include "TessaraCore.h"

#include <QLocale>
#include <QTextStream>

#include <functional>

namespace {

// Off unless a test installs it: shipped code keeps no record of the calls.
Instruction::CallHook& callHook()
{
    // Built on the first call and shared by all instances. Returning a reference lets setCallHook
    // assign through the same function that the callers read from.
    static Instruction::CallHook hook;
    return hook;
}

// One entry of the test dispatch: the test names (`idd`) it serves and the processor that writes
// their table from the test's config, its template version and the analyzer model.
//
// To add a test's table: write its processor as a member of Instruction and give the entry of its
// names the call, passing the extra arguments the processor needs. An entry without a processor
// answers the empty text, as an unknown name does.
struct TestRoute
{
    QStringList names;
    // The instance comes in as an argument, so the entries capture nothing and one table can serve
    // every Instruction object.
    std::function<QString(Instruction&, const QDomElement& config, const QString& version, const QString& model)>
        processor;
};

// The table is created once, on first use. The lookup takes the first entry that holds the name,
// so a name repeated in a later entry would never be reached.
const QVector<TestRoute>& testRoutes()
{
    static const QVector<TestRoute> routes = {
        {{QStringLiteral("FrequencyAccuracyHz"), QStringLiteral("FrequencyAccuracy")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) { return i.ProcessFrequencyAccuracy(c); }},
        {{QStringLiteral("HarmonicDistortion")},
         [](Instruction& i, const QDomElement& c, const QString& v, const QString&) {
             return i.ProcessHarmonicDistortion(c, v);
         }},
        {{QStringLiteral("AccuracyTest")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) { return i.ProcessAccuracyTest(c); }},
        {{QStringLiteral("PowerAccuracyV2")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) { return i.ProcessPowerAccuracy(c); }},
        {{QStringLiteral("NonHarmonicSpurious")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) {
             return i.ProcessNonHarmonicSpurious(c);
         }},
        {{QStringLiteral("ReceiverNoiseFloor")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) {
             return i.ProcessRecieverNoiseFloor(c);
         }},
        {{QStringLiteral("TraceNoiseMagnitude")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) {
             return i.ProcessTraceNoiseMagnitude(c);
         }},
        {{QStringLiteral("TransCoeffMagPhAcc")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) {
             return i.ProcessTransmCoefMagnAndPhase(c);
         }},
        {{QStringLiteral("ReflCoeffMagPhAcc")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString&) {
             return i.ProcessReflCoefmagnAndPhase(c);
         }},
        {{QStringLiteral("UncorrectedParameters")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString& m) {
             return i.ProcessUncorrectedParameters(c, m);
         }},
        {{QStringLiteral("AccuracyMeasurement"), QStringLiteral("AccuracyMeasurement210KX")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString& m) {
             return i.ProcessAccuracyMeasurement(c, m);
         }},
        {{QStringLiteral("HighLowReflection")},
         [](Instruction& i, const QDomElement& c, const QString& v, const QString& m) {
             // The processor takes the model before the version, the reverse of the route's own
             // order. Both are strings, so the compiler would not notice a swap.
             return i.ProcessHighLowReflection(c, m, v);
         }},
        {{QStringLiteral("AccuracyTestUncorrectedAndStabilities")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString& m) {
             return i.ProcessAccuracyTestUncorrectedAndStabilities(c, m);
         }},
        {{QStringLiteral("AccuracyMeasurementPavo")},
         [](Instruction& i, const QDomElement& c, const QString&, const QString& m) {
             return i.ProcessAccuracyMeasurementPavo(c, m);
         }},
    };
    return routes;
}

// A number text as the C locale reads it; 0 and the warning of `caller` when it is none.
double readNumber(const QString& text, const char* caller)
{
    // Thousands separators are refused: "1,500" is no number rather than 1500 or 1.5.
    static const QLocale cLocale = [] {
        QLocale locale = QLocale::c();
        // This call replaces the whole set of options, so both flags are given together. Only the
        // reject flag affects reading; the omit flag concerns numbers written as text.
        locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
        return locale;
    }();
    bool ok = false;
    // An empty text also fails to convert, so it takes the warning path and yields 0.
    const double value = cLocale.toDouble(text, &ok);
    if (ok)
        return value;
    // The text goes through "%s" rather than serving as the format itself, so a percent sign in
    // bad input is printed and not interpreted.
    qWarning("%s", qUtf8Printable(QStringLiteral("Instruction::%1::bad data for convert. Recieved: \"%2\"")
                                      .arg(QLatin1String(caller), text)));
    return 0.0;
}

// Six significant digits, point as separator, trailing zeros dropped, whatever the process locale.
QString displayNumber(double value)
{
    // Format 'g' changes to exponent form from 1000000 on, which is why callers scale first:
    // 2400000000 Hz arrives here as 2.4 and not as a text like "2.4e+09".
    return QString::number(value, 'g', 6);
}

} // namespace

// A null core leaves the localizer null, a state localizeList handles. The object that is returned
// belongs to this instance and is deleted in the destructor.
Instruction::Instruction(Tools::LocalizationCore* localizationCore, QObject* parent)
    : QObject(parent)
    , localizator(localizationCore ? localizationCore->createLocalizatorFromFile(QStringLiteral("local_instr"))
                                   : nullptr)
{
}

// Makes an own Localizator from the given one, so the destructor deletes that object and not the
// caller's.
Instruction::Instruction(const Tools::Localizator& table, QObject* parent)
    : QObject(parent)
    , localizator(new Tools::Localizator(table))
{
}

Instruction::~Instruction()
{
    // Deleting null is harmless, which covers construction without a localization core. The engine
    // pointer `core` is not owned and is left alone.
    delete localizator;
}

// The hook is told first, even for a null core, which it sees as instruction mode "off"; pages are
// written only when there is a core. The mode is read here just for that message and does not
// decide whether pages are written.
void Instruction::generateGeneralEquipTable(TessaraCore* tessaraCore, QObject* parent)
{
    // Kept as a member because the page writer works on it. It stays set after the call, so the
    // engine must outlive any later use through this object.
    core = tessaraCore;
    const Settings* settings = core ? core->getSettings() : nullptr;
    const bool instructionMode = settings && settings->isInstructionMode();
    if (const CallHook& hook = callHook())
        hook(QStringLiteral("generateGeneralEquipTable(instruction mode %1)")
                 .arg(instructionMode ? QStringLiteral("on") : QStringLiteral("off")));
    if (core)
        writeGeneralEquipTables(parent);
}

QString Instruction::createTestInstruction(QDomElement config, QString idd, QString version, QString comName,
                                           QString device)
{
    // Must come before the dispatch, since the step helpers choose their menu words by this
    // member. It stays in place after the call, even when the test name is unknown.
    family = comName;
    // With an empty hook the condition is false, so the configuration is not serialized at all.
    if (const CallHook& hook = callHook()) {
        QString block;
        QTextStream stream(&block);
        // An indent of -1 adds no line breaks or indentation, which keeps the reported call to one
        // line unless the configuration's own texts hold breaks.
        config.save(stream, -1);
        // The stream is still alive when `block` is read, so anything it may buffer has to be
        // pushed out first.
        stream.flush();
        // One arg() call with all five texts replaces the markers in a single pass, so a "%1"
        // inside the configuration is left as it is.
        hook(QStringLiteral("createTestInstruction(%1, %2, %3, %4, %5)").arg(idd, version, comName, device, block));
    }

    for (const TestRoute& route : testRoutes()) {
        // Calling an empty std::function would throw, so an entry without a processor is answered
        // here with the empty text.
        if (route.names.contains(idd, Qt::CaseSensitive))
            return route.processor ? route.processor(*this, config, version, device) : QString();
    }
    return QString();
}

QString Instruction::getFamily() const
{
    return family;
}

// Lets the step builders be used without a test request; the next createTestInstruction overwrites
// the value.
void Instruction::setFamily(const QString& comName)
{
    family = comName;
}

void Instruction::setCallHook(CallHook hook)
{
    callHook() = std::move(hook);
}

// --- Texts -----------------------------------------------------------------------------------------

QString Instruction::localize(const QString& key, const QString& a1, const QString& a2, const QString& a3,
                              const QString& a4) const
{
    QStringList arguments;
    for (const QString* argument : {&a1, &a2, &a3, &a4}) {
        // Dropping empty arguments moves the later ones forward. A caller that needs fixed
        // positions has to use localizeList, which keeps empty entries.
        if (!argument->isEmpty())
            arguments.append(*argument);
    }
    return localizeList(key, arguments);
}

QString Instruction::localizeList(const QString& key, const QStringList& arguments) const
{
    // Without a localizer the key is the text, and placeholders within the key are still filled.
    QString text = localizator ? localizator->localize(key) : key;
    if (text.isEmpty())
        return text;
    // Literal replacement: an argument's own "\1" or "$0" is text, not a reference.
    for (int i = 0; i < arguments.size(); ++i)
        text.replace(QLatin1Char('$') + QString::number(i + 1), arguments.at(i), Qt::CaseSensitive);
    return text;
}

// --- HTML building blocks --------------------------------------------------------------------------

QString Instruction::instrCreateTitle(const QString& text) const
{
    return QStringLiteral("<tr>\n<td class='tess_instr_td_title' colspan='2'>%1</td>\n</tr>\n").arg(text);
}

// Both texts go in unescaped and in one pass, so a "%2" inside the first is not replaced. Kind 1
// nests a table in a cell spanning both columns, which gives the note its own column widths.
QString Instruction::instrCreateRow(const QString& text, const QString& content, int kind) const
{
    switch (kind) {
    case 0:
        return QStringLiteral("<tr>\n<td class='tess_instr_td tess_instr_td_bottom'>%1</td>\n"
                              "<td class='tess_instr_td tess_instr_td_bottom'>%2</td>\n</tr>\n")
            .arg(text, content);
    case 1:
        return QStringLiteral("<tr>\n<td colspan='2' class='tess_instr_td tess_instr_td_bottom'>"
                              "<table style='border-spacing: 0px; width: 100%;'><tr>"
                              "<td class='tess_instr_td_note'>%1</td><td class='tess_instr_td_content'>%2</td>"
                              "</tr></table></td></tr>\n")
            .arg(text, content);
    default:
        return QString();
    }
}

QString Instruction::instrCreateChunk(const ChunkRows& rows) const
{
    // This check also protects the calls to last() below, which need at least one row.
    if (rows.isEmpty()) {
        qWarning("Instruction::instrCreateChunk():: rows count are zero!");
        return QString();
    }
    QString html;
    // Stops before the last row, which instrCreateRow adds with the border classes. Of three rows,
    // 0 and 1 are written here and 2 afterwards; a single row skips the loop.
    for (int i = 0; i < rows.size() - 1; ++i) {
        html += QStringLiteral("<tr>\n<td class='tess_instr_td'>%1</td><td class='tess_instr_td'>%2</td>\n</tr>\n")
                    .arg(rows.at(i).first, rows.at(i).second);
    }
    return html + instrCreateRow(rows.last().first, rows.last().second, 0);
}

QString Instruction::instrCreateHeader(const QString& title, const QString& id) const
{
    // The id fills the first marker and the title the second, the reverse of the parameter order.
    return QStringLiteral("<div print='header' align='center' id='%1'>\n<br>\n<br>\n"
                          "<span class='tess_head_point2'>%2</span>\n<br>\n<br>\n</div>\n")
        .arg(id, title);
}

// Leaves the table and its body open: rows are appended next, and instrTableEnd has to close it.
QString Instruction::instrSettingsTable() const
{
    return QStringLiteral("<table class='tess_table_instr' print='table' id='instr_settings_table'>\n<thead>\n"
                          "<tr><td class='tess_table_head_td'>%1</td><td class='tess_table_head_td'>%2</td></tr>\n"
                          "</thead>\n<tbody>\n")
        .arg(localize(QStringLiteral("Command")), localize(QStringLiteral("Settings")));
}

QString Instruction::instrFrequencyTable() const
{
    return QStringLiteral("<table class='tess_table_instr' print='table' id='instr_frequency_table'>\n<thead>\n"
                          "<tr><td class='tess_table_head_td'>%1</td><td class='tess_table_head_td'>%2</td></tr>\n"
                          "</thead>\n<tbody>\n")
        .arg(localize(QStringLiteral("RfOutputLevel")), localize(QStringLiteral("FrequenciesMhz")));
}

QString Instruction::instrTableEnd() const
{
    return QStringLiteral("</tbody>\n</table>\n");
}

// --- Units -----------------------------------------------------------------------------------------

QString Instruction::HzToDisplay(const QString& hz) const
{
    // A text that is no number counts as 0 and is shown as zero Hz, after a warning.
    const double value = readNumber(hz, "HzToDisplay");
    if (value < 1000.0)
        return QStringLiteral("%1 %2").arg(displayNumber(value), localize(QStringLiteral("Hz")));
    // The unit is chosen before rounding. 1500000 fails this test and becomes 1.5 MHz, while
    // 999999.9 passes it and is shown as 1000 kHz.
    if (value < 1000000.0)
        return QStringLiteral("%1 %2").arg(displayNumber(value * 0.001), localize(QStringLiteral("kHz")));
    if (value < 1000000000.0)
        return QStringLiteral("%1 %2").arg(displayNumber(value * 0.000001), localize(QStringLiteral("MHz")));
    return QStringLiteral("%1 %2").arg(displayNumber(value * 0.000000001), localize(QStringLiteral("GHz")));
}

QString Instruction::MHzToDisplay(const QString& mhz) const
{
    // The same ladder with limits in MHz: 0.0005 gives 500 Hz, 0.3 gives 300 kHz, and 2400 falls
    // through to 2.4 GHz.
    const double value = readNumber(mhz, "MHzToDisplay");
    if (value < 0.001)
        return QStringLiteral("%1 %2").arg(displayNumber(value * 1000000.0), localize(QStringLiteral("Hz")));
    if (value < 1.0)
        return QStringLiteral("%1 %2").arg(displayNumber(value * 1000.0), localize(QStringLiteral("kHz")));
    if (value < 1000.0)
        return QStringLiteral("%1 %2").arg(displayNumber(value), localize(QStringLiteral("MHz")));
    return QStringLiteral("%1 %2").arg(displayNumber(value * 0.001), localize(QStringLiteral("GHz")));
}

QString Instruction::dBmToDisplay(const QString& dBm) const
{
    // The level is not parsed, so a text that is no number passes through without a warning.
    return QStringLiteral("%1 %2").arg(dBm, localize(QStringLiteral("dBm")));
}

// --- Step helpers ----------------------------------------------------------------------------------

Instruction::Family Instruction::softwareFamily() const
{
    // Worked out from the stored text at each call, so a change of family takes effect at once. An
    // empty or differently spelled name ends as Unknown.
    if (family == QLatin1String("NetScope2"))
        return Family::NetScope2;
    if (family == QLatin1String("NetScope4"))
        return Family::NetScope4;
    if (family == QLatin1String("NetScopeR"))
        return Family::NetScopeR;
    if (family == QLatin1String("NetScopeT"))
        return Family::NetScopeT;
    return Family::Unknown;
}

bool Instruction::familyIn(std::initializer_list<Family> families) const
{
    // Unknown matches only if the caller lists it, so a step limited to named families yields
    // false for an unrecognized one.
    const Family current = softwareFamily();
    for (const Family f : families) {
        if (f == current)
            return true;
    }
    return false;
}

QStringList Instruction::words(std::initializer_list<const char*> keys) const
{
    QStringList texts;
    for (const char* key : keys)
        texts.append(localize(QLatin1String(key)));
    return texts;
}

// Copies the pattern character by character and never rescans inserted words. With the words "A"
// and "B", "%1, %2%" becomes "A, B%": the last percent sign has nothing after it and is copied.
QString Instruction::menuPath(const QString& pattern, const QStringList& words)
{
    QString path;
    // The 16 characters per word are only an allocation estimate; longer words still fit, as the
    // string grows.
    path.reserve(pattern.size() + 16 * words.size());
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            // One digit is read, so "%12" means word 1 followed by a "2". A character that is no
            // digit gives -1 and fails the range check below.
            const int number = pattern.at(i + 1).digitValue();
            if (number >= 1 && number <= words.size()) {
                path += words.at(number - 1);
                // Steps over the digit; the loop's own increment then moves past it to the next
                // character.
                ++i;
                continue;
            }
        }
        path += c;
    }
    return path;
}

QString Instruction::stepRow(const QString& description, const QString& path) const
{
    // The description is inserted as given and not looked up here, so callers pass text that is
    // already localized.
    return instrCreateRow(description, path, 0);
}

QString Instruction::sWord(const QString& suffix) const
{
    return localize(QStringLiteral("S")) + suffix;
}
