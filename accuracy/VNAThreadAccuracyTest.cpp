/*
 * Passes the page's calls on to one AccuracyTest and brings the results of its two calibration
 * queries back. Construction hands the test to attach(); after that, slots reach it through
 * forward(), which holds call_lock, runs the lambda on the calling thread and catches what it
 * throws. Setters use the form of forward() without a result, while the queries use the form that
 * takes a fallback value. Shorter overloads fill in the missing argument and call the longer one,
 * so they hold no logic of their own. The wrapper stores no measurement data and checks no
 * argument.
 */
#include "VNAThreadAccuracyTest.h"

#include "AccuracyTest.h"

// Creates the test without a parent, as attach() requires: Qt refuses to move an object with a
// parent to another thread. The pointer's type selects the constructor below.
VNAThreadAccuracyTest::VNAThreadAccuracyTest(QObject* parent)
    : VNAThreadAccuracyTest(new AccuracyTest(), parent)
{
}

// Both constructors end here, so a test passed in from outside gets the same treatment as one
// created above.
VNAThreadAccuracyTest::VNAThreadAccuracyTest(AccuracyTest* test, QObject* parent)
    : VNATemplateThreadAccTest(parent)
    , worker(test)
{
    // Needs the full definition of AccuracyTest, since attach() takes a TemplateAccTest pointer.
    // The worker thread runs once this returns, so anything that must be set on the test directly
    // belongs before this line.
    attach(worker);
}

void VNAThreadAccuracyTest::setReflectionLowLimit(double reflection_low_limit)
{
    // The lambda captures by reference, which holds because forward() finishes the call before it
    // returns. If the model throws, forward() reports it but does not undo what the model had
    // already changed.
    forward(worker, "setReflectionLowLimit",
            [&](AccuracyTest& model) { model.setReflectionLowLimit(reflection_low_limit); });
}

void VNAThreadAccuracyTest::setHighReflectionFormatLinear()
{
    forward(worker, "setHighReflectionFormatLinear",
            [&](AccuracyTest& model) { model.setHighReflectionFormatLinear(); });
}

void VNAThreadAccuracyTest::setUncertaintiesData(const QString& key, const QVariantList& data, uint index)
{
    forward(worker, "setUncertaintiesData", [&](AccuracyTest& model) { model.setUncertaintiesData(key, data, index); });
}

void VNAThreadAccuracyTest::setUncertaintiesData(const QString& key, const QVariantList& data)
{
    // Index 0 is the default, so setUncertaintiesData(key, data) does the same as
    // setUncertaintiesData(key, data, 0).
    setUncertaintiesData(key, data, 0);
}

void VNAThreadAccuracyTest::disableWizard()
{
    // Takes no flag, and this class has no slot named for the reverse; the same goes for the two
    // disable slots below.
    forward(worker, "disableWizard", [&](AccuracyTest& model) { model.disableWizard(); });
}

void VNAThreadAccuracyTest::disableUncorrected()
{
    forward(worker, "disableUncorrected", [&](AccuracyTest& model) { model.disableUncorrected(); });
}

void VNAThreadAccuracyTest::disableTransmission()
{
    forward(worker, "disableTransmission", [&](AccuracyTest& model) { model.disableTransmission(); });
}

void VNAThreadAccuracyTest::init(int device, int device_type, bool f_adapter, int count_attenuators,
                                 int num_atten_for_reflection, bool enabled_stabilities, bool enabled_compression,
                                 int count_short, int num_short_for_compression)
{
    // Nine ints and bools in a row, which C++ converts into each other silently. An argument left
    // out of place still compiles, so compare the order with the declaration of the model's init
    // when either changes.
    forward(worker, "init", [&](AccuracyTest& model) {
        model.init(device, device_type, f_adapter, count_attenuators, num_atten_for_reflection, enabled_stabilities,
                   enabled_compression, count_short, num_short_for_compression);
    });
}

void VNAThreadAccuracyTest::setFrequency(const QVariantList& vector_frequency)
{
    forward(worker, "setFrequency", [&](AccuracyTest& model) { model.setFrequency(vector_frequency); });
}

void VNAThreadAccuracyTest::setBaseCalibrationKit(const QVariantList& ed, const QVariantList& es,
                                                  const QVariantList& el, const QVariantList& er,
                                                  const QVariantList& et)
{
    // Has the same five lists as setCalibrationKit below but reaches a different method of the
    // model; only the name inside the lambda separates the base kit from the other.
    forward(worker, "setBaseCalibrationKit",
            [&](AccuracyTest& model) { model.setBaseCalibrationKit(ed, es, el, er, et); });
}

