#ifndef HIGHLOWREFLECTIONTEST_H
#define HIGHLOWREFLECTIONTEST_H

#include "BaseAccTest.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVector>

#include <memory>
#include <vector>

class HighReflection;
class LowReflection;

// The model of the high- and low-reflection page: two shorts on each port to be checked,
// the first the low-reflection and the second the high-reflection standard, each judged
// against its reference file by a high-reflection block ("low_refl_short_…" and
// "high_refl_short_…"). A low-reflection block is kept with its limits; no slot feeds it
// measurements.
//
// The blocks exist from init() on. Before it, and for a short that init() did not build,
// the data and limit slots change nothing and say so at debug level: the page's table
// clearing may run before its model is set up. A slot reads all of its lists before it
// stores anything; a malformed list reaches the page as signalError.
class HighLowReflectionTest : public BaseAccTest
{
    Q_OBJECT

public:
    explicit HighLowReflectionTest(QObject* parent = nullptr);
    ~HighLowReflectionTest() override;

    // Slots of the base, replaced (the base's meta entries call them).
    void clear() override;
    void setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                           const QVariantList& er, const QVariantList& et) override;

    // The page's port list: every digit of the text counts alone ("[0,2]" gives 0 and 2).
    static QVector<int> shownPorts(const QVariant& exactPorts);

    // Kept from init() for the page; this test does not use them.
    bool f_adapter = false;
    int num_short_for_compression = 0;

    int num_atten_for_reflection = 0;
    int count_short = 1;
    int high_reflection_format = 1;
    std::unique_ptr<LowReflection> low_reflection;
    std::vector<std::unique_ptr<HighReflection>> high_reflections;

    const BaseInfo& baseInfo() const { return info; }

public slots:
    virtual void setReflectionLowLimit(double reflection_low_limit);
    // Takes effect for the blocks of the next init().
    virtual void setHighReflectionFormatLinear();
    virtual void setUncertaintiesData(const QString& key, const QVariantList& data, uint index);
    virtual void setUncertaintiesData(const QString& key, const QVariantList& data);
    virtual void init(int set_device, int set_device_type, bool set_f_adapter, int set_num_atten_for_reflection,
                      int set_count_short, int set_num_short_for_compression, const QVariant& exactPorts);
    // "low_reflection" (the bands and sweep of device num_atten_for_reflection) or
    // "high_reflection" (the bands of short num_device).
    virtual void setLimit(const QString& test, int num_device, const QVariantList& limit_calc, const QVariantList& limit_meas);
    // A short's reference file (MHz, dB, degrees), brought onto the grid.
    virtual void setLoadShort(int num_short, const QVariantList& freq_list, const QVariantList& s11mg,
                              const QVariantList& s11ph);
    // A short measured at PORT; this page sends the two Smith lists empty.
    virtual void setShort(int PORT, int num_short, const QVariantList& S11_smith, const QVariantList& S11_max_smith,
                          const QVariantList& S11mg, const QVariantList& S11ph);
    virtual void updateBaseInfo();

private:
    void build(int set_device, int set_device_type, bool set_f_adapter, int set_num_atten_for_reflection,
               int set_count_short, int set_num_short_for_compression, const QVariant& exactPorts);
    QSharedPointer<VNAViewer> newPlot(const QString& name);
    void pushBaseInfo();
    // False, with a debug line naming `slot`, before init() or for a short not built.
    bool hasShort(const char* slot, int num_short) const;
};

#endif // HIGHLOWREFLECTIONTEST_H
