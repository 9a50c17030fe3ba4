#pragma once

#include "CompressionStep.h"
#include "SegmentLine.h"
#include "VNAEquipDevice.h"

#include <QDomElement>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <initializer_list>

class TessaraCore;

namespace Tools {
class LocalizationCore;
class Localizator;
}

// The generator of the analyzer settings tables that test pages show in instruction mode, and of
// the general equipment pages.
//
// A settings table tells the operator which menus of the analyzer's control software to open and
// which values to enter. The control software comes in four families ("NetScope2", "NetScope4",
// "NetScopeR", "NetScopeT"), compared exactly and case-sensitively; each step builder picks the
// menu words of the family of the current request and returns its table rows as HTML, or the
// empty text when that family has no such step. Texts come from the "local_instr" table, where
// "$1" … "$4" take the arguments.
//
// Texts read from a test configuration are HTML-escaped once, where they are read
// (getSourcePorts, getFrequencyList, getSegmentLine and the per-test processors, which escape the
// min and max texts they hand to getSegmentLine); texts handed to the builders go into the
// table as they are, so callers pass configuration texts only through those readers or escape
// them themselves.
//
// Tests watch the general equipment-table action and every analyzer-settings request through
// a call hook (setCallHook): each call hands it one line, e.g.
// "generateGeneralEquipTable(instruction mode on)" or "createTestInstruction(AccuracyTest, 1.0,
// NetScope2, ZN1103, <config>…</config>)". Without a hook nothing is kept or even formatted.
class Instruction : public QObject
{
    Q_OBJECT

public:
    // (left cell, right cell) of the rows of one chunk.
    using ChunkRows = QVector<QPair<QString, QString>>;

    // Reads the instruction texts (table "local_instr") of `localizationCore`'s language; without a
    // core every key stands for itself.
    explicit Instruction(Tools::LocalizationCore* localizationCore, QObject* parent = nullptr);
    // Uses `table` for the instruction texts.
    explicit Instruction(const Tools::Localizator& table, QObject* parent = nullptr);
    ~Instruction() override;

    // --- General equipment tables ----------------------------------------------------------
    //
    // One page per analyzer series: a row per equipment item, a column per model (models that
    // need the same equipment share a column), "+" where the model's tests use the item.

    // An analyzer of the device library: its identifier (the series lists hold these) and the
    // model name that names its reports. Ordered and compared by the identifier alone.
    struct DeviceModelKey
    {
        QString identifier;
        QString model;
        bool operator<(const DeviceModelKey& other) const { return identifier < other.identifier; }
    };
    // Equipment record -> whether a model's tests use it; records ordered by tag name.
    using EquipPresence = QMap<VNAEquipDevice, bool>;
    // Model text (after merging: model texts joined by ", ") -> its presence map.
    using SeriesEquipMap = QMap<QString, EquipPresence>;
    // Equipment record -> (model text -> used): the rows of one page.
    using EquipPageTable = QMap<VNAEquipDevice, QMap<QString, bool>>;

    // Writes one equipment-table page per analyzer series into the settings' general equipment
    // folder, with a copy of the instruction style sheet. Loads every supported model into the
    // core's engine in instruction mode, so the caller restores the engine's configuration
    // afterwards; `parent` is the parent object of the pages the engine builds meanwhile. A model
    // whose configuration does not load is left out with a warning.
    void generateGeneralEquipTable(TessaraCore* core, QObject* parent);
    // Joins the models whose presence flags agree for every record of the first model's map.
    static void mergeEqualEquipModels(SeriesEquipMap& series);
    static EquipPageTable invertEquipMap(const SeriesEquipMap& series);
    // The HTML page of one series, or the empty text (with a warning) when there is no row or
    // no column. Texts come from the engine's shared page table; model and equipment texts are
    // HTML-escaped.
    QString CreateHtmlForGeneralEquipTable(const EquipPageTable& table, const QString& title) const;

    // The complete settings table of the test `idd` (its item's `config` block) for the analyzer
    // software family `comName` and the analyzer model `device`; empty for a test it has no
    // table for. Keeps `comName` as the family of the step builders.
    QString createTestInstruction(QDomElement config, QString idd, QString version, QString comName, QString device);

    QString getFamily() const;
    void setFamily(const QString& comName);

    // --- Texts -------------------------------------------------------------------------------