void VNAThreadAccuracyTest::setResidualParameters(const QVariantList& all_parameters)
{
    forward(worker, "setResidualParameters", [&](AccuracyTest& model) { model.setResidualParameters(all_parameters); });
}

void VNAThreadAccuracyTest::setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                              const QVariantList& er, const QVariantList& et)
{
    forward(worker, "setCalibrationKit", [&](AccuracyTest& model) { model.setCalibrationKit(ed, es, el, er, et); });
}

void VNAThreadAccuracyTest::setCalibration(int PORT, int num_calibration, const QVariantList& ed,
                                           const QVariantList& es, const QVariantList& er)
{
    // The two ints are PORT first, then the calibration number: setCalibration(2, 1, ...)
    // addresses port 2, calibration 1.
    forward(worker, "setCalibration",
            [&](AccuracyTest& model) { model.setCalibration(PORT, num_calibration, ed, es, er); });
}

void VNAThreadAccuracyTest::regObserver(const QString& name_object_js, const QString& name_object_qt,
                                        const QVariantMap& arg)
{
    forward(worker, "regObserver",
            [&](AccuracyTest& model) { model.regObserver(name_object_js, name_object_qt, arg); });
}

void VNAThreadAccuracyTest::regObserver(const QString& name_object_js, const QString& name_object_qt)
{
    // An empty map stands for the missing argument, so the model sees one form of the call
    // whichever overload the page used.
    regObserver(name_object_js, name_object_qt, QVariantMap());
}

void VNAThreadAccuracyTest::setLimit(const QString& test, const QString& name_meas_value, const QVariantList& limit)
{
    // Here the second argument is a name and one list follows; the overload below takes a device
    // number and two lists. The page tells them apart by three against four arguments.
    forward(worker, "setLimit", [&](AccuracyTest& model) { model.setLimit(test, name_meas_value, limit); });
}

void VNAThreadAccuracyTest::setLimit(const QString& test, int num_device, const QVariantList& limit_calc,
                                     const QVariantList& limit_meas)
{
    forward(worker, "setLimit", [&](AccuracyTest& model) { model.setLimit(test, num_device, limit_calc, limit_meas); });
}

void VNAThreadAccuracyTest::setThru(int PORT, const QVariantList& r, const QVariantList& t, const QVariantList& t_max)
{
    // Takes a third list, t_max, after r and t; setReceiver below has only r and t.
    forward(worker, "setThru", [&](AccuracyTest& model) { model.setThru(PORT, r, t, t_max); });
}

void VNAThreadAccuracyTest::setReceiver(int PORT, const QVariantList& r, const QVariantList& t)
{
    forward(worker, "setReceiver", [&](AccuracyTest& model) { model.setReceiver(PORT, r, t); });
}

