#ifndef ACCURACY210KX_H
#define ACCURACY210KX_H

#include "BaseAccTest.h"
#include "OnePortCalibration.h"
#include "SOLT2ErrorTerms.h"
#include "ThruMeasurement.h"
#include "ThruTrackingTerms.h"
#include "ThruTwoPort.h"
#include "TwoKeyMap.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class ReflectionAccuracy;
class Residual;
class TransmissionAccuracy2;
class Uncorrected;

// The test model of the "Accuracy Measurement 210 KX" page: residual error terms of a
// calibrated analyzer (the calibration with the user's kit against the one with a reference
// kit), the reflection and transmission accuracy that follows from their worst points per
// band, the optional raw terms and the receivers' noise floor per band.
//
// Two analyzer kinds: the one-path KX series (device_type 1: one test port, thru tracking
// only) and the two-port Marlow 210 (device 5: full two-port terms, a cable as the thru).
// Calibration numbers: 0 with the user's kit, 1 with the reference kit, 2 with the reference
// kit at the end of the cable on port 1 (Marlow 210 only).
//
// A step computes once all its inputs are stored and waits otherwise, with a debug line
// naming what it waits for; the stored calibrations, thru data, terms and cable outlive
// clear() and init(). Before the first init() the slots only store: there are no blocks
// yet. A slot with a complex list of odd length stores nothing and reports signalError; a
// port outside 0 to 3 or a calibration number outside 0 to 2 is refused with a warning.
class Accuracy210KX : public BaseAccTest
{
    Q_OBJECT

public:
    explicit Accuracy210KX(QObject* parent = nullptr);
    ~Accuracy210KX() override;

    // The page's row prefix of the noise-floor results (its spelling is the pages').
    static QString noiseFloorRowKey(int band);

public slots:
    virtual void setWizardEnabled(bool enable);
    // Takes effect at the next init().
    virtual void setUncorrectedEnabled(bool enable);
    virtual void setNoiseFloorEnabled(bool enable);
    // Replaces the user's kit; refreshes nothing.
    virtual void setUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                       const QVariantList& er, const QVariantList& et);
    // Builds the blocks and viewers; may run again with other counts.
    virtual void init(int setCountBandsReflection, int setCountBandsTransmission, int setCountBandsNoiseFloor);
    // Rows [start, stop, value] for the raw term "ED", "ES" or "EL".
    virtual void setUncorrectedLimit(const QString& name_meas_value, const QVariantList& limit);
    // Rows [start, stop] for a residual term; "ET" (exactly) also goes to the transmission
    // blocks.
    virtual void setResidualBands(const QString& name_meas_value, const QVariantList& set_bands_calc);
    // Rows [start, stop, dBm].
    virtual void setCalibrationPower(const QVariantList& setBandsPower);
    // Rows [start, stop, Hz], one per transmission band.
    virtual void setTransmissionIfbw(const QVariantList& setBandsIfbw);
    virtual void setReflectionLinScale(int num_band, const QVariantMap& scale);
    virtual void setReflectionLogScale(int num_band, const QVariantMap& scale);
    virtual void setTransmissionLogScale(int num_band, const QVariantMap& scale);
    virtual void setCalibration(int PORT, int num_calibration, const QVariantList& ed, const QVariantList& es,
                                const QVariantList& er);
    virtual void setThru(int PORT, const QVariantList& r, const QVariantList& t);
    // The KX's load match shown as raw term: S11 of the thru in dB.
    virtual void setS11_ELF_for_KX(const QVariantList& S11);
    // setBandsMax: per band a map of "freq_start", "freq_finish", "res" and "ver";
    // setBandsMeas: "S21" and "S12", one noise level per band (dBm, per hertz).
    virtual void setNoiseFloor(const QVariantList& setBandsMax, const QVariantMap& setBandsMeas);
    virtual void updateUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                          const QVariantList& er, const QVariantList& et);
    virtual void updateRefCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                         const QVariantList& er, const QVariantList& et);
    void clear() override;

public:
    // Declared in the order of their release, last first: the accuracy blocks go before the
    // residual block that feeds them, the records last.
    bool f_init = false;
    bool f_wizard = true;
    bool enabled_uncorrected = true;
    bool enabled_noise_floor = true;
    int count_bands_noise_floor = 0;
    int count_bands_reflection = 0;
    int count_bands_transmission = 0;
    TwoKeyMap<OnePortCalibration> calibrations;
    TwoKeyMap<ThruMeasurement> thru;
    std::unique_ptr<ThruTwoPort> cable;
    TwoKeyMap<ThruTrackingTerms> terms_path;
    TwoKeyMap<SOLT2ErrorTerms> terms;
    std::unique_ptr<Uncorrected> uncorrected;
    std::unique_ptr<Residual> residual;
    // Arrays of count_bands_reflection and count_bands_transmission blocks; delete[] takes
    // the last element first.
    std::unique_ptr<ReflectionAccuracy[]> reflection_accuracy;
    std::unique_ptr<TransmissionAccuracy2[]> transmission_accuracy;

    // The test information the page has set (read-only for callers).
    const BaseInfo& baseInfo() const { return info; }

private:
    // The one-path terms of each calibration number from the thru of port 0.
    void calcThruTerms();
    // The two-port terms of the Marlow 210 once both thru measurements are stored.
    void calcTwoPortTerms();
    void refreshKits();
    bool uncorrectedFed() const { return enabled_uncorrected && uncorrected; }
};

#endif // ACCURACY210KX_H