    // The text of `key` with the arguments that are not empty, in their order, put in place of
    // "$1", "$2", …: an empty argument is skipped, so (empty, x) puts x in place of "$1".
    QString localize(const QString& key, const QString& a1 = QString(), const QString& a2 = QString(),
                     const QString& a3 = QString(), const QString& a4 = QString()) const;
    // The text of `key` with the i-th argument in place of every "$i", one number after the
    // other, so an argument that itself holds "$2" is replaced again by the second. Placeholders
    // without an argument stay; an empty text is returned unchanged.
    QString localizeList(const QString& key, const QStringList& arguments) const;

    // --- HTML building blocks ------------------------------------------------------------------

    QString instrCreateTitle(const QString& text) const;
    // Kind 0: a description and its menu path or value; kind 1: a note row; other kinds: empty.
    QString instrCreateRow(const QString& text, const QString& content, int kind) const;
    // Rows that read as one block: only the last one carries the bottom border.
    QString instrCreateChunk(const ChunkRows& rows) const;
    QString instrCreateHeader(const QString& title, const QString& id) const;
    QString instrSettingsTable() const;
    QString instrFrequencyTable() const;
    QString instrTableEnd() const;

    // --- Units: a number text to a value with its localized unit --------------------------------

    QString HzToDisplay(const QString& hz) const;
    QString MHzToDisplay(const QString& mhz) const;
    // The level text unchanged, followed by the unit.
    QString dBmToDisplay(const QString& dBm) const;

    // --- Test configuration -------------------------------------------------------------------

    // The source port numbers: "source_ports", else derived from "countPorts".
    QStringList getSourcePorts(const QDomElement& config) const;
    // The frequencies of "frequency" or, with `fromList`, the "value" of every element of
    // "frequency_list" from its first "frequency" on.
    QStringList getFrequencyList(const QDomElement& config, bool fromList) const;
    // One segment of a test configuration. `kind` 0: bandwidth and power in "calibration";
    // 1: in the segment itself; 2: start and stop in "mhz", bandwidth and power in "calibration"
    // when there is one. A start holding "MIN" becomes `minText`, a stop holding "MAX" becomes
    // `maxText` (both taken as they are). Only the segment of `index` 0 carries the label.
    SegmentLine getSegmentLine(const QDomElement& segment, const QString& minText, const QString& maxText, int kind,
                               int index) const;
    // Whether `model` states its output power per segment in dBm (true, `power` unchanged) or as a
    // level word, which then replaces `power`.
    bool getPowerLevelName(const QString& model, QString& power) const;
    // The menu paths to the calibration kit and to the calibration of `ports` ports (`portFlag`
    // 1: the ports are selected, 0: port i is). Families without these menus leave both as given.
    void getCalibrationMenuPaths(QString& kitPath, QString& calibrationPath, const QString& ports, int portFlag) const;

    // --- Single-row steps (one row, or empty where the family has no such step) -----------------

    QString addPresetStep() const;
    QString addSegmentSweepModeStep() const;
    // `sParameter` such as "21" or "ij".
    QString addMeasurementModeStep(const QString& sParameter) const;
    QString addCwGenerationStep() const;
    QString addSingleTriggerStep() const;
    QString addContinuousTriggerStep() const;
    QString addPowerTo0dBmStep() const;
    QString addOutputPowerStep(const QString& power) const;
    QString addAbsoluteMeasurementStep(const QString& port) const;
    QString addMeasurementNormalizationStep() const;
    QString addEnableMarkersStep() const;
    QString addFrequencyRangeStep(const QString& startMHz, const QString& stopMHz) const;
    QString addNumOfMeasPointsStep(const QString& points) const;
    QString addIfbwToXStep(const QString& ifbw) const;
    QString addIfbwStep(const QString& ifbw) const;
    QString addStatAnalysisMarkerStep() const;
    QString addNTracesStep(const QString& count) const;
    QString addArrangeTracesStep(const QString& count) const;
    // A note row, on every family.
    QString addNoteRow(const QString& text) const;

    // --- Composite steps -----------------------------------------------------------------------

    QString addOnePortCalibrationStep(const QString& kitPath, const QString& calibrationPath) const;
    QString addTwoPortCalibrationStep(const QString& kitPath, const QString& calibrationPath) const;
    QString addCableMeasurementStep() const;
    // One segment sweep per output power (label, bandwidth and power of each item).
    QString addSegmentSweepForPowerStep(const QVector<SegmentLine>& items) const;
    QString addSegmentSweepConfigurationStep(const QVector<SegmentLine>& lines, bool withPower, bool withSweepMode,
                                             const QString& name) const;
    QString addCompressionStep(const QVector<CompressionStep>& steps) const;
    QString addAttenuationMeasurementStep(const QVector<SegmentLine>& lines, const QString& name) const;
    QString addReflectionMeasurementStep(const QVector<SegmentLine>& lines, const QString& name, bool withPower) const;
    // Up to three traces showing S(receiver)(source); an empty receiver keeps its trace number.
    QString addDisplayConfigurationStep(const QString& source, const QString& receiver1, const QString& receiver2,
                                        const QString& receiver3) const;

