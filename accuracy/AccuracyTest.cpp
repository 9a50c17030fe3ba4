/*
 * Builds the test blocks of an analyzer (raw terms, stabilities, compression, transmission per
 * attenuator, low reflection, and high reflection per short) and routes settings to them. init()
 * stores the configuration, creates the blocks, then their viewers, and finally gives the viewers
 * the frequency grid. The switches for viewers and the high-reflection format are read during that
 * build, so they have to be set before it. Limits are sent to a block by the text of the test
 * name, and changes in info travel to the blocks through pushBaseInfo(). clear() empties results
 * and stored records but keeps the blocks.
 */
#include "AccuracyTest.h"

#include "Compression.h"
#include "DeviceLimit.h"
#include "HighReflection.h"
#include "LowReflection.h"
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "ReceiverMatrices.h"
#include "Stabilities.h"
#include "Transmission.h"
#include "TwoLimitTable.h"
#include "Uncorrected.h"
#include "VNAMath.h"
#include "VNAPlot.h"

#include <QDebug>

namespace {

// Ports of the largest analyzer.
const int kPortCount = 4;

} // namespace

AccuracyTest::AccuracyTest(QObject* parent)
    : BaseAccTest(parent)
{
}

AccuracyTest::~AccuracyTest()
{
    // The blocks are released by hand while info and the record tables still exist, whatever the
    // order in which the members are declared.
    high_reflections.clear();
    low_reflection.reset();
    transmissions.clear();
    compression.reset();
    stabilities.reset();
    uncorrected.reset();
    // The tables delete their records with the members.
}

void AccuracyTest::setReflectionLowLimit(double reflection_low_limit)
{
    // Only info changes here. Passing it to the blocks takes a following updateBaseInfo() or
    // init().
    guarded("setReflectionLowLimit", [&] { info.reflection_low_limit = reflection_low_limit; });
}

void AccuracyTest::setHighReflectionFormatLinear()
{
    // build() hands the format to each short's block as it creates it, so this has to be called
    // before init(); blocks that exist already are not told.
    guarded("setHighReflectionFormatLinear", [&] { high_reflection_format = 0; });
}

void AccuracyTest::disableUncorrected()
{
    guarded("disableUncorrected", [&] { enabled_uncorrected = false; });
}

void AccuracyTest::disableTransmission()
{
    guarded("disableTransmission", [&] { enabled_transmission = false; });
}

void AccuracyTest::disableWizard()
{
    guarded("disableWizard", [&] { f_wizard = false; });
}

void AccuracyTest::setUncertaintiesData(const QString& key, const QVariantList& data, uint index)
{
    guarded("setUncertaintiesData", [&] { info.setUncertaintiesData(key, data, index); });
}

void AccuracyTest::setUncertaintiesData(const QString& key, const QVariantList& data)
{
    // The form without an index writes to index 0.
    guarded("setUncertaintiesData", [&] { info.setUncertaintiesData(key, data, 0); });
}

void AccuracyTest::init(int set_device, int set_device_type, bool set_f_adapter, int set_count_attenuators,
                        int set_num_atten_for_reflection, bool set_enabled_stabilities, bool set_enabled_compression,
                        int set_count_short, int set_num_short_for_compression)
{
    guarded("init", [&] {
        build(set_device, set_device_type, set_f_adapter, set_count_attenuators, set_num_atten_for_reflection,
              set_enabled_stabilities, set_enabled_compression, set_count_short, set_num_short_for_compression);
    });
}

