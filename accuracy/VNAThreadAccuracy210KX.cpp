/*
 * Serves the page with one Accuracy210KX by passing slot calls on to it. The constructors create
 * or take the test and give it to attach(), after which it belongs to the worker thread. From then
 * on a slot wraps its arguments in a lambda and hands it to forward(), which runs it on the
 * calling thread under call_lock and returns only when it is done. That is why the lambdas may
 * capture by reference; a queued call would outlive the arguments. No value is checked or
 * converted here, so ranges and list lengths are left to the model.
 */
#include "VNAThreadAccuracy210KX.h"

#include "Accuracy210KX.h"

// The new test has the type Accuracy210KX*, which selects the constructor below. It is created
// without a parent because Qt does not move an object that has one to another thread.
VNAThreadAccuracy210KX::VNAThreadAccuracy210KX(QObject* parent)
    : VNAThreadAccuracy210KX(new Accuracy210KX(), parent)
{
}

// worker keeps the concrete type, which the lambdas need to reach the methods of Accuracy210KX. It
// hides the private member of the same name in the base class.
VNAThreadAccuracy210KX::VNAThreadAccuracy210KX(Accuracy210KX* test, QObject* parent)
    : VNATemplateThreadAccTest(parent)
    , worker(test)
{
    // QOverload names the three-argument regObserver, whose parameters match those of the signal,
    // so the choice does not depend on which other overloads the model has.
    connect(this, &VNATemplateThreadAccTest::signalRegObserver, worker,
            QOverload<const QString&, const QString&, const QVariantMap&>::of(&Accuracy210KX::regObserver));
    // Comes last because it starts the worker thread. From here on the model may be touched only
    // through forward(), which checks for removal before it uses the pointer.
    attach(worker);
}

void VNAThreadAccuracy210KX::setCountPorts(int count_ports)
{
    // The string serves only the log and the error report; the lambda decides what is called, so
    // the two must be kept in step by hand. This form of forward() returns nothing, so a call
    // dropped after Remove() looks to the caller like one that ran.
    forward(worker, "setCountPorts", [&](Accuracy210KX& model) { model.setCountPorts(count_ports); });
}

void VNAThreadAccuracy210KX::setDeviceType(int device_type)
{
    forward(worker, "setDeviceType", [&](Accuracy210KX& model) { model.setDeviceType(device_type); });
}

void VNAThreadAccuracy210KX::setDevice(int device)
{
    forward(worker, "setDevice", [&](Accuracy210KX& model) { model.setDevice(device); });
}

void VNAThreadAccuracy210KX::init(int count_bands_reflection, int count_bands_transmission, int count_bands_noise_floor)
{
    // Three neighbouring ints, so a swapped pair still compiles: init(2, 3, 1) means 2 reflection,
    // 3 transmission and 1 noise floor bands.
    forward(worker, "init", [&](Accuracy210KX& model) {
        model.init(count_bands_reflection, count_bands_transmission, count_bands_noise_floor);
    });
}

void VNAThreadAccuracy210KX::setFrequency(const QVariantList& vector_frequency)
{
    forward(worker, "setFrequency", [&](Accuracy210KX& model) { model.setFrequency(vector_frequency); });
}

void VNAThreadAccuracy210KX::setUncorrectedEnabled(bool enable)
{
    forward(worker, "setUncorrectedEnabled", [&](Accuracy210KX& model) { model.setUncorrectedEnabled(enable); });
}

void VNAThreadAccuracy210KX::setUncorrectedLimit(const QString& name_meas_value, const QVariantList& limit)
{
    forward(worker, "setUncorrectedLimit",
            [&](Accuracy210KX& model) { model.setUncorrectedLimit(name_meas_value, limit); });
}

void VNAThreadAccuracy210KX::setResidualBands(const QString& name_meas_value, const QVariantList& bands_calc)
{
    forward(worker, "setResidualBands",
            [&](Accuracy210KX& model) { model.setResidualBands(name_meas_value, bands_calc); });
}

void VNAThreadAccuracy210KX::setResidualParameters(const QVariantList& all_parameters)
{
    forward(worker, "setResidualParameters",
            [&](Accuracy210KX& model) { model.setResidualParameters(all_parameters); });
}

