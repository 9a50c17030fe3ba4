#ifndef ACCURACYTEST_H
#define ACCURACYTEST_H

#include "BaseAccTest.h"
#include "OnePortCalibration.h"
#include "ReceiverMeasurement.h"
#include "SOLT2ErrorTerms.h"
#include "ThruMeasurement.h"
#include "ThruTrackingTerms.h"
#include "ThruTwoPort.h"
#include "TwoKeyMap.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <vector>

class AttenuatorReference;
class Compression;
class HighReflection;
class LowReflection;
class ReceiverMatrices;
class Stabilities;
class Transmission;
class Uncorrected;

// The model of the accuracy-test pages: the analyzer's raw terms, their stability, the
// receivers' compression, the transmission of each attenuator and the reflection of the
// low-reflection attenuator and of each short.
//
// The page sets the grid and the shared tables, calls init() (which builds one block of each
// kind, an attenuator's block per attenuator and a short's block per short, with their
// plots), sets the limits, calls clear() and then walks its wizard: one-port calibrations per
// port (number 0 for the stabilities, 1 the working calibration, 2 at the end of the cable on
// port 1 or 3 of a Marlow 210), then per pair the thru and, on two- and four-port analyzers,
// the receiver readings of the same sweeps. Every step removes what the wizard measures after
// it, so that stale terms never mix with new ones; the pair's two-port terms (or the one-path
// terms) come back to the page through getTXYZCalibration() and getPATHCalibration().
//
// Ports are 0 to 3 and calibration numbers 0 to 4: a page call with another one is refused
// with a warning. A slot checks and converts all of its lists before it changes anything: a
// malformed list leaves tables and blocks as they were and reaches the page as signalError.
// Derived terms are computed over the points all of their inputs and the grid hold. Before
// init() the slots fill the tables and reach no block.
class AccuracyTest : public BaseAccTest
{
    Q_OBJECT

public:
    explicit AccuracyTest(QObject* parent = nullptr);
    ~AccuracyTest() override;

    // Slots of the base, replaced (the base's meta entries call them).
    void clear() override;
    void setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                           const QVariantList& er, const QVariantList& et) override;

    // Configuration and blocks, read by the tests and by the attenuator and short slots.
    int count_calibrations = 5;
    bool f_wizard = true;
    bool f_adapter = false;
    int count_attenuators = 2;
    int num_atten_for_reflection = 0;
    bool enabled_uncorrected = true;
    bool enabled_stabilities = true;
    bool enabled_compression = true;
    bool enabled_transmission = true;
    int count_short = 1;
    int num_short_for_compression = 0;
    int high_reflection_format = 1;

    // Keyed (port or pair key 1 / 5, number); every record is owned by its table.
    TwoKeyMap<OnePortCalibration> calibrations;
    TwoKeyMap<ThruMeasurement> thru;
    TwoKeyMap<ReceiverMeasurement> receivers;
    TwoKeyMap<ThruTwoPort> cables;
    TwoKeyMap<ReceiverMatrices> receiver_matrices;
    TwoKeyMap<SOLT2ErrorTerms> terms;
    TwoKeyMap<SOLT2ErrorTerms> terms_analyzer;
    TwoKeyMap<ThruTrackingTerms> terms_path;

    std::unique_ptr<Uncorrected> uncorrected;
    std::unique_ptr<Stabilities> stabilities;
    std::unique_ptr<Compression> compression;
    std::vector<std::unique_ptr<Transmission>> transmissions;
    std::unique_ptr<LowReflection> low_reflection;
    std::vector<std::unique_ptr<HighReflection>> high_reflections;

    const BaseInfo& baseInfo() const { return info; }