void VNAThreadAccuracyTest::setLoadAttenuator(const QVariantList& freq_list, const QVariantList& s11mg,
                                              const QVariantList& s11ph, const QVariantList& s21mg,
                                              const QVariantList& s21ph, const QVariantList& s12mg,
                                              const QVariantList& s12ph, const QVariantList& s22mg,
                                              const QVariantList& s22ph)
{
    // After the frequencies the lists come in pairs, mg then ph, for s11, s21, s12 and s22 in that
    // order. s21 stands before s12, and since the lists share one type a swap would go unnoticed.
    forward(worker, "setLoadAttenuator", [&](AccuracyTest& model) {
        model.setLoadAttenuator(freq_list, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
    });
}

void VNAThreadAccuracyTest::setLoadAttenuator(int num_atten, const QVariantList& freq_list, const QVariantList& s11mg,
                                              const QVariantList& s11ph, const QVariantList& s21mg,
                                              const QVariantList& s21ph, const QVariantList& s12mg,
                                              const QVariantList& s12ph, const QVariantList& s22mg,
                                              const QVariantList& s22ph)
{
    forward(worker, "setLoadAttenuator", [&](AccuracyTest& model) {
        // Ten arguments against nine in the overload above: num_atten in front is the only
        // difference, and the nine lists keep their order.
        model.setLoadAttenuator(num_atten, freq_list, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
    });
}

void VNAThreadAccuracyTest::setLoadAdapter(int PORT, const QVariantList& freq_list, const QVariantList& s11mg,
                                           const QVariantList& s11ph, const QVariantList& s21mg,
                                           const QVariantList& s21ph, const QVariantList& s12mg,
                                           const QVariantList& s12ph, const QVariantList& s22mg,
                                           const QVariantList& s22ph)
{
    // Has the same argument types as the ten-argument setLoadAttenuator, but the leading int is a
    // PORT here and an attenuator number there.
    forward(worker, "setLoadAdapter", [&](AccuracyTest& model) {
        model.setLoadAdapter(PORT, freq_list, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
    });
}

void VNAThreadAccuracyTest::setAttenuator(int PORT, int num_atten, const QVariantList& r_mg, const QVariantList& r_ph,
                                          const QVariantList& t_mg, const QVariantList& t_ph)
{
    // PORT comes before num_atten, so setAttenuator(1, 3, ...) means port 1, attenuator 3. Unlike
    // the setLoad slots, it takes no frequency list.
    forward(worker, "setAttenuator",
            [&](AccuracyTest& model) { model.setAttenuator(PORT, num_atten, r_mg, r_ph, t_mg, t_ph); });
}

void VNAThreadAccuracyTest::setLoadShort(int num_short, const QVariantList& freq_list, const QVariantList& s11mg,
                                         const QVariantList& s11ph)
{
    // Identified by num_short alone and carries its own frequency list, whereas setShort below
    // needs a PORT as well and takes no frequencies.
    forward(worker, "setLoadShort",
            [&](AccuracyTest& model) { model.setLoadShort(num_short, freq_list, s11mg, s11ph); });
}

void VNAThreadAccuracyTest::setShort(int PORT, int num_short, const QVariantList& S11_smith,
                                     const QVariantList& S11_max_smith, const QVariantList& S11mg,
                                     const QVariantList& S11ph)
{
    forward(worker, "setShort",
            [&](AccuracyTest& model) { model.setShort(PORT, num_short, S11_smith, S11_max_smith, S11mg, S11ph); });
}

void VNAThreadAccuracyTest::setS11_ELF_for_KX(const QVariantList& S11)
{
    forward(worker, "setS11_ELF_for_KX", [&](AccuracyTest& model) { model.setS11_ELF_for_KX(S11); });
}

void VNAThreadAccuracyTest::setS11_ELF_for_KX75(const QVariantList& S11_complex)
{
    forward(worker, "setS11_ELF_for_KX75", [&](AccuracyTest& model) { model.setS11_ELF_for_KX75(S11_complex); });
}

void VNAThreadAccuracyTest::removeS11_ELF_for_KX()
{
    // The wrapper keeps no copy of the lists given to the two setters above, so what is removed is
    // decided by the model alone.
    forward(worker, "removeS11_ELF_for_KX", [&](AccuracyTest& model) { model.removeS11_ELF_for_KX(); });
}

void VNAThreadAccuracyTest::updateBaseInfo()
{
    forward(worker, "updateBaseInfo", [&](AccuracyTest& model) { model.updateBaseInfo(); });
}

QVariantMap VNAThreadAccuracyTest::getTXYZCalibration(int port1, int port2, int num_calibration)
{
    // The empty map is both the fallback and the source of the result type. It comes back after
    // Remove() or when the model throws, so a caller cannot take an empty answer as proof that the
    // query ran.
    return forward(worker, "getTXYZCalibration", QVariantMap(),
                   [&](AccuracyTest& model) { return model.getTXYZCalibration(port1, port2, num_calibration); });
}

QVariantMap VNAThreadAccuracyTest::getTXYZCalibration(int port1, int port2)
{
    // Calibration number 1 is the default: getTXYZCalibration(1, 2) asks for ports 1 and 2 with
    // num_calibration 1.
    return getTXYZCalibration(port1, port2, 1);
}

QVariantMap VNAThreadAccuracyTest::getPATHCalibration(int PORT, int num_calibration)
{
    return forward(worker, "getPATHCalibration", QVariantMap(),
                   [&](AccuracyTest& model) { return model.getPATHCalibration(PORT, num_calibration); });
}

QVariantMap VNAThreadAccuracyTest::getPATHCalibration(int PORT)
{
    // Uses the same default as the short getTXYZCalibration, number 1; change both together if
    // they are to stay alike.
    return getPATHCalibration(PORT, 1);
}