void VNAThreadAccuracy210KX::setCalibrationPower(const QVariantList& setBandsPower)
{
    forward(worker, "setCalibrationPower", [&](Accuracy210KX& model) { model.setCalibrationPower(setBandsPower); });
}

void VNAThreadAccuracy210KX::setTransmissionIfbw(const QVariantList& setBandsIfbw)
{
    forward(worker, "setTransmissionIfbw", [&](Accuracy210KX& model) { model.setTransmissionIfbw(setBandsIfbw); });
}

void VNAThreadAccuracy210KX::setReflectionLinScale(int num_band, const QVariantMap& scale)
{
    forward(worker, "setReflectionLinScale",
            [&](Accuracy210KX& model) { model.setReflectionLinScale(num_band, scale); });
}

void VNAThreadAccuracy210KX::setReflectionLogScale(int num_band, const QVariantMap& scale)
{
    forward(worker, "setReflectionLogScale",
            [&](Accuracy210KX& model) { model.setReflectionLogScale(num_band, scale); });
}

void VNAThreadAccuracy210KX::setTransmissionLogScale(int num_band, const QVariantMap& scale)
{
    forward(worker, "setTransmissionLogScale",
            [&](Accuracy210KX& model) { model.setTransmissionLogScale(num_band, scale); });
}

void VNAThreadAccuracy210KX::setUserCalibrationKit(const QVariantList& ed, const QVariantList& es,
                                                   const QVariantList& el, const QVariantList& er,
                                                   const QVariantList& et)
{
    // This slot and the two update slots below take the same five lists in the same order. Only
    // the method named in the lambda tells them apart, and the compiler cannot notice a mix-up.
    forward(worker, "setUserCalibrationKit",
            [&](Accuracy210KX& model) { model.setUserCalibrationKit(ed, es, el, er, et); });
}

void VNAThreadAccuracy210KX::updateRefCalibrationKit(const QVariantList& ed, const QVariantList& es,
                                                     const QVariantList& el, const QVariantList& er,
                                                     const QVariantList& et)
{
    forward(worker, "updateRefCalibrationKit",
            [&](Accuracy210KX& model) { model.updateRefCalibrationKit(ed, es, el, er, et); });
}

void VNAThreadAccuracy210KX::updateUserCalibrationKit(const QVariantList& ed, const QVariantList& es,
                                                      const QVariantList& el, const QVariantList& er,
                                                      const QVariantList& et)
{
    forward(worker, "updateUserCalibrationKit",
            [&](Accuracy210KX& model) { model.updateUserCalibrationKit(ed, es, el, er, et); });
}

void VNAThreadAccuracy210KX::setCalibration(int PORT, int num_calibration, const QVariantList& ed,
                                            const QVariantList& es, const QVariantList& er)
{
    // Takes three lists, ed, es and er, where the kit slots above take five; there is no el or et
    // here.
    forward(worker, "setCalibration",
            [&](Accuracy210KX& model) { model.setCalibration(PORT, num_calibration, ed, es, er); });
}

void VNAThreadAccuracy210KX::setThru(int PORT, const QVariantList& r, const QVariantList& t)
{
    forward(worker, "setThru", [&](Accuracy210KX& model) { model.setThru(PORT, r, t); });
}

void VNAThreadAccuracy210KX::setS11_ELF_for_KX(const QVariantList& S11)
{
    forward(worker, "setS11_ELF_for_KX", [&](Accuracy210KX& model) { model.setS11_ELF_for_KX(S11); });
}

void VNAThreadAccuracy210KX::setNoiseFloor(const QVariantList& setBandsMax, const QVariantMap& setBandsMeas)
{
    forward(worker, "setNoiseFloor", [&](Accuracy210KX& model) { model.setNoiseFloor(setBandsMax, setBandsMeas); });
}

void VNAThreadAccuracy210KX::regObserver(const QString& name_object_js, const QString& name_object_qt,
                                         const QVariantMap& arg)
{
    forward(worker, "regObserver",
            [&](Accuracy210KX& model) { model.regObserver(name_object_js, name_object_qt, arg); });
}

void VNAThreadAccuracy210KX::regObserver(const QString& name_object_js, const QString& name_object_qt)
{
    // Goes through the longer overload with an empty map, so the removal check, the lock and the
    // error report stay in one place.
    regObserver(name_object_js, name_object_qt, QVariantMap());
}
