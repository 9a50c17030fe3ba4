/*
 * Puts a recording layer between a caller and a real accuracy test. A virtual call lands in an
 * override, which hands its name and arguments to CallLog::record and runs the real operation only
 * if record returns true. The layers follow the tests' own interfaces: Instrumented for the common
 * operations, InstrumentedReflection on top of it for the reflection tests, and one class per
 * concrete test for the rest. The log is held by shared_ptr, so the code that checks the calls can
 * keep it while the test works on another thread. An operation without an override goes straight
 * to the real test and leaves no entry.
 */
#ifndef INSTRUMENTEDTESTS_H
#define INSTRUMENTEDTESTS_H

// Accuracy tests that write down every operation their thread wrapper reaches, to put behind
// a wrapper (its constructor that takes the test).
//
// A call is written as name(arguments), each argument as compact JSON:
// setThru(1,[0.5],[2],[3]), init(2,1,false,0,1,0,"[0,2]"). By default the call stops there;
// with passOn the real test runs it as well. Remove always runs (it ends the worker thread).
// update() notes its thread, can be held at a gate (to look at the wrapper while a run is
// going) and marks the time it runs, so that a page call can tell whether it came in during
// a run; without passOn it ends with signalEndUpdate alone.

#include "Accuracy210KX.h"
#include "AccuracyTest.h"
#include "HighLowReflectionTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <memory>
#include <mutex>

// Shared between the checking thread and the thread the test runs on. `guard` covers only `calls`;
// the flags and counters are atomics and can be read without it, also while a run is held.
struct CallLog {
    std::mutex guard;
    QStringList calls;
    // Read anew at each call, so it can be switched between calls, for example after a recorded
    // set-up.
    std::atomic<bool> passOn { false };

    // update(): the thread of the last run; a run in progress; page calls that came in
    // while one was; with holdUpdates each run announces itself on `started` and waits for
    // `gate`.
    std::atomic<QThread*> updateThread { nullptr };
    // Covers the whole of update(), including the wait at the gate and the end signal.
    std::atomic<bool> inRun { false };
    std::atomic<int> runs { 0 };
    std::atomic<int> callsDuringRun { 0 };
    std::atomic<bool> holdUpdates { false };
    // Each held run adds one permit to `started` and takes one from `gate`. The checking side
    // acquires `started`, looks at the wrapper, then releases `gate` once per run; a permit left
    // over lets the next held run pass without waiting.
    QSemaphore started;
    QSemaphore gate;

    // Writes one call and tells the override whether to run the real operation. The entry is made
    // before the operation runs, and the lock is gone by the time the override goes on, so a real
    // operation may call other recorded ones without blocking itself.
    template <typename... Args>
    bool record(const char* name, const Args&... args)
    {
        // Only the flag decides, not the calling thread: a recorded call that the run itself makes
        // is counted as well.
        if (inRun)
            ++callsDuringRun;
        // Each argument becomes one element, so a list stays nested: setFrequency with 1 and 2
        // gives [[1,2]], not [1,2]. Without arguments the list is empty.
        const QVariantList values { QVariant::fromValue(args)... };
        QByteArray text = QJsonDocument(QJsonArray::fromVariantList(values)).toJson(QJsonDocument::Compact);
        // Cuts the outer brackets of the array: [0,[1,2]] becomes 0,[1,2], and [] becomes nothing,
        // so that clear is written as clear().
        text = text.mid(1, text.size() - 2);
        std::lock_guard<std::mutex> lock(guard);
        // Both places are filled by one arg call, so a percent sign inside an argument's text is
        // not taken for a place marker.
        calls << QStringLiteral("%1(%2)").arg(QLatin1String(name), QString::fromUtf8(text));
        return passOn;
    }

    // Hands over the calls since the last time and leaves the list empty, so each step of a test
    // can be checked by itself. The counters `runs` and `callsDuringRun` keep counting.
    QStringList taken()
    {
        std::lock_guard<std::mutex> lock(guard);
        QStringList all;
        all.swap(calls);
        return all;
    }
};

