/*
 * Takes the page's calls for a calibration-module test and spreads the data over four modules that
 * share one BaseAcmData. init has to come first, since it creates the modules, tables and viewers
 * that the other slots use. An arriving calibration drives the work: it is stored and compared,
 * the curves go to the modules, and once the reference is present the grades are judged. The two
 * tables are not pushed to the page: a signal names the observer, and newData delivers the
 * content.
 */
#include "MeasurementAccuracyAcm.h"

#include "AcmLimit.h"
#include "BaseAcmData.h"
#include "DutAcm.h"
#include "GradeTable.h"
#include "HandOver.h"
#include "InfoAcm.h"
#include "StabilityAcm.h"
#include "UncertaintyAcm.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QDebug>

#include <memory>

namespace {

// The table names serve both as the first argument of signalUpdateModel and as the text newData
// looks for.
const QString kGradeTable = QStringLiteral("grade_table");
const QString kTableResult = QStringLiteral("table_result");
const QString kStringRes = QStringLiteral("string_res");

enum class Module { Stability, Uncertainty, Dut, Info };

struct PlotEntry
{
    const char* name;
    Module module;
};

// The plots in the order the observer map receives them.
const PlotEntry kPlots[] = {
    {"stability_directivity", Module::Stability},       {"stability_reflection", Module::Stability},
    {"stability_transmission", Module::Stability},      {"uncertainty_directivity", Module::Uncertainty},
    {"uncertainty_directivity_lin", Module::Uncertainty}, {"uncertainty_source", Module::Uncertainty},
    {"uncertainty_source_lin", Module::Uncertainty},    {"uncertainty_reflection", Module::Uncertainty},
    {"uncertainty_transmission", Module::Uncertainty},  {"dut_reflection", Module::Dut},
    {"dut_transmission", Module::Dut},                  {"info_load", Module::Info},
    {"info_reflection", Module::Info},                  {"info_transmission", Module::Info},
    {"info_reflection_comp", Module::Info},             {"info_directivity_comp", Module::Info},
};

// The page's term lists in the order they are converted, with the member each fills.
struct TermEntry
{
    const char* key;
    // A pointer to member lets one loop fill all ten vectors of a record.
    SOLT2ErrorTerms::ComplexVector SOLT2ErrorTerms::*member;
};

const TermEntry kTerms[] = {
    {"edf", &SOLT2ErrorTerms::EDF}, {"esf", &SOLT2ErrorTerms::ESF}, {"erf", &SOLT2ErrorTerms::ERF},
    {"elf", &SOLT2ErrorTerms::ELF}, {"etf", &SOLT2ErrorTerms::ETF}, {"edr", &SOLT2ErrorTerms::EDR},
    {"esr", &SOLT2ErrorTerms::ESR}, {"err", &SOLT2ErrorTerms::ERR}, {"elr", &SOLT2ErrorTerms::ELR},
    {"etr", &SOLT2ErrorTerms::ETR},
};

// The graded quantities, in the order of the grade limits' first index.
const char* const kGradedQuantities[] = {"directivity", "source_match", "reflection", "transmission"};

// A grade's quantity value: rows [start, stop, value] concatenated in order. An element
// that is no list adds nothing.
QVariantList flattenRows(const QVariant& value)
{
    // The rows [1, 2, -30] and [2, 4, -25] become 1, 2, -30, 2, 4, -25.
    QVariantList flat;
    const QVariantList rows = value.toList();
    for (const QVariant& row : rows)
        flat += row.toList();
    return flat;
}

} // namespace

// The order of the tests matters: "dut_reflection" also contains "reflection" and would otherwise
// become two-sided. "dut_transmission" is two-sided, while directivity, source and load names fall
// through to Upper. calcGrades passes its bare quantity names through the same rule, so a grade
// limit has the same type as the limit of the matching uncertainty plot.
int MeasurementAccuracyAcm::plotKind(const QString& name)
{
    if (name.contains(QLatin1String("dut_reflection")))
        return AcmLimit::Upper;
    if (name.contains(QLatin1String("reflection")) || name.contains(QLatin1String("transmission")))
        return AcmLimit::UpperLower;
    return AcmLimit::Upper;
}