void AccuracyTest::build(int set_device, int set_device_type, bool set_f_adapter, int set_count_attenuators,
                         int set_num_atten_for_reflection, bool set_enabled_stabilities, bool set_enabled_compression,
                         int set_count_short, int set_num_short_for_compression)
{
    // info is filled before any block is made, because the constructors and updateBaseInfo() calls
    // below receive it.
    info.device = set_device;
    info.device_type = set_device_type;
    // The device type doubles as the number of ports: type 4 gives count_ports 4 and makes
    // morePairs true below, type 2 leaves it false.
    info.count_ports = set_device_type;
    f_adapter = set_f_adapter;
    // A negative count from the page builds no block of that kind.
    count_attenuators = qMax(set_count_attenuators, 0);
    num_atten_for_reflection = set_num_atten_for_reflection;
    enabled_stabilities = set_enabled_stabilities;
    enabled_compression = set_enabled_compression;
    count_short = qMax(set_count_short, 0);
    num_short_for_compression = set_num_short_for_compression;

    // These three are created whatever their enable flags say. The flags are tested later, when
    // viewers are made and when the blocks are cleared.
    uncorrected = std::make_unique<Uncorrected>(info, f_adapter);
    stabilities = std::make_unique<Stabilities>(info);
    compression = std::make_unique<Compression>(info);

    // The position in the vector is the attenuator index, which setLimit() and buildViewers() rely
    // on. Clearing first keeps a repeated init() from appending to the old blocks.
    transmissions.clear();
    for (int i = 0; i < count_attenuators; ++i) {
        transmissions.push_back(std::make_unique<Transmission>());
        transmissions.back()->setAttenuatorIndex(i);
        transmissions.back()->updateBaseInfo(info);
    }

    low_reflection = std::make_unique<LowReflection>(info);

    // On a four-port analyzer the shorts may be measured on either port pair or on both, and
    // every measured pair is judged. One- and two-port analyzers keep the blocks on traces 0
    // and 1, as their reports always had.
    const bool morePairs = info.count_ports > 2;
    // Element k belongs to short k; limits and viewers are assigned by that index.
    high_reflections.clear();
    for (int k = 0; k < count_short; ++k) {
        if (morePairs) {
            high_reflections.push_back(std::make_unique<HighReflection>(info, QVector<int>{0, 1, 2, 3}));
            high_reflections.back()->setJudgedPairsFollowMeasurements(true);
        } else {
            high_reflections.push_back(std::make_unique<HighReflection>());
        }
        high_reflections.back()->setFormat(high_reflection_format);
        high_reflections.back()->setShortIndex(k);
        high_reflections.back()->updateBaseInfo(info);
    }

    // buildViewers() uses the blocks without testing for null, so it has to come after they are
    // all created. The grid loop has to come after it in turn, or the new viewers would have no
    // frequency axis from here.
    buildViewers();

    const QVariantList grid = VNAMath::VectorToVariantList(info.vector_frequency);
    for (const QSharedPointer<VNAViewer>& viewer : qAsConst(observers)) {
        if (viewer)
            viewer->setFrequency(grid);
    }
}

// Registers the plot in observers and also returns it, so the caller can give a block the very
// object that is found under the name.
QSharedPointer<VNAViewer> AccuracyTest::newPlot(const QString& name)
{
    const QSharedPointer<VNAViewer> plot(new VNAPlot);
    observers.insert(name, plot);
    return plot;
}