// The operations every accuracy test has (page protocol and test information).
template <typename Test>
class Instrumented : public Test {
public:
    // The parameter hides the member of the same name; the initializer moves the one into the
    // other. Calls that the constructor of Test makes are not recorded, because the overrides are
    // not in place until it has finished.
    explicit Instrumented(std::shared_ptr<CallLog> log)
        : log(std::move(log))
    {
    }

    void regObserver(const QString& js, const QString& qt, const QVariantMap& arg) override
    {
        // The pattern of the overrides below: the qualified Test:: call reaches the real operation
        // directly, where an unqualified one would come back to this override and recurse.
        if (log->record("regObserver", js, qt, arg))
            Test::regObserver(js, qt, arg);
    }
    void SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r) override
    {
        if (log->record("SetMarker", name_plot, num_masker, frequency_l, frequency_r))
            Test::SetMarker(name_plot, num_masker, frequency_l, frequency_r);
    }
    QVariantMap GetNewData(const QString& name) override
    {
        // Without passOn the answer names what was asked for, {"fetched": name}, so a caller can
        // check that the reply belongs to its request.
        return log->record("GetNewData", name) ? Test::GetNewData(name) : QVariantMap { { "fetched", name } };
    }
    void clear() override
    {
        if (log->record("clear"))
            Test::clear();
    }
    void Remove() override
    {
        // The result of record is ignored here: passOn has no say over Remove.
        log->record("Remove");
        Test::Remove();
    }
    // Not written to `calls`: a run shows only in `runs`, `updateThread` and `inRun`.
    void update() override
    {
        log->updateThread = QThread::currentThread();
        // Set before `started` is released: whoever acquires that permit finds the run already
        // marked, and calls that arrive from then on are counted.
        log->inRun = true;
        ++log->runs;
        // If no permit comes within 30 seconds, the run simply goes on.
        if (log->holdUpdates) {
            log->started.release();
            // Bounded: an update run on the page's thread must fail the test, not hang it.
            log->gate.tryAcquire(1, 30000);
        }
        // The real update is left to report its own end. Otherwise the signal is sent here, so
        // that a listener waiting for the end of the run still gets it.
        if (log->passOn)
            Test::update();
        else
            emit this->signalEndUpdate();
        // Cleared last: a slot that the end signal calls directly still runs inside the marked
        // time, and a recorded call it makes is counted.
        log->inRun = false;
    }
    void setFrequency(const QVariantList& f) override
    {
        if (log->record("setFrequency", f))
            Test::setFrequency(f);
    }
    void setResidualParameters(const QVariantList& p) override
    {
        if (log->record("setResidualParameters", p))
            Test::setResidualParameters(p);
    }
    void setBaseCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                               const QVariantList& er, const QVariantList& et) override
    {
        if (log->record("setBaseCalibrationKit", ed, es, el, er, et))
            Test::setBaseCalibrationKit(ed, es, el, er, et);
    }
    void setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                           const QVariantList& er, const QVariantList& et) override
    {
        if (log->record("setCalibrationKit", ed, es, el, er, et))
            Test::setCalibrationKit(ed, es, el, er, et);
    }

protected:
    // Protected, because the derived classes record through it too.
    std::shared_ptr<CallLog> log;
};

// The operations the reflection tests share.
template <typename Test>
class InstrumentedReflection : public Instrumented<Test> {
public:
    using Instrumented<Test>::Instrumented;

