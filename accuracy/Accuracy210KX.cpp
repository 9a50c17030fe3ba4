/*
 * Turns calibrations and thru measurements into error terms and passes them to blocks for raw
 * terms, residual terms and accuracy per band. init() builds the blocks and connects the residual
 * block's maxima to the reflection and transmission blocks, so data runs one way: slot, stored
 * record, derived terms, residual block, accuracy blocks. Terms that need a thru are calculated
 * only inside setThru(), so calibrations and cable have to be stored before it. Limits, bands,
 * scales, powers and noise levels go straight to existing blocks and are not kept here, so they
 * have to be sent after init().
 */
#include "Accuracy210KX.h"

#include "AxisScale.h"
#include "BandTable.h"
#include "Bands.h"
#include "CalKitBands.h"
#include "ReflectionAccuracy.h"
#include "Residual.h"
#include "TransmissionAccuracy2.h"
#include "TwoPortErrorTermKernels.h"
#include "Uncorrected.h"
#include "VNAMath.h"
#include "VNAPlot.h"

#include <QDebug>

#include <limits>

namespace {

constexpr int kMarlow210 = 5;
constexpr int kOnePath = 1;
constexpr int kMaxPort = 3;
constexpr int kUserKit = 0;
constexpr int kReferenceKit = 1;
constexpr int kCableEnd = 2;

const QString kNoiseFloorRow = QStringLiteral("id_noise_flor_band_");

QSharedPointer<VNAPlot> newPlot()
{
    return QSharedPointer<VNAPlot>::create();
}

// The default is a QString, so a cell built from a state alone carries an empty string, not an
// invalid QVariant.
TableResultV2Cell cell(TableResultV2CellState state, const QVariant& value = QString())
{
    TableResultV2Cell c;
    c.state = state;
    c.value = value;
    return c;
}

// A noise-floor row: the page keeps its own upper limit (the band's specification).
TableResultV2Row noiseFloorRow(TableResultV2Cell res, TableResultV2Cell ver)
{
    // Only result and verdict differ between callers: setNoiseFloor() passes VALUE cells and
    // clear() passes EMPTY ones. The upper limit is NO_UPDATE in both cases, so clearing a row
    // does not disturb it.
    TableResultV2Row row;
    row.loLim = cell(TableResultV2CellState::NOTHING);
    row.res = res;
    row.hiLim = cell(TableResultV2CellState::NO_UPDATE);
    row.mu = cell(TableResultV2CellState::NOTHING);
    row.ver = ver;
    return row;
}

// Both ends are inclusive: 0 and 3 pass, -1 and 4 are refused with a warning naming the slot.
// Callers return before storing anything, so a refused port leaves earlier data in place.
bool validPort(const char* slot, int PORT)
{
    if (PORT >= 0 && PORT <= kMaxPort)
        return true;
    qWarning().noquote() << QStringLiteral("Accuracy210KX::%1(): port %2 refused: ports are 0 to 3.")
                                .arg(QLatin1String(slot))
                                .arg(PORT);
    return false;
}

} // namespace

Accuracy210KX::Accuracy210KX(QObject* parent)
    : BaseAccTest(parent)
{
}

// Defined here because the header only forward-declares the block types, and unique_ptr needs the
// complete types to delete them.
Accuracy210KX::~Accuracy210KX() = default;

QString Accuracy210KX::noiseFloorRowKey(int band)
{
    // Band 2 gives "id_noise_flor_band_2". setNoiseFloor() fills and clear() empties the rows
    // through this one key.
    return kNoiseFloorRow + QString::number(band);
}

void Accuracy210KX::setWizardEnabled(bool enable)
{
    guarded("setWizardEnabled", [&] { f_wizard = enable; });
}

void Accuracy210KX::setUncorrectedEnabled(bool enable)
{
    guarded("setUncorrectedEnabled", [&] { enabled_uncorrected = enable; });
}

void Accuracy210KX::setNoiseFloorEnabled(bool enable)
{
    guarded("setNoiseFloorEnabled", [&] { enabled_noise_floor = enable; });
}