MeasurementAccuracyAcm::MeasurementAccuracyAcm(QObject* parent)
    : TemplateAccTest(parent)
{
}

MeasurementAccuracyAcm::~MeasurementAccuracyAcm()
{
    // A live model is deleted on its worker thread after the page let it go (see
    // VNAThreadMeasurementAccuracyAcm::Remove).
    handOverAcquire(this);
    gradeTable.reset();
    // Drops only this object's reference: plots hold the data through shared pointers too, so it
    // lives until its last holder is gone.
    acmData.reset();
    infoModule.reset();
    uncertaintyModule.reset();
    stabilityModule.reset();
    dutModule.reset();
}

// Callers must return when this is false, because the module pointers they would use next are
// still null.
bool MeasurementAccuracyAcm::ready(const char* slot) const
{
    if (!initialized)
        qWarning().noquote() << QStringLiteral("MeasurementAccuracyAcm::%1(): called before init, ignored")
                                    .arg(QLatin1String(slot));
    return initialized;
}

void MeasurementAccuracyAcm::init(const QVariant& count_ports, const QVariant& count_meas,
                                  const QVariantList& new_vector_frequency, bool flag)
{
    // Later calls are ignored even with other counts or another grid; only the frequency grid can
    // still be replaced, through setFrequency.
    if (initialized)
        return;
    guarded("init", [&] {
        // A data object or stability module that already exists is kept, while the other modules,
        // the grade table and the result table are created anew.
        if (!acmData)
            acmData = QSharedPointer<BaseAcmData>::create();
        flagDutMeas = flag;
        acmData->frequency = VNAMath::VariantListToVector(new_vector_frequency);
        acmData->count_ports = count_ports.toInt();
        acmData->count_meas = count_meas.toInt();

        if (!stabilityModule)
            stabilityModule = QSharedPointer<StabilityAcm>::create(acmData);
        uncertaintyModule = QSharedPointer<UncertaintyAcm>::create(acmData);
        infoModule = QSharedPointer<InfoAcm>::create(acmData);
        gradeTable = QSharedPointer<GradeTable>::create();
        // May follow the creation of modules, because the plots fetch the table from the shared
        // data each time they write a row.
        acmData->resultTable = QSharedPointer<VNATableResultV2>::create();
        dutModule = QSharedPointer<DutAcm>::create(acmData);

        QMap<QString, QSharedPointer<VNAPlot>> viewers;
        for (const PlotEntry& entry : kPlots) {
            const QString name = QLatin1String(entry.name);
            viewers.insert(name, QSharedPointer<VNAPlot>::create());
            // Observer map and module share the same viewer, so newData reads exactly what the
            // module has drawn.
            observers.insert(name, viewers.value(name));
        }
        // Bound in table order, the device plots after the information plots' first three.
        auto bind = [&](const PlotEntry& entry) {
            const QString name = QLatin1String(entry.name);
            AcmModuleTemplate* module = nullptr;
            switch (entry.module) {
            case Module::Stability:
                module = stabilityModule.data();
                break;
            case Module::Uncertainty:
                module = uncertaintyModule.data();
                break;
            case Module::Dut:
                module = dutModule.data();
                break;
            case Module::Info:
                module = infoModule.data();
                break;
            }
            // The kind given here comes from the same function as the type of the limits built in
            // setLimit, so rows and limits agree on whether there is a lower side.
            module->setPlot(name, viewers.value(name), plotKind(name));
        };
        for (const PlotEntry& entry : kPlots) {
            if (entry.module != Module::Dut)
                bind(entry);
            if (qstrcmp(entry.name, "info_transmission") == 0) {
                for (const PlotEntry& dut : kPlots) {
                    if (dut.module == Module::Dut)
                        bind(dut);
                }
            }
        }
        // Set last, so that an exception on the way leaves the model uninitialized and the other
        // slots closed.
        initialized = true;
    });
}

void MeasurementAccuracyAcm::init(const QVariant& count_ports, const QVariant& count_meas,
                                  const QVariantList& new_vector_frequency)
{
    init(count_ports, count_meas, new_vector_frequency, false);
}