    void setReflectionLowLimit(double limit) override
    {
        // `this->` is needed in this template: the base depends on Test, and a plain `log` would
        // not be looked up there.
        if (this->log->record("setReflectionLowLimit", limit))
            Test::setReflectionLowLimit(limit);
    }
    void setHighReflectionFormatLinear() override
    {
        if (this->log->record("setHighReflectionFormatLinear"))
            Test::setHighReflectionFormatLinear();
    }
    // No default arguments are declared here, so a call through the instrumented type must give
    // the index, even if the real test's declaration has a default for it.
    void setUncertaintiesData(const QString& key, const QVariantList& data, uint index) override
    {
        if (this->log->record("setUncertaintiesData", key, data, index))
            Test::setUncertaintiesData(key, data, index);
    }
    // An empty list is written as [], so the places of the other arguments hold: the limits of
    // "high_reflection" in the accuracy run end with ,[]).
    void setLimit(const QString& test, int num_device, const QVariantList& calc, const QVariantList& meas) override
    {
        if (this->log->record("setLimit", test, num_device, calc, meas))
            Test::setLimit(test, num_device, calc, meas);
    }
    void setLoadShort(int num_short, const QVariantList& f, const QVariantList& mg, const QVariantList& ph) override
    {
        if (this->log->record("setLoadShort", num_short, f, mg, ph))
            Test::setLoadShort(num_short, f, mg, ph);
    }
    void setShort(int PORT, int num_short, const QVariantList& smith, const QVariantList& smith_max,
                  const QVariantList& mg, const QVariantList& ph) override
    {
        if (this->log->record("setShort", PORT, num_short, smith, smith_max, mg, ph))
            Test::setShort(PORT, num_short, smith, smith_max, mg, ph);
    }
    // With passOn, a real operation that calls this one virtually on its own object leaves an
    // entry here too, after its own.
    void updateBaseInfo() override
    {
        if (this->log->record("updateBaseInfo"))
            Test::updateBaseInfo();
    }
};

// Adds the operations of the two-port test. The base is no longer a template parameter, so `log`
// is found without `this->`.
class InstrumentedAccuracyTest : public InstrumentedReflection<AccuracyTest> {
public:
    using InstrumentedReflection::InstrumentedReflection;