void Accuracy210KX::setUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                          const QVariantList& er, const QVariantList& et)
{
    // The kit goes to the blocks when init() builds them from info. For blocks that exist already,
    // updateUserCalibrationKit() makes the same assignment and passes it on.
    guarded("setUserCalibrationKit", [&] { info.user_calibration_kit = CalKitBands(ed, es, el, er, et); });
}

void Accuracy210KX::init(int setCountBandsReflection, int setCountBandsTransmission, int setCountBandsNoiseFloor)
{
    guarded("init", [&] {
        qDebug("Accuracy210KX::init() START!");
        // Checked before anything is changed, so a refused call leaves the blocks and counts of an
        // earlier init() intact. Zero is allowed: the array is then empty and the loops over it do
        // not run.
        if (setCountBandsReflection < 0 || setCountBandsTransmission < 0 || setCountBandsNoiseFloor < 0)
            throw VNAMath::Exception(QStringLiteral("negative band count (%1, %2, %3)")
                                         .arg(setCountBandsReflection)
                                         .arg(setCountBandsTransmission)
                                         .arg(setCountBandsNoiseFloor));
        count_bands_noise_floor = setCountBandsNoiseFloor;

        // When the raw terms are switched off, a block from an earlier init() stays allocated, so
        // uncorrectedFed() has to test the flag as well as the pointer.
        if (enabled_uncorrected)
            uncorrected = std::make_unique<Uncorrected>(info, false);
        // The accuracy blocks listen to the residual block: they go first. Each count follows
        // its array, so that no slot walks an array that is not there.
        transmission_accuracy.reset();
        count_bands_transmission = 0;
        reflection_accuracy.reset();
        count_bands_reflection = 0;
        residual = std::make_unique<Residual>(info, nullptr);
        // Without this, viewers of an earlier run with more bands would survive. Going from 4
        // reflection bands to 2 would leave "reflection_accuracy_lin_2" and
        // "reflection_accuracy_lin_3" behind.
        observers.clear();

        // Each viewer is shared: observers holds it under its name and the block is handed the
        // same object.
        if (enabled_uncorrected) {
            const QSharedPointer<VNAPlot> ed = newPlot();
            const QSharedPointer<VNAPlot> es = newPlot();
            const QSharedPointer<VNAPlot> el = newPlot();
            observers.insert(QStringLiteral("uncorrected_directivity"), ed);
            observers.insert(QStringLiteral("uncorrected_source_match"), es);
            observers.insert(QStringLiteral("uncorrected_load_match"), el);
            uncorrected->setPlots(ed, es, el);
        }

        const QSharedPointer<VNAPlot> ed = newPlot();
        const QSharedPointer<VNAPlot> es = newPlot();
        observers.insert(QStringLiteral("residual_directivity"), ed);
        observers.insert(QStringLiteral("residual_source_match"), es);
        // A one-path analyzer gets no load match viewer, in line with calcThruTerms(), which hands
        // the residual block tracking terms only. calcTwoPortTerms() is the place that also sends
        // load match.
        if (info.device_type != kOnePath) {
            const QSharedPointer<VNAPlot> el = newPlot();
            observers.insert(QStringLiteral("residual_load_match"), el);
            residual->setLoadMatchPlot(el);
        }
        const QSharedPointer<VNAPlot> er = newPlot();
        const QSharedPointer<VNAPlot> et = newPlot();
        observers.insert(QStringLiteral("residual_reflection_tracking"), er);
        observers.insert(QStringLiteral("residual_transmission_tracking"), et);
        residual->setPlots(ed, es, er, et);

        // The accuracy plots' axis is their band's scale, not the grid.
        const QVariantList grid = VNAMath::VectorToVariantList(info.vector_frequency);
        // The position of this loop matters: observers holds just the raw and residual viewers
        // here. Placed after the two loops below, it would give the measurement grid to the
        // accuracy viewers as well.
        for (const QSharedPointer<VNAViewer>& viewer : qAsConst(observers))
            viewer->setFrequency(grid);

        // The count is raised only after the allocation has succeeded. If new[] throws, it is
        // still 0 from above and the slots find no band to walk.
        reflection_accuracy.reset(new ReflectionAccuracy[setCountBandsReflection]);
        count_bands_reflection = setCountBandsReflection;
        for (int i = 0; i < count_bands_reflection; ++i) {
            const QString band = QString::number(i);
            const QSharedPointer<VNAPlot> lin = newPlot();
            const QSharedPointer<VNAPlot> db = newPlot();
            const QSharedPointer<VNAPlot> deg = newPlot();
            observers.insert(QStringLiteral("reflection_accuracy_lin_") + band, lin);
            observers.insert(QStringLiteral("reflection_accuracy_db_") + band, db);
            observers.insert(QStringLiteral("reflection_accuracy_deg_") + band, deg);
            ReflectionAccuracy& block = reflection_accuracy[i];
            block.setBandIndex(i);
            block.updateBaseInfo(info);
            block.setLinPlot(lin);
            block.setDbPlot(db);
            block.setDegPlot(deg);
            // One signal of the residual block reaches the block of each reflection band. Qt drops
            // a connection when its sender or receiver is destroyed, so running init() again
            // leaves no stale or doubled ones.
            connect(residual.get(), &Residual::updateMaxSumm, &block, &ReflectionAccuracy::updateMaxSumm);
        }

        transmission_accuracy.reset(new TransmissionAccuracy2[setCountBandsTransmission]);
        count_bands_transmission = setCountBandsTransmission;
        for (int i = 0; i < count_bands_transmission; ++i) {
            const QString band = QString::number(i);
            const QSharedPointer<VNAPlot> db = newPlot();
            const QSharedPointer<VNAPlot> deg = newPlot();
            observers.insert(QStringLiteral("transmission_accuracy_db_") + band, db);
            observers.insert(QStringLiteral("transmission_accuracy_deg_") + band, deg);
            TransmissionAccuracy2& block = transmission_accuracy[i];
            block.setBandIndex(i);
            block.updateBaseInfo(info);
            block.setDbPlot(db);
            block.setDegPlot(deg);
            connect(residual.get(), &Residual::updateMaxEt, &block, &TransmissionAccuracy2::updateMaxEt);
        }

        // Set last, so a first run that throws leaves it false and refreshKits() stays idle. Later
        // runs do not reset it.
        f_init = true;
        qDebug("INIT END!");
    });
}