void AccuracyTest::buildViewers()
{
    if (enabled_uncorrected) {
        const auto ed = newPlot(QStringLiteral("uncorrected_directivity"));
        const auto es = newPlot(QStringLiteral("uncorrected_source_match"));
        const auto el = newPlot(QStringLiteral("uncorrected_load_match"));
        uncorrected->setPlots(ed, es, el);
    }
    if (enabled_stabilities) {
        const auto ed = newPlot(QStringLiteral("stabilities_directivity"));
        const auto es = newPlot(QStringLiteral("stabilities_source_match"));
        // With device type 1 there is no load match viewer; the other four are made for each type.
        if (info.device_type != 1)
            stabilities->setLoadMatchPlot(newPlot(QStringLiteral("stabilities_load_match")));
        const auto er = newPlot(QStringLiteral("stabilities_reflection_tracking"));
        const auto et = newPlot(QStringLiteral("stabilities_transmission_tracking"));
        stabilities->setPlots(ed, es, er, et);
    }
    if (enabled_compression) {
        const auto transmission = newPlot(QStringLiteral("compression_transmission"));
        const auto reflection = newPlot(QStringLiteral("compression_reflection"));
        compression->setPlots(transmission, reflection);
    }
    if (enabled_transmission) {
        // A one-path analyzer measures the forward direction only.
        const QStringList directions = info.device < 2 ? QStringList{QStringLiteral("21")}
                                                       : QStringList{QStringLiteral("21"), QStringLiteral("12")};
        // Each attenuator gets a magnitude and a phase viewer per direction. Three attenuators
        // with two directions make 3 x 2 x 2 = 12 viewers, with one direction 6.
        for (int a = 0; a < count_attenuators; ++a) {
            for (const QString& direction : directions) {
                // The block tells its directions apart by number: "21" uses key 2 and "12" uses
                // key 4, for magnitude and phase alike.
                const int key = direction == QLatin1String("21") ? 2 : 4;
                transmissions[size_t(a)]->setMgPlot(key, newPlot(attenuationTransmissionName(a, direction, true)));
                transmissions[size_t(a)]->setPhPlot(key, newPlot(attenuationTransmissionName(a, direction, false)));
            }
        }
    }
    // The reflection viewers depend on no enable flag. The low-reflection block is always there at
    // this point, and with no shorts the loop below adds nothing.
    low_reflection->mgData->setPlot(newPlot(QStringLiteral("attenuation_reflection_mg")));
    low_reflection->phData->setPlot(newPlot(QStringLiteral("attenuation_reflection_ph")));
    for (int k = 0; k < count_short; ++k) {
        // The text is the key in observers, so a lookup has to use this exact spelling. Short 0
        // gives "high_reflection_shotr_0_mg".
        high_reflections[size_t(k)]->mgData->setPlot(newPlot(QStringLiteral("high_reflection_shotr_%1_mg").arg(k)));
        high_reflections[size_t(k)]->phData->setPlot(newPlot(QStringLiteral("high_reflection_shotr_%1_ph").arg(k)));
    }
}

void AccuracyTest::setLimit(const QString& test, const QString& name_meas_value, const QVariantList& limit)
{
    guarded("setLimit", [&] {
        // The test name only has to contain the keyword, in any case, and the first match wins. A
        // name that matches no branch is ignored without a message.
        if (test.contains(QLatin1String("uncorrected"), Qt::CaseInsensitive)) {
            if (!uncorrected) {
                qDebug() << "uncorrected IS_NULL!";
                return;
            }
            uncorrected->setLimit(name_meas_value, LimitTable::fromList(limit));
        } else if (test.contains(QLatin1String("stabilities"), Qt::CaseInsensitive)) {
            if (!enabled_stabilities || !stabilities)
                return;
            // These three terms take a single limit, the rest a table of two. "eED" thus goes to
            // setLimit(), while "eER" goes to setTwoLimit().
            const bool oneLimit = name_meas_value.contains(QLatin1String("eED"), Qt::CaseInsensitive)
                || name_meas_value.contains(QLatin1String("eES"), Qt::CaseInsensitive)
                || name_meas_value.contains(QLatin1String("eEL"), Qt::CaseInsensitive);
            if (oneLimit)
                stabilities->setLimit(name_meas_value, LimitTable::fromList(limit));
            else
                stabilities->setTwoLimit(name_meas_value, TwoLimitTable(limit, info.vector_frequency));
        } else if (test.contains(QLatin1String("compression"), Qt::CaseInsensitive)) {
            // A two-limit table is built with the frequency grid, so info.vector_frequency has to
            // be set before the limits are sent.
            if (enabled_compression && compression)
                compression->setLimit(name_meas_value, TwoLimitTable(limit, info.vector_frequency));
        }
    });
}