public slots:
    virtual void setReflectionLowLimit(double reflection_low_limit);
    // Takes effect for the short blocks of the next init().
    virtual void setHighReflectionFormatLinear();
    virtual void disableUncorrected();
    virtual void disableTransmission();
    virtual void disableWizard();
    virtual void setUncertaintiesData(const QString& key, const QVariantList& data, uint index);
    virtual void setUncertaintiesData(const QString& key, const QVariantList& data);
    virtual void init(int set_device, int set_device_type, bool set_f_adapter, int set_count_attenuators,
                      int set_num_atten_for_reflection, bool set_enabled_stabilities, bool set_enabled_compression,
                      int set_count_short, int set_num_short_for_compression);
    // Uncorrected terms ("ED", "ES", "EL"), stabilities and compression.
    virtual void setLimit(const QString& test, const QString& name_meas_value, const QVariantList& limit);
    // An attenuator's transmission, the low reflection and a short's bands.
    virtual void setLimit(const QString& test, int num_device, const QVariantList& limit_calc, const QVariantList& limit_meas);

    virtual void setCalibration(int PORT, int num_calibration, const QVariantList& ed, const QVariantList& es,
                                const QVariantList& er);
    virtual void setThru(int PORT, const QVariantList& r, const QVariantList& t, const QVariantList& t_max);
    virtual void setReceiver(int PORT, const QVariantList& r, const QVariantList& t);
    // The pair's terms for the analyzer (referred to the far end of the thru), ten flat
    // complex lists; {"error": "isEmpty"} while they are not computed.
    virtual QVariantMap getTXYZCalibration(int port1, int port2, int num_calibration);
    virtual QVariantMap getTXYZCalibration(int port1, int port2);
    // The one-path terms "EDF", "ESF", "ERF", "ETF"; {"error": "isEmpty"} while missing.
    virtual QVariantMap getPATHCalibration(int PORT, int num_calibration);
    virtual QVariantMap getPATHCalibration(int PORT);
    // The reference adapter of PORT from its file's real ("mg") and imaginary ("ph") lists.
    virtual void setLoadAdapter(int PORT, const QVariantList& freq_list, const QVariantList& s11mg, const QVariantList& s11ph,
                                const QVariantList& s21mg, const QVariantList& s21ph, const QVariantList& s12mg,
                                const QVariantList& s12ph, const QVariantList& s22mg, const QVariantList& s22ph);
    // One-path analyzers: the load match measured at the cable's far end (dB), or as complex
    // S11 through the adapter; removed again by the third slot.
    virtual void setS11_ELF_for_KX(const QVariantList& S11);
    virtual void setS11_ELF_for_KX75(const QVariantList& S11_complex);
    virtual void removeS11_ELF_for_KX();

    // An attenuator's reference file (MHz, dB, degrees), brought onto the grid; the same
    // record goes to every attenuator and to the low reflection. Only the S11 lists are
    // required; a file without frequencies or S11 data leaves the earlier reference.
    virtual void setLoadAttenuator(const QVariantList& freq_list, const QVariantList& s11mg, const QVariantList& s11ph,
                                   const QVariantList& s21mg, const QVariantList& s21ph, const QVariantList& s12mg,
                                   const QVariantList& s12ph, const QVariantList& s22mg, const QVariantList& s22ph);
    // The reference of attenuator num_atten alone (and of the low reflection when it is the
    // low-reflection attenuator): several attenuators of different values each keep their own.
    virtual void setLoadAttenuator(int num_atten, const QVariantList& freq_list, const QVariantList& s11mg,
                                   const QVariantList& s11ph, const QVariantList& s21mg, const QVariantList& s21ph,
                                   const QVariantList& s12mg, const QVariantList& s12ph, const QVariantList& s22mg,
                                   const QVariantList& s22ph);
    // Attenuator num_atten measured from PORT: S11 and S21 from the first port of a pair,
    // S22 and S12 from the second.
    virtual void setAttenuator(int PORT, int num_atten, const QVariantList& r_mg, const QVariantList& r_ph,
                               const QVariantList& t_mg, const QVariantList& t_ph);
    virtual void setLoadShort(int num_short, const QVariantList& freq_list, const QVariantList& s11mg,
                              const QVariantList& s11ph);
    // Short num_short at PORT: uncorrected S11 at the test's and at the maximum power (flat
    // complex lists), corrected S11 in dB and degrees.
    virtual void setShort(int PORT, int num_short, const QVariantList& S11_smith, const QVariantList& S11_max_smith,
                          const QVariantList& S11mg, const QVariantList& S11ph);

    virtual void updateBaseInfo();

private:
    void build(int set_device, int set_device_type, bool set_f_adapter, int set_count_attenuators,
               int set_num_atten_for_reflection, bool set_enabled_stabilities, bool set_enabled_compression,
               int set_count_short, int set_num_short_for_compression);
    void buildViewers();
    QSharedPointer<VNAViewer> newPlot(const QString& name);
    void pushBaseInfo();
    void clearBlocks();
    // An attenuator's file brought onto the grid; empty lists when it cannot be placed there.
    AttenuatorReference attenuatorReference(const QVariantList& freq_list, const QVariantList& s11mg,
                                            const QVariantList& s11ph, const QVariantList& s21mg,
                                            const QVariantList& s21ph, const QVariantList& s12mg,
                                            const QVariantList& s12ph, const QVariantList& s22mg,
                                            const QVariantList& s22ph) const;

    // Page indices; false, with a warning naming `slot`, when outside.
    bool isValidPort(const char* slot, int port) const;
    bool isValidCalibrationNumber(const char* slot, int number) const;
    static bool isInRange(const char* slot, const char* what, int value, int count);

    // The wizard's invalidation steps. The calibration and thru steps reach Uncorrected, the
    // attenuators and the low reflection whatever the flags; the attenuator and short steps
    // narrow them (see AccuracyTestReferences.cpp).
    void resetLaterPortCalibrations(bool withUncorrected = true);
    void resetFirstPair(int port, bool withThru);
    void resetSecondPair(bool withThru, bool withTransmission = true, bool withLowReflection = true);
    // The receiver matrices and both numbers of the pair's terms.
    void removePairTerms(int pairKey);
    // Transmission and shorts by port, low reflection by lowReflectionPort (0 or 2).
    void removeAttenuatorsAndShorts(int port, int lowReflectionPort, bool withTransmission = true,
                                    bool withLowReflection = true);
    // The wizard's invalidation ahead of a new attenuator or short measurement.
    void invalidateForAttenuator(int PORT, int num_atten);
    void invalidateForShort(int PORT, int num_short);
    void recomputeStabilityCalibrations();
    void feedStabilityPair(int port1, int port2, int pairKey);

    ThruTwoPort* calcPortCable(int port) const;
    SOLT2ErrorTerms* calcThruTerms(int port1, int port2, int number1, int number2, bool ideal) const;
    void calcFlushThruTracking();
    ReceiverMatrices* buildReceiverMatrices(int port1, int port2) const;
    SOLT2ErrorTerms* calcReceiverTerms(int port1, int port2, int number, bool far_end) const;
};

#endif // ACCURACYTEST_H