void Accuracy210KX::setUncorrectedLimit(const QString& name_meas_value, const QVariantList& limit)
{
    guarded("setUncorrectedLimit", [&] {
        if (uncorrected)
            uncorrected->setLimit(name_meas_value, LimitTable::fromList(limit));
    });
}

void Accuracy210KX::setResidualBands(const QString& name_meas_value, const QVariantList& set_bands_calc)
{
    guarded("setResidualBands", [&] {
        const Bands bands = Bands::fromList(set_bands_calc);
        if (residual)
            residual->setBands(name_meas_value, bands);
        if (name_meas_value == QLatin1String("ET")) {
            for (int i = 0; i < count_bands_transmission; ++i)
                transmission_accuracy[i].setBands(bands);
        }
    });
}

void Accuracy210KX::setCalibrationPower(const QVariantList& setBandsPower)
{
    guarded("setCalibrationPower", [&] {
        // Each block receives the whole table, whereas setTransmissionIfbw() gives block i only
        // row i. The number of rows here therefore need not match the number of transmission
        // bands.
        const BandTable power = BandTable::fromList(setBandsPower);
        for (int i = 0; i < count_bands_transmission; ++i)
            transmission_accuracy[i].setCalibrationPower(power);
    });
}

void Accuracy210KX::setTransmissionIfbw(const QVariantList& setBandsIfbw)
{
    guarded("setTransmissionIfbw", [&] {
        const BandTable ifbw = BandTable::fromList(setBandsIfbw);
        if (ifbw.count != count_bands_transmission)
            qWarning("Accuracy210KX::setTransmissionIfbw(): Error transmission Ifbw.");
        // A band the table does not reach keeps its bandwidth.
        const int covered = qMin(ifbw.count, count_bands_transmission);
        // With 3 rows and 5 blocks, covered is 3: blocks 0 to 2 change, 3 and 4 do not. With 7
        // rows and 5 blocks, rows 5 and 6 are ignored. A mismatch only warns.
        for (int i = 0; i < covered; ++i)
            transmission_accuracy[i].ifbw = ifbw.value(i);
    });
}