void MeasurementAccuracyAcm::clear()
{
    if (!ready("clear"))
        return;
    guarded("clear", [&] {
        // These modules come before the shared data because clearing a plot writes blank rows,
        // which would otherwise land in the result table just after it was cleared. The device
        // plots write no rows and can follow.
        stabilityModule->clear();
        uncertaintyModule->clear();
        infoModule->clear();
        acmData->clear();
        dutModule->clear();
        // Without the reset, the next module calibration would be compared with a reference that
        // has just been deleted, and grades would be judged on it.
        referencePresent = false;
    });
}

void MeasurementAccuracyAcm::update()
{
    if (!ready("update"))
        return;
    // The grade table is announced before the base class does its own update.
    guarded("update", [&] { updateGradeTable(); });
    TemplateAccTest::update();
}

void MeasurementAccuracyAcm::updateGradeTable()
{
    // The mark is not reset here but by a successful GradeTable::Get, so the table is announced
    // again on each update until the page has fetched it.
    if (!gradeTable || !gradeTable->updated)
        return;
    // A handler reached directly may register further names: announce from a copy.
    const QStringList names = gradeTable->descriptions.toStringList();
    for (const QString& name : names)
        emit signalUpdateModel(kGradeTable, name);
}

void MeasurementAccuracyAcm::regObserverGradeTable(const QString& name_object_js)
{
    // Tests the pointer instead of calling ready, so a registration before init is dropped without
    // a warning.
    if (!gradeTable)
        return;
    guarded("regObserverGradeTable", [&] { gradeTable->addDescription(name_object_js); });
}

void MeasurementAccuracyAcm::setFrequency(const QVariantList& new_vector_frequency)
{
    if (!ready("setFrequency"))
        return;
    // setLimit and calcGrades build their limits on the grid held at that moment, so a new grid
    // should arrive before the limits that belong to it.
    guarded("setFrequency", [&] { acmData->frequency = VNAMath::VariantListToVector(new_vector_frequency); });
}

void MeasurementAccuracyAcm::setReferenceDutLinParameters(int sourcePort, int receiverPort,
                                                          const QVariantMap& linDutParameters)
{
    if (!ready("setReferenceDutLinParameters"))
        return;
    guarded("setReferenceDutLinParameters",
            [&] { dutModule->setReferenceDutLinParameters(sourcePort, receiverPort, linDutParameters); });
}

void MeasurementAccuracyAcm::setMeasurementedDutLinParameters(int sourcePort, int receiverPort,
                                                              const QVariantMap& linDutParameters)
{
    if (!ready("setMeasurementedDutLinParameters"))
        return;
    guarded("setMeasurementedDutLinParameters",
            [&] { dutModule->setMeasurementedDutLinParameters(sourcePort, receiverPort, linDutParameters); });
}

bool MeasurementAccuracyAcm::calculateDutAcmParameters()
{
    if (!ready("calculateDutAcmParameters"))
        return false;
    // The result is also false when the records are inconsistent; the module has then dropped
    // them.
    return guarded("calculateDutAcmParameters", false, [&] { return dutModule->calculateDutAcmParameters(); });
}

int MeasurementAccuracyAcm::getFrequencyCount()
{
    if (!ready("getFrequencyCount"))
        return 0;
    return acmData->frequency.size();
}

void MeasurementAccuracyAcm::setGrades(const QVariant& grades)
{
    if (!ready("setGrades"))
        return;
    // Only stored: the grades are judged by the next setCalibration that finds a reference
    // present.
    acmData->grades = grades;
}

void MeasurementAccuracyAcm::setMainGradeIndexFromLimits(const QVariant& index)
{
    if (!ready("setMainGradeIndexFromLimits"))
        return;
    // Takes effect when calcGrades next hands limits to the table. A value that is no number
    // converts to 0 and so selects the first band.
    gradeTable->setMainGradeIndex(index.toInt());
}

void MeasurementAccuracyAcm::setUncertaintiesData(const QString& key, const QVariantList& data)
{
    if (!ready("setUncertaintiesData"))
        return;
    // A table under the same key is replaced. Plots look it up when they write rows, so rows
    // already written keep their uncertainty until the next update.
    guarded("setUncertaintiesData", [&] { acmData->uncertainties.insert(key, BandTable::fromList(data)); });
}