    void disableWizard() override
    {
        if (log->record("disableWizard"))
            AccuracyTest::disableWizard();
    }
    void disableUncorrected() override
    {
        if (log->record("disableUncorrected"))
            AccuracyTest::disableUncorrected();
    }
    void disableTransmission() override
    {
        if (log->record("disableTransmission"))
            AccuracyTest::disableTransmission();
    }
    // The arguments are written by position, without names. The set-up step of the accuracy run
    // for two ports reads init(2,2,false,2,0,true,true,1,0): two attenuators, attenuator 0 for
    // reflection, both switches on, one short, short 0 for compression.
    void init(int device, int device_type, bool f_adapter, int count_attenuators, int num_atten_for_reflection,
              bool stabilities, bool compression, int count_short, int num_short_for_compression) override
    {
        if (log->record("init", device, device_type, f_adapter, count_attenuators, num_atten_for_reflection,
                        stabilities, compression, count_short, num_short_for_compression))
            AccuracyTest::init(device, device_type, f_adapter, count_attenuators, num_atten_for_reflection,
                               stabilities, compression, count_short, num_short_for_compression);
    }
    void setCalibration(int PORT, int num, const QVariantList& ed, const QVariantList& es,
                        const QVariantList& er) override
    {
        if (log->record("setCalibration", PORT, num, ed, es, er))
            AccuracyTest::setCalibration(PORT, num, ed, es, er);
    }
    using InstrumentedReflection::setLimit;
    // An override hides the inherited setLimit with four arguments, hence the using-declaration
    // above. Both are written under the same name; the second argument tells them apart, a quoted
    // name here and a number there.
    void setLimit(const QString& test, const QString& name_meas_value, const QVariantList& limit) override
    {
        if (log->record("setLimit", test, name_meas_value, limit))
            AccuracyTest::setLimit(test, name_meas_value, limit);
    }
    void setThru(int PORT, const QVariantList& r, const QVariantList& t, const QVariantList& t_max) override
    {
        if (log->record("setThru", PORT, r, t, t_max))
            AccuracyTest::setThru(PORT, r, t, t_max);
    }
    void setReceiver(int PORT, const QVariantList& r, const QVariantList& t) override
    {
        if (log->record("setReceiver", PORT, r, t))
            AccuracyTest::setReceiver(PORT, r, t);
    }
    void setLoadAttenuator(const QVariantList& f, const QVariantList& s11mg, const QVariantList& s11ph,
                           const QVariantList& s21mg, const QVariantList& s21ph, const QVariantList& s12mg,
                           const QVariantList& s12ph, const QVariantList& s22mg, const QVariantList& s22ph) override
    {
        if (log->record("setLoadAttenuator", f, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph))
            AccuracyTest::setLoadAttenuator(f, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
    }
    // Shares its name in the log with the overload above; this one starts with the attenuator's
    // number and has ten arguments instead of nine.
    void setLoadAttenuator(int num_atten, const QVariantList& f, const QVariantList& s11mg, const QVariantList& s11ph,
                           const QVariantList& s21mg, const QVariantList& s21ph, const QVariantList& s12mg,
                           const QVariantList& s12ph, const QVariantList& s22mg, const QVariantList& s22ph) override
    {
        if (log->record("setLoadAttenuator", num_atten, f, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph))
            AccuracyTest::setLoadAttenuator(num_atten, f, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
    }
    void setLoadAdapter(int PORT, const QVariantList& f, const QVariantList& s11mg, const QVariantList& s11ph,
                        const QVariantList& s21mg, const QVariantList& s21ph, const QVariantList& s12mg,
                        const QVariantList& s12ph, const QVariantList& s22mg, const QVariantList& s22ph) override
    {
        if (log->record("setLoadAdapter", PORT, f, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph))
            AccuracyTest::setLoadAdapter(PORT, f, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
    }
    void setAttenuator(int PORT, int num_atten, const QVariantList& r_mg, const QVariantList& r_ph,
                       const QVariantList& t_mg, const QVariantList& t_ph) override
    {
        if (log->record("setAttenuator", PORT, num_atten, r_mg, r_ph, t_mg, t_ph))
            AccuracyTest::setAttenuator(PORT, num_atten, r_mg, r_ph, t_mg, t_ph);
    }
    void setS11_ELF_for_KX(const QVariantList& S11) override
    {
        if (log->record("setS11_ELF_for_KX", S11))
            AccuracyTest::setS11_ELF_for_KX(S11);
    }
    void setS11_ELF_for_KX75(const QVariantList& S11) override
    {
        if (log->record("setS11_ELF_for_KX75", S11))
            AccuracyTest::setS11_ELF_for_KX75(S11);
    }
    void removeS11_ELF_for_KX() override
    {
        if (log->record("removeS11_ELF_for_KX"))
            AccuracyTest::removeS11_ELF_for_KX();
    }
    // Without passOn the answer holds both ports in one number: 0 and 1 give 1, 1 and 0 give 10, 2
    // and 3 give 23. That is unambiguous for one-digit ports. `num` appears only in the log.
    QVariantMap getTXYZCalibration(int port1, int port2, int num) override
    {
        return log->record("getTXYZCalibration", port1, port2, num) ? AccuracyTest::getTXYZCalibration(port1, port2, num)
                                                                       : QVariantMap { { "pair", port1 * 10 + port2 } };
    }
    QVariantMap getPATHCalibration(int PORT, int num) override
    {
        return log->record("getPATHCalibration", PORT, num) ? AccuracyTest::getPATHCalibration(PORT, num)
                                                              : QVariantMap { { "port", PORT } };
    }
};

// Differs from its base only in init; the rest comes from the two shared layers.
class InstrumentedHighLowReflectionTest : public InstrumentedReflection<HighLowReflectionTest> {
public:
    using InstrumentedReflection::InstrumentedReflection;

    // In the example at the top, init(2,1,false,0,1,0,"[0,2]"), the last value is exactPorts. The
    // quotes show that it was passed as a string; a list would be written as [0,2].
    void init(int device, int device_type, bool f_adapter, int num_atten_for_reflection, int count_short,
              int num_short_for_compression, const QVariant& exactPorts) override
    {
        if (log->record("init", device, device_type, f_adapter, num_atten_for_reflection, count_short,
                        num_short_for_compression, exactPorts))
            HighLowReflectionTest::init(device, device_type, f_adapter, num_atten_for_reflection, count_short,
                                        num_short_for_compression, exactPorts);
    }
};

// Builds on Instrumented directly, since the overrides of InstrumentedReflection compile only over
// a test that declares those operations as virtual.
class InstrumentedAccuracy210KX : public Instrumented<Accuracy210KX> {
public:
    using Instrumented::Instrumented;

    // A caller that knows only Accuracy210KX is recorded as well, since the calls are virtual.
    // setUpModel with KX ends in setCountPorts(1), setDevice(0), setDeviceType(1), and with
    // Marlow210 in setCountPorts(2), setDevice(5), setDeviceType(2).
    void setCountPorts(int count) override
    {
        if (log->record("setCountPorts", count))
            Accuracy210KX::setCountPorts(count);
    }
    void setDeviceType(int type) override
    {
        if (log->record("setDeviceType", type))
            Accuracy210KX::setDeviceType(type);
    }
    void setDevice(int device) override
    {
        if (log->record("setDevice", device))
            Accuracy210KX::setDevice(device);
    }
    void init(int reflection, int transmission, int noise_floor) override
    {
        if (log->record("init", reflection, transmission, noise_floor))
            Accuracy210KX::init(reflection, transmission, noise_floor);
    }
    void setUncorrectedEnabled(bool enable) override
    {
        if (log->record("setUncorrectedEnabled", enable))
            Accuracy210KX::setUncorrectedEnabled(enable);
    }
    void setUncorrectedLimit(const QString& name, const QVariantList& limit) override
    {
        if (log->record("setUncorrectedLimit", name, limit))
            Accuracy210KX::setUncorrectedLimit(name, limit);
    }
    void setResidualBands(const QString& name, const QVariantList& bands) override
    {
        if (log->record("setResidualBands", name, bands))
            Accuracy210KX::setResidualBands(name, bands);
    }
    void setCalibrationPower(const QVariantList& bands) override
    {
        if (log->record("setCalibrationPower", bands))
            Accuracy210KX::setCalibrationPower(bands);
    }
    void setTransmissionIfbw(const QVariantList& bands) override
    {
        if (log->record("setTransmissionIfbw", bands))
            Accuracy210KX::setTransmissionIfbw(bands);
    }
    // A map is written as a JSON object with its keys sorted, so the text does not depend on the
    // order in which the caller filled it.
    void setReflectionLinScale(int band, const QVariantMap& scale) override
    {
        if (log->record("setReflectionLinScale", band, scale))
            Accuracy210KX::setReflectionLinScale(band, scale);
    }
    void setReflectionLogScale(int band, const QVariantMap& scale) override
    {
        if (log->record("setReflectionLogScale", band, scale))
            Accuracy210KX::setReflectionLogScale(band, scale);
    }
    void setTransmissionLogScale(int band, const QVariantMap& scale) override
    {
        if (log->record("setTransmissionLogScale", band, scale))
            Accuracy210KX::setTransmissionLogScale(band, scale);
    }
    void setUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                               const QVariantList& er, const QVariantList& et) override
    {
        if (log->record("setUserCalibrationKit", ed, es, el, er, et))
            Accuracy210KX::setUserCalibrationKit(ed, es, el, er, et);
    }
    // Takes the same five lists in the same order as the user kit's two operations, so only the
    // recorded name tells the three apart.
    void updateRefCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                 const QVariantList& er, const QVariantList& et) override
    {
        if (log->record("updateRefCalibrationKit", ed, es, el, er, et))
            Accuracy210KX::updateRefCalibrationKit(ed, es, el, er, et);
    }
    void updateUserCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                  const QVariantList& er, const QVariantList& et) override
    {
        if (log->record("updateUserCalibrationKit", ed, es, el, er, et))
            Accuracy210KX::updateUserCalibrationKit(ed, es, el, er, et);
    }
    void setCalibration(int PORT, int num, const QVariantList& ed, const QVariantList& es,
                        const QVariantList& er) override
    {
        if (log->record("setCalibration", PORT, num, ed, es, er))
            Accuracy210KX::setCalibration(PORT, num, ed, es, er);
    }
    // Three arguments, without the t_max list that AccuracyTest::setThru takes, so the entries of
    // the two tests differ in length.
    void setThru(int PORT, const QVariantList& r, const QVariantList& t) override
    {
        if (log->record("setThru", PORT, r, t))
            Accuracy210KX::setThru(PORT, r, t);
    }
    void setS11_ELF_for_KX(const QVariantList& S11) override
    {
        if (log->record("setS11_ELF_for_KX", S11))
            Accuracy210KX::setS11_ELF_for_KX(S11);
    }
    void setNoiseFloor(const QVariantList& max, const QVariantMap& meas) override
    {
        if (log->record("setNoiseFloor", max, meas))
            Accuracy210KX::setNoiseFloor(max, meas);
    }
};

#endif // INSTRUMENTEDTESTS_H
