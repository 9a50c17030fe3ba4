/*
 * Turns each slot call into a call on one HighLowReflectionTest: the slot wraps its arguments in a
 * lambda and passes it to forward with the worker and the slot's name as text. Arguments reach the
 * model as they came, with no check or conversion here. The constructors store the test and attach
 * it before a slot can use it. The two shorter overloads fill in the missing last argument and
 * call the longer one, which does the forwarding.
 */
#include "VNAThreadHighLowReflectionTest.h"

#include "HighLowReflectionTest.h"

// Delegates so that storing and attaching happen in one place for both ways of construction. The
// new test gets no parent, as the other constructor expects.
VNAThreadHighLowReflectionTest::VNAThreadHighLowReflectionTest(QObject* parent)
    : VNAThreadHighLowReflectionTest(new HighLowReflectionTest(), parent)
{
}

VNAThreadHighLowReflectionTest::VNAThreadHighLowReflectionTest(HighLowReflectionTest* test, QObject* parent)
    : VNATemplateThreadAccTest(parent)
    , worker(test)
{
    // Done in the body because the base class is built before the member worker gets its value;
    // only here are both ready.
    attach(worker);
}

void VNAThreadHighLowReflectionTest::setReflectionLowLimit(double reflection_low_limit)
{
    // The lambda holds its arguments by reference, so forward has to finish running it before this
    // slot returns. The same goes for the other slots that take arguments.
    forward(worker, "setReflectionLowLimit",
            [&](HighLowReflectionTest& model) { model.setReflectionLowLimit(reflection_low_limit); });
}

void VNAThreadHighLowReflectionTest::setHighReflectionFormatLinear()
{
    forward(worker, "setHighReflectionFormatLinear",
            [&](HighLowReflectionTest& model) { model.setHighReflectionFormatLinear(); });
}

void VNAThreadHighLowReflectionTest::setUncertaintiesData(const QString& key, const QVariantList& data, uint index)
{
    forward(worker, "setUncertaintiesData",
            [&](HighLowReflectionTest& model) { model.setUncertaintiesData(key, data, index); });
}

void VNAThreadHighLowReflectionTest::setUncertaintiesData(const QString& key, const QVariantList& data)
{
    // Index 0 is used when the caller gives none. Calling the longer overload keeps a single
    // forwarding path, so both forms go out under one name.
    setUncertaintiesData(key, data, 0);
}

void VNAThreadHighLowReflectionTest::init(int device, int device_type, bool f_adapter, int num_atten_for_reflection,
                                          int count_short, int num_short_for_compression, const QVariant& exactPorts)
{
    forward(worker, "init", [&](HighLowReflectionTest& model) {
        model.init(device, device_type, f_adapter, num_atten_for_reflection, count_short, num_short_for_compression,
                   exactPorts);
    });
}

void VNAThreadHighLowReflectionTest::setFrequency(const QVariantList& vector_frequency)
{
    forward(worker, "setFrequency", [&](HighLowReflectionTest& model) { model.setFrequency(vector_frequency); });
}

void VNAThreadHighLowReflectionTest::setBaseCalibrationKit(const QVariantList& ed, const QVariantList& es,
                                                           const QVariantList& el, const QVariantList& er,
                                                           const QVariantList& et)
{
    // All five lists have the same type, so a swapped pair would compile unnoticed; the order ed,
    // es, el, er, et must match the model's.
    forward(worker, "setBaseCalibrationKit",
            [&](HighLowReflectionTest& model) { model.setBaseCalibrationKit(ed, es, el, er, et); });
}

void VNAThreadHighLowReflectionTest::setResidualParameters(const QVariantList& all_parameters)
{
    forward(worker, "setResidualParameters",
            [&](HighLowReflectionTest& model) { model.setResidualParameters(all_parameters); });
}

void VNAThreadHighLowReflectionTest::setCalibrationKit(const QVariantList& ed, const QVariantList& es,
                                                       const QVariantList& el, const QVariantList& er,
                                                       const QVariantList& et)
{
    // Differs from setBaseCalibrationKit only in the model method and the name text, so the two
    // must stay in step within each slot.
    forward(worker, "setCalibrationKit",
            [&](HighLowReflectionTest& model) { model.setCalibrationKit(ed, es, el, er, et); });
}

void VNAThreadHighLowReflectionTest::regObserver(const QString& name_object_js, const QString& name_object_qt,
                                                 const QVariantMap& arg)
{
    forward(worker, "regObserver",
            [&](HighLowReflectionTest& model) { model.regObserver(name_object_js, name_object_qt, arg); });
}

void VNAThreadHighLowReflectionTest::regObserver(const QString& name_object_js, const QString& name_object_qt)
{
    // An empty map takes the place of the missing argument.
    regObserver(name_object_js, name_object_qt, QVariantMap());
}

void VNAThreadHighLowReflectionTest::setLimit(const QString& test, int num_device, const QVariantList& limit_calc,
                                              const QVariantList& limit_meas)
{
    forward(worker, "setLimit",
            [&](HighLowReflectionTest& model) { model.setLimit(test, num_device, limit_calc, limit_meas); });
}

void VNAThreadHighLowReflectionTest::setLoadShort(int num_short, const QVariantList& freq_list,
                                                  const QVariantList& s11mg, const QVariantList& s11ph)
{
    forward(worker, "setLoadShort",
            [&](HighLowReflectionTest& model) { model.setLoadShort(num_short, freq_list, s11mg, s11ph); });
}

void VNAThreadHighLowReflectionTest::setShort(int PORT, int num_short, const QVariantList& S11_smith,
                                              const QVariantList& S11_max_smith, const QVariantList& S11mg,
                                              const QVariantList& S11ph)
{
    forward(worker, "setShort", [&](HighLowReflectionTest& model) {
        // The last four lists share one type, so only their position tells the model which is
        // which.
        model.setShort(PORT, num_short, S11_smith, S11_max_smith, S11mg, S11ph);
    });
}

void VNAThreadHighLowReflectionTest::updateBaseInfo()
{
    forward(worker, "updateBaseInfo", [&](HighLowReflectionTest& model) { model.updateBaseInfo(); });
}
