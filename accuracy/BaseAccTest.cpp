/*
 * Fills the record that describes a test and publishes its result table. The setters each replace
 * one part of that record inside guarded(). Script objects are first registered on the table, and
 * updateTableResult() then signals each of them once the table is marked as updated. The two
 * helpers for shorts turn the page's lists into a reference on the test's grid and into a
 * measurement, so setFrequency() has to come before a reference is loaded.
 */
#include "BaseAccTest.h"

#include "CalKitBands.h"
#include "ReferenceBuilder.h"
#include "ShortMeasurement.h"
#include "VNAMath.h"

#include <QDebug>

namespace {

const QString kTableResult = QStringLiteral("table_result");
const QString kStringRes = QStringLiteral("string_res");

} // namespace

BaseAccTest::BaseAccTest(QObject* parent)
    : TemplateAccTest(parent)
{
    info.table_result = QSharedPointer<VNATableResultV2>::create();
}

BaseAccTest::~BaseAccTest() = default;

void BaseAccTest::setCountPorts(int count_ports)
{
    guarded("setCountPorts", [&] { info.count_ports = count_ports; });
}

void BaseAccTest::setDeviceType(int device_type)
{
    guarded("setDeviceType", [&] { info.device_type = device_type; });
}

void BaseAccTest::setDevice(int device)
{
    guarded("setDevice", [&] { info.device = device; });
}

void BaseAccTest::setFrequency(const QVariantList& new_vector_frequency)
{
    guarded("setFrequency", [&] {
        info.vector_frequency = VNAMath::VariantListToVector(new_vector_frequency);
        // Taken from the converted grid, so the point count and the grid change together.
        info.count_points = info.vector_frequency.size();
    });
}

void BaseAccTest::setResidualParameters(const QVariantList& all_parameters)
{
    guarded("setResidualParameters", [&] { info.residual_parameters = BandColumns::fromList(all_parameters); });
}

void BaseAccTest::setBaseCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                        const QVariantList& er, const QVariantList& et)
{
    guarded("setBaseCalibrationKit", [&] { info.user_calibration_kit = CalKitBands(ed, es, el, er, et); });
}

void BaseAccTest::setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                    const QVariantList& er, const QVariantList& et)
{
    guarded("setCalibrationKit", [&] { info.user_calibration_kit = CalKitBands(ed, es, el, er, et); });
}

void BaseAccTest::regObserverTableResult(const QString& js_name, const QVariantMap& arg)
{
    if (!info.table_result)
        return;
    // The script object is registered even when arg brings no rows.
    info.table_result->addDescription(js_name);
    if (arg.contains(kStringRes))
        info.table_result->registerRows(arg.value(kStringRes).toStringList());
}

void BaseAccTest::updateTableResult()
{
    const QSharedPointer<VNATableResultV2> table = info.table_result;
    if (!table || !table->updated)
        return;
    // One signal per registered script object, all for the same table.
    for (int i = 0; i < table->descriptionCount(); ++i)
        emit signalUpdateModel(kTableResult, table->getDescription(i));
}

QVariantMap BaseAccTest::getTableResult()
{
    return info.table_result ? info.table_result->Get() : QVariantMap();
}

// Copies the record now, by value, so the returned function brings back the state of this call
// whatever the setters change in between. It holds a bare pointer to this test and must not be run
// after the test is gone.
std::function<void()> BaseAccTest::restorePoint()
{
    const std::function<void()> restoreBase = TemplateAccTest::restorePoint();
    const BaseInfo saved = info;
    return [this, restoreBase, saved] {
        restoreBase();
        info = saved;
    };
}

bool BaseAccTest::shortReferenceOnGrid(const char* owner, const QVariantList& freq_list, const QVariantList& s11mg,
                                       const QVariantList& s11ph, ShortReference& reference) const
{
    const ReferenceBuilder builder(VNAMath::VariantListToVector(freq_list), info.vector_frequency);
    // Built in a local first, so the caller's reference stays untouched when the function returns
    // false.
    ShortReference r = builder.shortReference(VNAMath::VariantListToVector(s11mg), VNAMath::VariantListToVector(s11ph));
    // The builder has said why a file without frequencies or S11 data stays unloaded.
    if (r.mg.isEmpty()) {
        if (info.vector_frequency.isEmpty())
            qWarning().noquote() << QStringLiteral("%1: no frequency grid; the short's reference is not loaded.")
                                        .arg(QLatin1String(owner));
        return false;
    }
    reference = r;
    return true;
}

void BaseAccTest::readShortMeasurement(const QVariantList& S11_smith, const QVariantList& S11_max_smith,
                                       const QVariantList& S11mg, const QVariantList& S11ph,
                                       ShortMeasurement& measurement)
{
    // The complex lists hold two cells per point, so 6 cells make 3 values.
    measurement.S11_smith = VNAMath::VariantListToComplexVector(S11_smith);
    measurement.S11_max_smith = VNAMath::VariantListToComplexVector(S11_max_smith);
    measurement.S11mg = VNAMath::VariantListToVector(S11mg);
    measurement.S11ph = VNAMath::VariantListToVector(S11ph);
}