void Accuracy210KX::setReflectionLinScale(int num_band, const QVariantMap& scale)
{
    guarded("setReflectionLinScale", [&] {
        // The count is 0 until init() has made the array, so this range check also guards against
        // the missing array. A scale for a band outside the range is dropped silently.
        if (num_band >= 0 && num_band < count_bands_reflection)
            reflection_accuracy[num_band].setLinScale(AxisScale(scale));
    });
}

void Accuracy210KX::setReflectionLogScale(int num_band, const QVariantMap& scale)
{
    guarded("setReflectionLogScale", [&] {
        if (num_band >= 0 && num_band < count_bands_reflection)
            reflection_accuracy[num_band].setLogScale(AxisScale(scale));
    });
}

void Accuracy210KX::setTransmissionLogScale(int num_band, const QVariantMap& scale)
{
    guarded("setTransmissionLogScale", [&] {
        if (num_band >= 0 && num_band < count_bands_transmission)
            transmission_accuracy[num_band].setLogScale(AxisScale(scale));
    });
}

void Accuracy210KX::setCalibration(int PORT, int num_calibration, const QVariantList& ed, const QVariantList& es,
                                   const QVariantList& er)
{
    guarded("setCalibration", [&] {
        if (!validPort("setCalibration", PORT))
            return;
        if (num_calibration < kUserKit || num_calibration > kCableEnd) {
            qWarning("Accuracy210KX::setCalibration(): calibration number %d refused: numbers are 0 to 2.",
                     num_calibration);
            return;
        }
        // All three first: a list that cannot be read leaves everything as it was.
        const OnePortCalibration::ComplexVector edTerms = VNAMath::VariantListToComplexVector(ed);
        const OnePortCalibration::ComplexVector esTerms = VNAMath::VariantListToComplexVector(es);
        const OnePortCalibration::ComplexVector erTerms = VNAMath::VariantListToComplexVector(er);
        // There is one record per port and number, so a repeated calibration takes the place of
        // the earlier one. Terms already derived from the earlier record stay in terms_path and
        // terms until the next setThru().
        calibrations.replace(PORT, num_calibration, new OnePortCalibration(edTerms, esTerms, erTerms));

        if (num_calibration == kUserKit || num_calibration == kReferenceKit) {
            // The raw terms need a single calibration, so each one is passed on as it arrives,
            // whichever kit it was made with.
            if (uncorrectedFed())
                uncorrected->setCalibration(PORT, num_calibration, calibrations.value(PORT, num_calibration));
            // The residual terms compare two calibrations of the same port, so whichever of the
            // two arrives second triggers the call. Repeating either one later sends the pair
            // again, the new record together with the stored other one.
            if (!calibrations.isNull(PORT, kUserKit) && !calibrations.isNull(PORT, kReferenceKit) && residual)
                residual->setCalibration(PORT, calibrations.value(PORT, kUserKit),
                                         calibrations.value(PORT, kReferenceKit));
        }

        // The cable follows from two reference-kit calibrations of port 1, one without the cable
        // and one at its end. It is calculated only when the cable-end calibration arrives, so
        // calibration (1, 1) has to be stored first; sending (1, 1) again by itself leaves the
        // cable unchanged.
        if (info.device == kMarlow210 && num_calibration == kCableEnd && PORT == 1) {
            if (calibrations.isNull(1, kReferenceKit)) {
                qDebug("Accuracy210KX::setCalibration(): the cable waits for calibration (1, 1).");
                return;
            }
            cable.reset(calcCableFromCalibrations(info.count_points, calibrations.value(1, kReferenceKit),
                                                  calibrations.value(1, kCableEnd)));
        }
    });
}