void MeasurementAccuracyAcm::setCalibration(const QVariant& port1, const QVariant& port2, const QVariant& num_meas,
                                            const QVariantMap& data)
{
    if (!ready("setCalibration"))
        return;
    // The number is passed on as a QVariant because storeCalibration compares it in that form to
    // recognise the reference.
    guarded("setCalibration", [&] { storeCalibration(port1.toInt(), port2.toInt(), num_meas, data); });
}

void MeasurementAccuracyAcm::storeCalibration(int port1, int port2, const QVariant& num_meas, const QVariantMap& data)
{
    // A negative first port would put the pair's curves on series -1 of the viewers.
    if (port1 < 0) {
        qWarning().noquote() << QStringLiteral("MeasurementAccuracyAcm::setCalibration(): port1 %1 refused").arg(port1);
        return;
    }
    const int key = port1 + port2;
    const int n = num_meas.toInt();

    // Every list is converted before anything is stored: an odd length leaves the model as
    // it was.
    auto record = std::make_unique<SOLT2ErrorTerms>();
    // A key the page left out converts to an empty vector; comparisons then give NaN, since a
    // point missing from any vector is NaN in every term.
    for (const TermEntry& term : kTerms)
        (*record).*term.member = VNAMath::VariantListToComplexVector(data.value(QLatin1String(term.key)).toList());
    // Until here the unique_ptr frees the record if a conversion throws; release hands the raw
    // pointer to the map, which owns it from now on.
    acmData->calibrations.replace(key, n, record.release());

    const int countMeas = acmData->count_meas;
    if (n >= 1) {
        // The pairs are compared once: the stability curves are their worst per point.
        const QVector<AcmTermMap> comparisons = acmData->infoCompData(key);
        // A first module calibration has no partner yet, so there are no pairs and the worst map
        // is empty. The second gives one pair, the third three.
        stabilityModule->calculate(port1, BaseAcmData::worstOfPairs(comparisons));
        stabilityModule->update();
        if (referencePresent) {
            // The reference is compared with calibration count_meas, not with the one just
            // received. With count_meas 3, calibrations 1 and 2 find no number 3 on a first run,
            // both maps are empty and the information curves stay as they were.
            const AcmUncertaintyData u = acmData->uncertaintyData(key, countMeas);
            uncertaintyModule->calculate(port1, u.magnitudes);
            uncertaintyModule->update();
            infoModule->calculate(port1, u);
        }
        infoModule->calculateComp(comparisons);
    } else if (num_meas == QVariant(0)) {
        // Stability is left alone in this branch, because it compares module calibrations with one
        // another and does not read the reference.
        const AcmUncertaintyData u = acmData->uncertaintyData(key, countMeas);
        uncertaintyModule->calculate(port1, u.magnitudes);
        uncertaintyModule->update();
        infoModule->calculate(port1, u);
        QVector<AcmTermMap> comparisons = acmData->infoCompData(key);
        // The worst values are added as one more trace behind the pairs: with three pairs on
        // traces 0 to 2 they appear on trace 3. The right side is evaluated before the append, so
        // they cover the pairs only.
        comparisons.append(BaseAcmData::worstOfPairs(comparisons));
        infoModule->calculateComp(comparisons);
        // Set before the test below, so the reference's own arrival already triggers the first
        // grading.
        referencePresent = true;
    } else {
        qWarning() << "MeasurementAccuracyAcm::setCalibration()::Negative num_meas";
    }

    // Every later calibration grades again, because new curves can change any verdict.
    if (referencePresent)
        calcGrades(acmData->grades);
}

