/*
 * Keeps one low-reflection block and a row of high-reflection blocks in step with the test
 * information and routes the page's calls to them. init() fills info first, rebuilds the blocks
 * from it, gives each block a magnitude and a phase viewer and then sends the grid to the viewers.
 * A new low limit or uncertainty table is only stored in info; the existing blocks receive it when
 * pushBaseInfo() next runs, through updateBaseInfo() or setCalibrationKit().
 */
#include "HighLowReflectionTest.h"

#include "Bands.h"
#include "CalKitBands.h"
#include "DeviceLimit.h"
#include "HighReflection.h"
#include "LowReflection.h"
#include "PlotDataThreeLimit.h"
#include "PlotDataTwoLimit.h"
#include "ShortReference.h"
#include "ShortMeasurement.h"
#include "VNAMath.h"
#include "VNAPlot.h"

#include <QDebug>

namespace {

const int kPortCount = 4;

// The viewers of short i: the page shows the low-reflection standard (0) and the
// high-reflection standard (1); a later short has no viewer of its own name.
QString shortPlotName(int i, const char* part)
{
    if (i == 0)
        return QStringLiteral("low_refl_short_%1").arg(QLatin1String(part));
    if (i == 1)
        return QStringLiteral("high_refl_short_%1").arg(QLatin1String(part));
    return QString();
}

} // namespace

HighLowReflectionTest::HighLowReflectionTest(QObject* parent)
    : BaseAccTest(parent)
{
}

// Defined here, where the block types are complete, because unique_ptr needs the full type to
// delete its object.
HighLowReflectionTest::~HighLowReflectionTest()
{
    // Popping from the back fixes the order, last short first; clearing the vector in one call
    // would leave the order to the library.
    while (!high_reflections.empty())
        high_reflections.pop_back();
    low_reflection.reset();
}

QVector<int> HighLowReflectionTest::shownPorts(const QVariant& exactPorts)
{
    QVector<int> ports;
    // A value that is not text (a list, a map) reads as empty.
    const QString text = exactPorts.toString();
    for (const QChar c : text) {
        // The range admits ASCII digits only, and order and repeats are kept: "[2,0,2]" gives 2,
        // 0, 2, while "12" gives 1 and 2 and "-1" gives 1.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ports.append(c.unicode() - '0');
    }
    return ports;
}

void HighLowReflectionTest::setReflectionLowLimit(double reflection_low_limit)
{
    guarded("setReflectionLowLimit", [&] { info.reflection_low_limit = reflection_low_limit; });
}

void HighLowReflectionTest::setHighReflectionFormatLinear()
{
    // The value lasts over later init() calls, since no method here sets it back to 1.
    guarded("setHighReflectionFormatLinear", [&] { high_reflection_format = 0; });
}

void HighLowReflectionTest::setUncertaintiesData(const QString& key, const QVariantList& data, uint index)
{
    // The blocks are not told here, so the page can send several tables and then call
    // updateBaseInfo() once.
    guarded("setUncertaintiesData", [&] { info.setUncertaintiesData(key, data, index); });
}

void HighLowReflectionTest::setUncertaintiesData(const QString& key, const QVariantList& data)
{
    guarded("setUncertaintiesData", [&] { info.setUncertaintiesData(key, data, 0); });
}

void HighLowReflectionTest::init(int set_device, int set_device_type, bool set_f_adapter,
                                 int set_num_atten_for_reflection, int set_count_short,
                                 int set_num_short_for_compression, const QVariant& exactPorts)
{
    guarded("init", [&] {
        build(set_device, set_device_type, set_f_adapter, set_num_atten_for_reflection, set_count_short,
              set_num_short_for_compression, exactPorts);
    });
}

void HighLowReflectionTest::build(int set_device, int set_device_type, bool set_f_adapter,
                                  int set_num_atten_for_reflection, int set_count_short,
                                  int set_num_short_for_compression, const QVariant& exactPorts)
{
    // These fields must be set before the blocks are made, because the blocks are constructed from
    // info.
    info.device_type = set_device_type;
    info.device = set_device;
    info.count_ports = set_device_type;
    f_adapter = set_f_adapter;
    num_atten_for_reflection = set_num_atten_for_reflection;
    // A negative count becomes 0, which leaves the test with a low-reflection block and no shorts.
    count_short = qMax(set_count_short, 0);
    num_short_for_compression = set_num_short_for_compression;

    const QVector<int> ports = shownPorts(exactPorts);
    low_reflection = std::make_unique<LowReflection>(info, ports);

    // init() may run again, so the earlier shorts go first; otherwise the new ones would be
    // appended behind them and short numbers would still reach the old blocks.
    while (!high_reflections.empty())
        high_reflections.pop_back();
    for (int i = 0; i < count_short; ++i) {
        high_reflections.push_back(std::make_unique<HighReflection>(info, ports));
        high_reflections.back()->setFormat(high_reflection_format);
        high_reflections.back()->setReflectionLevel(i);
        // Comes after the format and the level, so the block takes up the test information with
        // both already in place.
        high_reflections.back()->updateBaseInfo(info);
    }

    low_reflection->mgData->setPlot(newPlot(QStringLiteral("attenuation_reflection_mg")));
    low_reflection->phData->setPlot(newPlot(QStringLiteral("attenuation_reflection_ph")));
    for (int i = 0; i < count_short; ++i) {
        high_reflections[size_t(i)]->mgData->setPlot(newPlot(shortPlotName(i, "mg")));
        high_reflections[size_t(i)]->phData->setPlot(newPlot(shortPlotName(i, "ph")));
    }

    // Sent after the last newPlot(), so that the viewers just made are already among the
    // observers. They receive the grid held in info at this moment, so the grid has to be set
    // before init().
    const QVariantList grid = VNAMath::VectorToVariantList(info.vector_frequency);
    for (const QSharedPointer<VNAViewer>& viewer : qAsConst(observers)) {
        if (viewer)
            viewer->setFrequency(grid);
    }
}