void Accuracy210KX::setThru(int PORT, const QVariantList& r, const QVariantList& t)
{
    guarded("setThru", [&] {
        if (!validPort("setThru", PORT))
            return;
        // Both lists are converted before the record is replaced, so an unreadable one leaves the
        // earlier thru of this port in place.
        const ThruMeasurement::ComplexVector reflection = VNAMath::VariantListToComplexVector(r);
        const ThruMeasurement::ComplexVector transmission = VNAMath::VariantListToComplexVector(t);
        // Thru records always use 0 as second key, so each port has one, and a repeat replaces it.
        // The third vector is left empty.
        thru.replace(PORT, 0, new ThruMeasurement(reflection, transmission, ThruMeasurement::ComplexVector()));

        // The two tests look at different fields: device_type selects the one-path calculation,
        // device the two-port one. Both calculations read the stored records, so the new thru has
        // to be in the map by now.
        if (info.device_type == kOnePath)
            calcThruTerms();
        if (info.device == kMarlow210)
            calcTwoPortTerms();
    });
}

void Accuracy210KX::calcThruTerms()
{
    // Whichever port the page names, the one path starts at port 0.
    if (thru.isNull(0, 0)) {
        qDebug("Accuracy210KX::setThru(): the thru tracking waits for the thru of port 0.");
        return;
    }
    const ThruMeasurement measured = thru.value(0, 0);
    // Each calibration number is handled by itself: a missing one skips only its own terms, and
    // the other is still calculated and stored.
    for (int number : {kUserKit, kReferenceKit}) {
        if (calibrations.isNull(0, number)) {
            qDebug("Accuracy210KX::setThru(): the thru tracking of calibration %d waits for calibration (0, %d).",
                   number, number);
            continue;
        }
        terms_path.replace(0, number, calcThruTracking(info.count_points, calibrations.value(0, number), measured));
    }
    // The residual tracking sets the user kit's tracking against the reference kit's, so nothing
    // is passed on until both exist.
    if (terms_path.isNull(0, kUserKit) || terms_path.isNull(0, kReferenceKit)) {
        qDebug("Accuracy210KX::setThru(): the residual tracking waits for both calibrations of port 0.");
        return;
    }
    if (residual)
        residual->setET(0, terms_path.value(0, kUserKit).et, terms_path.value(0, kReferenceKit).et);
}

void Accuracy210KX::calcTwoPortTerms()
{
    // Port 0 supplies the forward thru and port 1 the reverse one. The first of the two setThru()
    // calls normally ends here and the second goes on; repeating either later recalculates with
    // the stored other one.
    if (thru.isNull(0, 0) || thru.isNull(1, 0))
        return;
    if (!cable) {
        qDebug("Accuracy210KX::setThru(): the two-port terms wait for the cable.");
        return;
    }
    const ThruMeasurement forward = thru.value(0, 0);
    const ThruMeasurement reverse = thru.value(1, 0);
    for (int number : {kUserKit, kReferenceKit}) {
        if (calibrations.isNull(0, number) || calibrations.isNull(1, number)) {
            qDebug("Accuracy210KX::setThru(): the two-port terms of calibration %d wait for its calibrations "
                   "of ports 0 and 1.",
                   number);
            continue;
        }
        // One set of terms covers both directions, so it is stored once per calibration number,
        // under first key 1. The reads below have to use the same key.
        terms.replace(1, number,
                      calcTwoPortErrorTerms(info.count_points, calibrations.value(0, number),
                                            calibrations.value(1, number), *cable, forward, reverse));
        // The raw load match is taken from the reference kit's terms alone: ELF goes to port 0 and
        // ELR to port 1. The pass for the user's kit leaves it untouched.
        if (number == kReferenceKit && uncorrectedFed()) {
            const SOLT2ErrorTerms reference = terms.value(1, kReferenceKit);
            uncorrected->setLoadMatch(0, reference.ELF);
            uncorrected->setLoadMatch(1, reference.ELR);
        }
    }
    // Done after the loop because each residual value needs the terms of both kits. With just one
    // set available, that set stays stored and the residual block is not called.
    if (terms.isNull(1, kUserKit) || terms.isNull(1, kReferenceKit) || !residual)
        return;
    const SOLT2ErrorTerms user = terms.value(1, kUserKit);
    const SOLT2ErrorTerms reference = terms.value(1, kReferenceKit);
    // Forward terms go to port 0 and reverse terms to port 1, with the user's kit first and the
    // reference kit second in each call.
    residual->setLoadMatch(0, user.ELF, reference.ELF);
    residual->setLoadMatch(1, user.ELR, reference.ELR);
    residual->setET(0, user.ETF, reference.ETF);
    residual->setET(1, user.ETR, reference.ETR);
}