void AccuracyTest::setLimit(const QString& test, int num_device, const QVariantList& limit_calc,
                            const QVariantList& limit_meas)
{
    guarded("setLimit", [&] {
        if (test.contains(QLatin1String("transmission"), Qt::CaseInsensitive)) {
            // num_device is the attenuator index here and the short index for high reflection. The
            // check for negative values has to precede the cast to size_t, which would turn -1
            // into a huge index.
            if (num_device < 0 || num_device >= int(transmissions.size()))
                return;
            DeviceLimit device(limit_meas);
            transmissions[size_t(num_device)]->setLimit(Bands::fromList(limit_calc), device);
        } else if (test.contains(QLatin1String("low_reflection"), Qt::CaseInsensitive)) {
            // There is one low-reflection block, for one attenuator. If num_atten_for_reflection
            // is 2, calls for devices 0 and 1 are ignored and only the one for 2 is used.
            if (num_device != num_atten_for_reflection || !low_reflection)
                return;
            low_reflection->setLimit(Bands::fromList(limit_calc), DeviceLimit(limit_meas));
        } else if (test.contains(QLatin1String("high_reflection"), Qt::CaseInsensitive)) {
            if (num_device < 0 || num_device >= int(high_reflections.size()))
                return;
            // High reflection takes just the calculation bands; limit_meas plays no part in this
            // branch.
            high_reflections[size_t(num_device)]->bands = Bands::fromList(limit_calc);
        }
    });
}

void AccuracyTest::setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                     const QVariantList& er, const QVariantList& et)
{
    guarded("setCalibrationKit", [&] {
        info.user_calibration_kit = CalKitBands(ed, es, el, er, et);
        pushBaseInfo();
    });
}

void AccuracyTest::updateBaseInfo()
{
    guarded("updateBaseInfo", [&] { pushBaseInfo(); });
}

// Has no guarded() of its own, since both callers already run it inside theirs. Before init() the
// pointers are null and the vectors empty, so it does nothing. Stabilities and compression are not
// refreshed here; they are given info when build() creates them.
void AccuracyTest::pushBaseInfo()
{
    if (enabled_uncorrected && uncorrected)
        uncorrected->updateBaseInfo(info);
    if (enabled_transmission) {
        for (const auto& transmission : transmissions)
            transmission->updateBaseInfo(info);
    }
    if (low_reflection)
        low_reflection->updateBaseInfo(info);
    for (const auto& shortBlock : high_reflections)
        shortBlock->updateBaseInfo(info);
}

void AccuracyTest::clear()
{
    guarded("clear", [&] {
        // The results in the blocks and the records they came from are dropped together. Blocks,
        // viewers and the configuration from init() remain.
        clearBlocks();
        calibrations.clear();
        thru.clear();
        receivers.clear();
        receiver_matrices.clear();
        terms.clear();
        terms_analyzer.clear();
        terms_path.clear();
        // A cable stays until a new cable calibration replaces it or the wizard removes it.
    });
}

// Touches the blocks only and leaves the record tables alone. Blocks whose test is disabled are
// skipped, and before init() there is nothing to clear.
void AccuracyTest::clearBlocks()
{
    if (enabled_uncorrected && uncorrected)
        uncorrected->clear();
    if (enabled_stabilities && stabilities)
        stabilities->clear();
    if (enabled_compression && compression)
        compression->clear();
    if (enabled_transmission) {
        for (const auto& transmission : transmissions)
            transmission->clearAll();
    }
    if (low_reflection)
        low_reflection->clearAll();
    for (const auto& shortBlock : high_reflections)
        shortBlock->clearAll();
}

bool AccuracyTest::isValidPort(const char* slot, int port) const
{
    // The bound is the largest analyzer's port count, not info.count_ports, so port 3 passes on a
    // two-port analyzer too.
    return isInRange(slot, "port", port, kPortCount);
}

bool AccuracyTest::isValidCalibrationNumber(const char* slot, int number) const
{
    return isInRange(slot, "calibration number", number, count_calibrations);
}

// count is exclusive: with 4, values 0 to 3 pass, and the warning prints count - 1 as the highest
// one allowed.
bool AccuracyTest::isInRange(const char* slot, const char* what, int value, int count)
{
    if (value >= 0 && value < count)
        return true;
    // The two texts go in through a single arg() call, which fills %1 and %2 in one pass, so a
    // percent sign inside either is not taken for a place marker.
    qWarning().noquote() << QStringLiteral("AccuracyTest: %1(): %2 %3 refused (0 to %4).")
                                .arg(QLatin1String(slot), QLatin1String(what))
                                .arg(value)
                                .arg(count - 1);
    return false;
}
