#ifndef VNATHREADACCURACY210KX_H
#define VNATHREADACCURACY210KX_H

#include "VNATemplateThreadAccTest.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class Accuracy210KX;

// The live two-port accuracy measurement of the one-path series (computation kind 4):
// every slot forwards to the Accuracy210KX on the page's thread under the wrapper's lock.
// signalRegObserver, emitted by nothing, is connected to the test's regObserver; the
// page's regObserver calls reach the test directly.
class VNAThreadAccuracy210KX : public VNATemplateThreadAccTest {
    Q_OBJECT

public:
    explicit VNAThreadAccuracy210KX(QObject* parent = nullptr);
    // Serves the page with `test` (created without a parent; the wrapper ends it): the
    // wrapper's tests put an instrumented test here.
    explicit VNAThreadAccuracy210KX(Accuracy210KX* test, QObject* parent = nullptr);

public slots:
    // One signature per arity, no default argument: the page resolves overloads by count.
    void setCountPorts(int count_ports);
    void setDeviceType(int device_type);
    void setDevice(int device);
    void init(int count_bands_reflection, int count_bands_transmission, int count_bands_noise_floor);
    void setFrequency(const QVariantList& vector_frequency);
    void setUncorrectedEnabled(bool enable);
    void setUncorrectedLimit(const QString& name_meas_value, const QVariantList& limit);
    void setResidualBands(const QString& name_meas_value, const QVariantList& bands_calc);
    void setResidualParameters(const QVariantList& all_parameters);
    void setCalibrationPower(const QVariantList& setBandsPower);
    void setTransmissionIfbw(const QVariantList& setBandsIfbw);
    void setReflectionLinScale(int num_band, const QVariantMap& scale);
    void setReflectionLogScale(int num_band, const QVariantMap& scale);
    void setTransmissionLogScale(int num_band, const QVariantMap& scale);
    void setUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                               const QVariantList& er, const QVariantList& et);
    void updateRefCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                 const QVariantList& er, const QVariantList& et);
    void updateUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                  const QVariantList& er, const QVariantList& et);
    void setCalibration(int PORT, int num_calibration, const QVariantList& ed, const QVariantList& es,
                        const QVariantList& er);
    void setThru(int PORT, const QVariantList& r, const QVariantList& t);
    void setS11_ELF_for_KX(const QVariantList& S11);
    void setNoiseFloor(const QVariantList& setBandsMax, const QVariantMap& setBandsMeas);
    void regObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    void regObserver(const QString& name_object_js, const QString& name_object_qt);

private:
    Accuracy210KX* worker;
};

#endif // VNATHREADACCURACY210KX_H