// Ownership is shared between observers, which finds the viewer by name, and the plot data that
// the caller sets it on.
QSharedPointer<VNAViewer> HighLowReflectionTest::newPlot(const QString& name)
{
    const QSharedPointer<VNAViewer> plot(new VNAPlot);
    observers.insert(name, plot);
    return plot;
}

bool HighLowReflectionTest::hasShort(const char* slot, int num_short) const
{
    // This check guards the casts to size_t in the slots. With two shorts built, 0 and 1 pass
    // while -1 and 2 fail; before init() the vector is empty and every number fails.
    if (num_short >= 0 && num_short < int(high_reflections.size()))
        return true;
    qDebug().noquote() << QStringLiteral("HighLowReflectionTest: %1(): no short %2 (%3 built); nothing changed.")
                              .arg(QLatin1String(slot))
                              .arg(num_short)
                              .arg(high_reflections.size());
    return false;
}

void HighLowReflectionTest::setLimit(const QString& test, int num_device, const QVariantList& limit_calc,
                                     const QVariantList& limit_meas)
{
    guarded("setLimit", [&] {
        // The name is matched as a substring in any letter case; a text with neither word changes
        // nothing and logs nothing.
        if (test.contains(QLatin1String("low_reflection"), Qt::CaseInsensitive)) {
            // Limits of other devices are passed over silently. Before init() the number is still
            // 0, so only a call for device 0 gets as far as the debug line below.
            if (num_device != num_atten_for_reflection)
                return;
            if (!low_reflection) {
                qDebug("HighLowReflectionTest: setLimit(): called before init(); nothing changed.");
                return;
            }
            low_reflection->setLimit(Bands::fromList(limit_calc), DeviceLimit(limit_meas));
        } else if (test.contains(QLatin1String("high_reflection"), Qt::CaseInsensitive)) {
            // Here num_device counts shorts, not devices, and limit_meas is not read.
            if (!hasShort("setLimit", num_device))
                return;
            // Computed with the short's next reference or test information.
            high_reflections[size_t(num_device)]->bands = Bands::fromList(limit_calc);
        }
    });
}

void HighLowReflectionTest::setCalibrationKit(const QVariantList& ed, const QVariantList& es, const QVariantList& el,
                                              const QVariantList& er, const QVariantList& et)
{
    guarded("setCalibrationKit", [&] {
        // All five lists are converted before the assignment. Before init() the kit just waits in
        // info, from which init() builds the blocks.
        info.user_calibration_kit = CalKitBands(ed, es, el, er, et);
        pushBaseInfo();
    });
}

void HighLowReflectionTest::setLoadShort(int num_short, const QVariantList& freq_list, const QVariantList& s11mg,
                                         const QVariantList& s11ph)
{
    guarded("setLoadShort", [&] {
        if (!hasShort("setLoadShort", num_short))
            return;
        // A file that could not be placed on the grid leaves the earlier reference.
        ShortReference reference;
        // The result goes into a local record, and the block is touched only once the whole
        // reference is ready.
        if (!shortReferenceOnGrid("HighLowReflectionTest::setLoadShort()", freq_list, s11mg, s11ph, reference))
            return;
        high_reflections[size_t(num_short)]->setLoadShort(reference);
    });
}

void HighLowReflectionTest::setShort(int PORT, int num_short, const QVariantList& S11_smith,
                                     const QVariantList& S11_max_smith, const QVariantList& S11mg,
                                     const QVariantList& S11ph)
{
    guarded("setShort", [&] {
        if (!hasShort("setShort", num_short))
            return;
        // The bound is the fixed four ports, not info.count_ports: in a two-port test port 3 still
        // passes here and is handed to the block.
        if (PORT < 0 || PORT >= kPortCount) {
            qWarning().noquote() << QStringLiteral("HighLowReflectionTest: setShort(): port %1 refused (0 to %2).")
                                        .arg(PORT)
                                        .arg(kPortCount - 1);
            return;
        }
        ShortMeasurement measurement;
        // Reading into a local record first means that a list which fails to convert leaves the
        // short's earlier measurement in place.
        readShortMeasurement(S11_smith, S11_max_smith, S11mg, S11ph, measurement);
        high_reflections[size_t(num_short)]->setShort(PORT, measurement);
    });
}

void HighLowReflectionTest::updateBaseInfo()
{
    guarded("updateBaseInfo", [&] {
        // No return is needed after the message, since pushBaseInfo() finds no blocks before
        // init() and does nothing.
        if (!low_reflection)
            qDebug("HighLowReflectionTest: updateBaseInfo(): called before init(); nothing changed.");
        pushBaseInfo();
    });
}

void HighLowReflectionTest::pushBaseInfo()
{
    // The block may be null here because setCalibrationKit() can run before init().
    if (low_reflection)
        low_reflection->updateBaseInfo(info);
    for (const auto& shortBlock : high_reflections)
        shortBlock->updateBaseInfo(info);
}

void HighLowReflectionTest::clear()
{
    guarded("clear", [&] {
        if (!low_reflection) {
            qDebug("HighLowReflectionTest: clear(): called before init(); nothing changed.");
            return;
        }
        // The blocks are emptied but not removed, so new data can follow without another init().
        low_reflection->clearAll();
        for (const auto& shortBlock : high_reflections)
            shortBlock->clearAll();
    });
}
