#ifndef BASEACCTEST_H
#define BASEACCTEST_H

#include "BaseInfo.h"
#include "TemplateAccTest.h"

#include <QVariantList>

// What the accuracy tests share: the test information record, the slots that fill it
// and the test's one result table, published under "table_result".
//
// The setters write the test's own record only; the result blocks hold copies and see the
// change when the test pushes its record to them (the tests' updateBaseInfo, and their own
// setCalibrationKit, which ends with it).
class BaseAccTest : public TemplateAccTest
{
    Q_OBJECT

public:
    // A default record with a new, empty result table.
    explicit BaseAccTest(QObject* parent = nullptr);
    ~BaseAccTest() override;

public slots:
    void setCountPorts(int count_ports);
    void setDeviceType(int device_type);
    void setDevice(int device);
    // Replaces the grid; a cell that is not a number reads as 0.
    virtual void setFrequency(const QVariantList& new_vector_frequency);
    // Rows [start, stop, ten values].
    virtual void setResidualParameters(const QVariantList& all_parameters);
    // Both replace the user's kit from rows [start, stop, value] per term; the reference
    // kit is left alone and no block is refreshed.
    virtual void setBaseCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                       const QVariantList& er, const QVariantList& et);
    virtual void setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                   const QVariantList& er, const QVariantList& et);

protected:
    // The table's script objects (each once) and, from arg's "string_res", its rows.
    void regObserverTableResult(const QString& js_name, const QVariantMap& arg) override;
    // Announces the table to each of its script objects when it changed.
    void updateTableResult() override;
    QVariantMap getTableResult() override;
    std::function<void()> restorePoint() override;

    BaseInfo info;
};

#endif // BASEACCTEST_H
