#ifndef VNATHREADHIGHLOWREFLECTIONTEST_H
#define VNATHREADHIGHLOWREFLECTIONTEST_H

#include "VNATemplateThreadAccTest.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class HighLowReflectionTest;

// The live high and low reflection test of a page (computation kind 5): every slot
// forwards to the HighLowReflectionTest on the page's thread under the wrapper's lock.
class VNAThreadHighLowReflectionTest : public VNATemplateThreadAccTest {
    Q_OBJECT

public:
    explicit VNAThreadHighLowReflectionTest(QObject* parent = nullptr);
    // Serves the page with `test` (created without a parent; the wrapper ends it): the
    // wrapper's tests put an instrumented test here.
    explicit VNAThreadHighLowReflectionTest(HighLowReflectionTest* test, QObject* parent = nullptr);

public slots:
    // One signature per arity, no default argument: the page resolves overloads by count.
    void setReflectionLowLimit(double reflection_low_limit);
    void setHighReflectionFormatLinear();
    void setUncertaintiesData(const QString& key, const QVariantList& data, uint index);
    void setUncertaintiesData(const QString& key, const QVariantList& data);
    void init(int device, int device_type, bool f_adapter, int num_atten_for_reflection, int count_short,
              int num_short_for_compression, const QVariant& exactPorts);
    void setFrequency(const QVariantList& vector_frequency);
    void setBaseCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                               const QVariantList& er, const QVariantList& et);
    void setResidualParameters(const QVariantList& all_parameters);
    void setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                           const QVariantList& er, const QVariantList& et);
    void regObserver(const QString& name_object_js, const QString& name_object_qt, const QVariantMap& arg);
    void regObserver(const QString& name_object_js, const QString& name_object_qt);
    void setLimit(const QString& test, int num_device, const QVariantList& limit_calc, const QVariantList& limit_meas);
    void setLoadShort(int num_short, const QVariantList& freq_list, const QVariantList& s11mg,
                      const QVariantList& s11ph);
    void setShort(int PORT, int num_short, const QVariantList& S11_smith, const QVariantList& S11_max_smith,
                  const QVariantList& S11mg, const QVariantList& S11ph);
    void updateBaseInfo();

private:
    HighLowReflectionTest* worker;
};

#endif // VNATHREADHIGHLOWREFLECTIONTEST_H