// Builds the limits as [quantity][grade], four rows with one entry per grade, and uses the same
// array for the table's cells and for the check, so the figures shown are those the verdicts rest
// on.
void MeasurementAccuracyAcm::calcGrades(const QVariant& grades)
{
    const QVariantList gradeList = grades.toList();
    UncertaintyAcm::GradeLimits limits;
    for (const char* quantity : kGradedQuantities) {
        const QString name = QLatin1String(quantity);
        const int kind = plotKind(name);
        // A grade that lacks the quantity still gets a limit, made from an empty list. All four
        // rows thus keep the same length, which GradeTable::Get requires.
        QVector<QSharedPointer<AcmLimit>> byGrade;
        for (const QVariant& grade : gradeList)
            byGrade.append(
                QSharedPointer<AcmLimit>::create(flattenRows(grade.toMap().value(name)), acmData->frequency, kind));
        limits.append(byGrade);
    }
    gradeTable->setLimits(limits);

    // The check works on the curves the uncertainty module holds, so calculate must have run
    // before. A missing entry in a grade's map reads as false for both flags.
    const QVariantList checked = uncertaintyModule->checkGrades(limits);
    QVector<bool> verdicts;
    QVector<bool> judged;
    for (const QVariant& grade : checked) {
        const QVariantMap map = grade.toMap();
        verdicts.append(map.value(QStringLiteral("result")).toBool());
        judged.append(map.value(QStringLiteral("judged")).toBool());
    }
    gradeTable->setResults(verdicts);
    // A grade some of whose curves were not judged shows as not judged, never as passed.
    gradeTable->setJudged(judged);
}

void MeasurementAccuracyAcm::setLimit(const QVariant& plot_name, const QVariantList& limit)
{
    if (!ready("setLimit"))
        return;
    guarded("setLimit", [&] {
        const QString name = plot_name.toString();
        // One limit object is built, typed by the plot's name, and shared with the module that
        // takes it.
        const auto acmLimit = QSharedPointer<AcmLimit>::create(limit, acmData->frequency, plotKind(name));
        if (name.contains(QLatin1String("stability"), Qt::CaseInsensitive)) {
            // Updated at once, so that curves already present are judged against the new limit and
            // their rows rewritten; the uncertainty plots are treated alike. Information plots are
            // not graded and device plots write no rows, so for those two setting the limit is
            // enough.
            stabilityModule->setLimit(name, acmLimit);
            stabilityModule->update();
        }
        if (name.contains(QLatin1String("uncertainty"), Qt::CaseInsensitive)) {
            uncertaintyModule->setLimit(name, acmLimit);
            uncertaintyModule->update();
        }
        if (name.contains(QLatin1String("info"), Qt::CaseInsensitive))
            infoModule->setLimit(name, acmLimit);
        if (name.contains(QLatin1String("dut"), Qt::CaseInsensitive))
            dutModule->setLimit(name, acmLimit);
    });
}

void MeasurementAccuracyAcm::regObserverTableResult(const QString& js_name, const QVariantMap& arg)
{
    if (!ready("regObserver") || !acmData->resultTable)
        return;
    acmData->resultTable->addDescription(js_name);
    // The observer is registered in any case; result rows are registered only if the page lists
    // their names under "string_res".
    if (!arg.isEmpty() && arg.contains(kStringRes))
        acmData->resultTable->registerRows(arg.value(kStringRes).toStringList());
}

void MeasurementAccuracyAcm::updateTableResult()
{
    // Also reached before init, when there is no data object yet; it then simply does nothing.
    if (!acmData || !acmData->resultTable || !acmData->resultTable->updated)
        return;
    // Iterates over a copy, as for the grade table, because a directly connected handler may
    // register further names while the signals go out.
    const QStringList names = acmData->resultTable->descriptions.toStringList();
    for (const QString& name : names)
        emit signalUpdateModel(kTableResult, name);
}

QVariantMap MeasurementAccuracyAcm::getTableResult()
{
    if (!acmData || !acmData->resultTable)
        return QVariantMap();
    return acmData->resultTable->Get();
}

QVariantMap MeasurementAccuracyAcm::newData(const QString& name)
{
    if (!ready("GetNewData"))
        return QVariantMap();
    // Plot names must match exactly and are tried first. The two tables are found by substring, so
    // a longer name containing "grade_table" or "table_result" works too. Any other name gives an
    // empty map.
    const auto it = observers.constFind(name);
    if (it != observers.constEnd())
        return it.value() ? it.value()->Get() : QVariantMap();
    if (name.contains(kGradeTable) && gradeTable)
        return gradeTable->Get();
    if (name.contains(kTableResult))
        return getTableResult();
    return QVariantMap();
}