void Accuracy210KX::setS11_ELF_for_KX(const QVariantList& S11)
{
    guarded("setS11_ELF_for_KX", [&] {
        // The list is read as plain real values, not as the complex pairs that setCalibration()
        // takes. It goes to port 0, for which calcThruTerms() passes on no load match.
        if (uncorrectedFed())
            uncorrected->setLoadMatchS11(0, VNAMath::VariantListToVector(S11));
    });
}

void Accuracy210KX::setNoiseFloor(const QVariantList& setBandsMax, const QVariantMap& setBandsMeas)
{
    guarded("setNoiseFloor", [&] {
        const bool reverse = info.device_type != kOnePath;
        const QVariantList s21 = setBandsMeas.value(QStringLiteral("S21")).toList();
        const QVariantList s12 = reverse ? setBandsMeas.value(QStringLiteral("S12")).toList() : QVariantList();
        // A band the page sent no level for has none.
        const auto level = [](const QVariantList& values, int i) {
            // NaN marks the missing level because 0 would be a legitimate value in dBm. With three
            // bands and two S21 levels, band 2 gets NaN and the tables stay aligned with
            // setBandsMax.
            return i < values.size() ? values.at(i).toDouble() : std::numeric_limits<double>::quiet_NaN();
        };
        BandTable noiseS21;
        BandTable noiseS12;
        for (int i = 0; i < setBandsMax.size(); ++i) {
            const QVariantMap band = setBandsMax.at(i).toMap();
            const QPair<double, double> edges(band.value(QStringLiteral("freq_start")).toDouble(),
                                              band.value(QStringLiteral("freq_finish")).toDouble());
            noiseS21.append(edges, level(s21, i));
            if (reverse)
                noiseS12.append(edges, level(s12, i));
            // Result and verdict are taken over from the page as sent; nothing is judged here. The
            // row number is the band's position in setBandsMax.
            info.table_result->Set(
                noiseFloorRowKey(i),
                noiseFloorRow(cell(TableResultV2CellState::VALUE, band.value(QStringLiteral("res"))),
                              cell(TableResultV2CellState::VALUE,
                                   verdictToString(band.value(QStringLiteral("ver")).toBool()))));
        }
        // Each transmission block gets the complete tables, not just its own band, since noise
        // bands and transmission bands are counted separately. On a one-path analyzer the S12
        // setter is not called at all.
        for (int i = 0; i < count_bands_transmission; ++i) {
            transmission_accuracy[i].setNoiseFloorS21(noiseS21);
            if (reverse)
                transmission_accuracy[i].setNoiseFloorS12(noiseS12);
        }
    });
}

void Accuracy210KX::updateUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                             const QVariantList& er, const QVariantList& et)
{
    guarded("updateUserCalibrationKit", [&] {
        info.user_calibration_kit = CalKitBands(ed, es, el, er, et);
        refreshKits();
    });
}

void Accuracy210KX::updateRefCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                            const QVariantList& er, const QVariantList& et)
{
    guarded("updateRefCalibrationKit", [&] {
        info.ref_calibration_kit = CalKitBands(ed, es, el, er, et);
        refreshKits();
    });
}

void Accuracy210KX::refreshKits()
{
    // Before the first init() the new kit simply waits in info, from which init() builds the
    // blocks. Afterwards the raw-term and residual blocks are handed info again.
    if (!f_init)
        return;
    if (uncorrectedFed())
        uncorrected->updateBaseInfo(info);
    if (residual)
        residual->updateBaseInfo(info);
}

void Accuracy210KX::clear()
{
    guarded("clear", [&] {
        if (uncorrectedFed())
            uncorrected->clear();
        if (residual)
            residual->clear();
        // Rows are emptied up to the count given to init(), while setNoiseFloor() writes one row
        // per entry of its list. The two numbers have to agree for clear() to reach every row
        // written.
        for (int i = 0; i < count_bands_noise_floor; ++i)
            info.table_result->Set(noiseFloorRowKey(i),
                                   noiseFloorRow(cell(TableResultV2CellState::EMPTY),
                                                 cell(TableResultV2CellState::EMPTY)));
    });
}