    // --- Per-test processors: the complete settings table of one test from its `config` ---------
    //
    // Each returns the table (settings table opened, steps, closed), or the empty text when the
    // configuration lacks what the test needs (with a warning). Texts a processor reads from the
    // configuration itself are HTML-escaped there, once.

    QString ProcessNonHarmonicSpurious(const QDomElement& config) const;
    QString ProcessReflCoefmagnAndPhase(const QDomElement& config) const;
    QString ProcessTraceNoiseMagnitude(const QDomElement& config) const;
    QString ProcessTransmCoefMagnAndPhase(const QDomElement& config) const;
    QString ProcessRecieverNoiseFloor(const QDomElement& config) const;
    // The settings table followed by the table of frequencies per power level.
    QString ProcessPowerAccuracy(const QDomElement& config) const;
    QString ProcessHarmonicDistortion(const QDomElement& config, const QString& version) const;
    QString ProcessFrequencyAccuracy(const QDomElement& config) const;

    QString ProcessUncorrectedParameters(const QDomElement& config, const QString& model) const;
    QString ProcessAccuracyMeasurement(const QDomElement& config, const QString& model) const;
    QString ProcessAccuracyMeasurementPavo(const QDomElement& config, const QString& model) const;
    QString ProcessAccuracyTestUncorrectedAndStabilities(const QDomElement& config, const QString& model) const;

    QString ProcessHighLowReflection(const QDomElement& config, const QString& model, const QString& version) const;
    QString ProcessAccuracyTest(const QDomElement& config) const;

    // Receives a line per call while installed; an empty hook removes it. Process-wide and
    // for the GUI thread, as the calls are.
    using CallHook = std::function<void(const QString& call)>;
    static void setCallHook(CallHook hook);

private:
    enum class Family { NetScope2, NetScope4, NetScopeR, NetScopeT, Unknown };
    Family softwareFamily() const;
    bool familyIn(std::initializer_list<Family> families) const;
    // The localized texts of `keys`, in order.
    QStringList words(std::initializer_list<const char*> keys) const;

    // `pattern` ("%1, %2, …") with the n-th word in place of every "%n", in one pass: a "%n"
    // that a word brings in stays as it is.
    static QString menuPath(const QString& pattern, const QStringList& words);
    // The row of a single-row step: the localized `descriptionKey` and `path`.
    QString stepRow(const QString& description, const QString& path) const;
    // Line `number` of a segment table: its label, bandwidth and, if asked for, power.
    QString segmentChunk(int number, const SegmentLine& line, bool withPower) const;
    // The localized "S" directly followed by `suffix`, e.g. S21.
    QString sWord(const QString& suffix) const;

    // The segment lines of the `under_range` rows (start, stop, points, bandwidth and, with
    // `withPower`, the fifth item as power); the first line carries `label`. False, with the
    // warning of `caller`, when there is no row or the first row does not hold five items.
    bool underRangeLines(const QDomElement& config, const char* caller, const QString& label, bool withPower,
                         QVector<SegmentLine>& lines) const;
    // The segment lines of the bands under `list` (comments skipped, but counted as positions).
    QVector<SegmentLine> bandLines(const QDomElement& list, const QString& minText, const QString& maxText,
                                   int kind) const;
    // The calibration of the selected ports: one port and the cable measurement over one path,
    // otherwise two ports.
    QString calibrationSteps(bool onePath) const;
    // The table of a one-port calibration over the bands under `list` (of `config`): their segment
    // table, with each line's power or one power step with the level word, then the calibration.
    QString calibratedBandTable(const QDomElement& config, const QDomElement& list, const QString& model,
                                int kind) const;
    // The pages of generateGeneralEquipTable, on `core`.
    void writeGeneralEquipTables(QObject* parent);
    // The text of `key` in the engine's shared page table; the key itself without one.
    QString sharedText(const QString& key) const;

    // The settings table's opening with the preset step.
    QString openSettingsTable() const;
    // The title that opens the repeated measurement.
    QString repeatTitle() const;

    // Analyzer software family of the current request; empty until a test's table is asked for.
    QString family;
    Tools::Localizator* localizator = nullptr;
    TessaraCore* core = nullptr;
};
