/*
 * Declares the page's side of an accuracy test: slots the page calls by name, each backed by a
 * method of AccuracyTest that runs under the base class's lock. The page builds the object, feeds
 * it settings and measured lists, and reads calibration data back through the get slots. Updating,
 * markers, clearing and removal are inherited from the base class, which also carries the test's
 * announcements back as signals. After Remove() the setters do nothing and the get slots answer an
 * empty map.
 */
#ifndef VNATHREADACCURACYTEST_H
#define VNATHREADACCURACYTEST_H

#include "VNATemplateThreadAccTest.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// Only pointers to the test appear in this header, so a forward declaration is enough and users of
// the wrapper need not include the test itself.
class AccuracyTest;

// The live accuracy test of a page (computation kind 2): every slot forwards to the
// AccuracyTest on the page's thread under the wrapper's lock.
class VNAThreadAccuracyTest : public VNATemplateThreadAccTest {
    Q_OBJECT

public:
    // Creates its own AccuracyTest. The argument's static type picks the constructor: an
    // AccuracyTest pointer is taken as the test, a plain QObject pointer as the parent. A bare
    // nullptr fits both and does not compile.
    explicit VNAThreadAccuracyTest(QObject* parent = nullptr);
    // Serves the page with `test` (created without a parent; the wrapper ends it): the
    // wrapper's tests put an instrumented test here.
    explicit VNAThreadAccuracyTest(AccuracyTest* test, QObject* parent = nullptr);

public slots:
    // One signature per arity, no default argument: the page resolves overloads by count.
    void setReflectionLowLimit(double reflection_low_limit);
    void setHighReflectionFormatLinear();
    void setUncertaintiesData(const QString& key, const QVariantList& data, uint index);
    // Same as the form above with index 0.
    void setUncertaintiesData(const QString& key, const QVariantList& data);
    void disableWizard();
    void disableUncorrected();
    void disableTransmission();
    // The order must match the model's init, because ints and bools convert into each other
    // without an error.
    void init(int device, int device_type, bool f_adapter, int count_attenuators, int num_atten_for_reflection,
              bool enabled_stabilities, bool enabled_compression, int count_short, int num_short_for_compression);
    void setFrequency(const QVariantList& vector_frequency);
    void setBaseCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                               const QVariantList& er, const QVariantList& et);
    void setResidualParameters(const QVariantList& all_parameters);
    void setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                           const QVariantList& er, const QVariantList& et);
    void setCalibration(int PORT, int num_calibration, const QVariantList& ed, const QVariantList& es,
                        const QVariantList& er);
    void regObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    void regObserver(const QString& name_object_js, const QString& name_object_qt);
    void setLimit(const QString& test, const QString& name_meas_value, const QVariantList& limit);
    void setLimit(const QString& test, int num_device, const QVariantList& limit_calc, const QVariantList& limit_meas);
    void setThru(int PORT, const QVariantList& r, const QVariantList& t, const QVariantList& t_max);
    void setReceiver(int PORT, const QVariantList& r, const QVariantList& t);
    // One frequency list, then mg and ph pairs for s11, s21, s12 and s22; the next overload and
    // setLoadAdapter put one int in front.
    void setLoadAttenuator(const QVariantList& freq_list, const QVariantList& s11mg, const QVariantList& s11ph,
                           const QVariantList& s21mg, const QVariantList& s21ph, const QVariantList& s12mg,
                           const QVariantList& s12ph, const QVariantList& s22mg, const QVariantList& s22ph);
    void setLoadAttenuator(int num_atten, const QVariantList& freq_list, const QVariantList& s11mg,
                           const QVariantList& s11ph, const QVariantList& s21mg, const QVariantList& s21ph,
                           const QVariantList& s12mg, const QVariantList& s12ph, const QVariantList& s22mg,
                           const QVariantList& s22ph);
    void setLoadAdapter(int PORT, const QVariantList& freq_list, const QVariantList& s11mg, const QVariantList& s11ph,
                        const QVariantList& s21mg, const QVariantList& s21ph, const QVariantList& s12mg,
                        const QVariantList& s12ph, const QVariantList& s22mg, const QVariantList& s22ph);
    void setAttenuator(int PORT, int num_atten, const QVariantList& r_mg, const QVariantList& r_ph,
                       const QVariantList& t_mg, const QVariantList& t_ph);
    void setLoadShort(int num_short, const QVariantList& freq_list, const QVariantList& s11mg,
                      const QVariantList& s11ph);
    void setShort(int PORT, int num_short, const QVariantList& S11_smith, const QVariantList& S11_max_smith,
                  const QVariantList& S11mg, const QVariantList& S11ph);
    void setS11_ELF_for_KX(const QVariantList& S11);
    void setS11_ELF_for_KX75(const QVariantList& S11_complex);
    void removeS11_ELF_for_KX();
    void updateBaseInfo();
    QVariantMap getTXYZCalibration(int port1, int port2, int num_calibration);
    // Uses calibration number 1, as does the one-argument getPATHCalibration.
    QVariantMap getTXYZCalibration(int port1, int port2);
    QVariantMap getPATHCalibration(int PORT, int num_calibration);
    QVariantMap getPATHCalibration(int PORT);

private:
    // The test under its concrete type, for use as the first argument of forward(). It is not
    // cleared by Remove(), after which the test is deleted on its thread, so it must not be
    // dereferenced directly.
    AccuracyTest* worker;
};

#endif // VNATHREADACCURACYTEST_H
