#ifndef BASEACCTEST_H
#define BASEACCTEST_H

#include "BaseInfo.h"
#include "TemplateAccTest.h"

#include <QVariantList>

class ShortMeasurement;
class ShortReference;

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
    virtual void setCountPorts(int count_ports);
    virtual void setDeviceType(int device_type);
    virtual void setDevice(int device);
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

    // A short's reference file (MHz, dB, degrees) brought onto the grid. False, with a
    // warning naming `owner`, when it cannot be placed there (no grid, no frequencies or no
    // S11 data): the caller keeps the reference it had. A list whose length differs from the
    // frequencies' throws VNAMath::Exception.
    bool shortReferenceOnGrid(const char* owner, const QVariantList& freq_list, const QVariantList& s11mg,
                              const QVariantList& s11ph, ShortReference& reference) const;
    // A short's measurement from the page's lists: two flat complex lists (an odd length
    // throws VNAMath::Exception), magnitude in dB and phase in degrees.
    static void readShortMeasurement(const QVariantList& S11_smith, const QVariantList& S11_max_smith,
                                     const QVariantList& S11mg, const QVariantList& S11ph, ShortMeasurement& measurement);

    BaseInfo info;
};

#endif // BASEACCTEST_H
