#ifndef LOWREFLECTION_H
#define LOWREFLECTION_H

#include "AttenuatorMeasurement.h"
#include "AttenuatorReference.h"
#include "BaseInfo.h"
#include "Bands.h"

#include <QMap>
#include <QObject>
#include <QVector>

#include <memory>

class DeviceLimit;
class PlotDataThreeLimit;
class PlotDataTwoLimit;

// The result block of the attenuator used as low-reflection standard: per measured port
// the reflection magnitude in dB against the reference S11 magnitude plus and minus the
// expected measurement error ("attenuation_reflection_mg"), and the reflection phase's
// difference to the reference phase against plus and minus the expected phase error
// ("attenuation_reflection_ph"), one row per band of `bands` each.
//
// Ports 0 and 2 are compared with the reference S11 phase, ports 1 and 3 with the S22
// phase. A measured phase is aligned to the reference by whole turns and the difference
// folded (see PhaseTurns) the same way whether the measurement arrives before or after the
// reference. Points whose linear reference magnitude lies below the test's low limit carry
// no limits.
class LowReflection : public QObject, public BaseInfo
{
    Q_OBJECT

public:
    // On the traces 0 and 2.
    explicit LowReflection(const BaseInfo& info);
    LowReflection(const BaseInfo& info, const QVector<int>& traces);
    ~LowReflection() override;

    // Stores the bands; the limits follow with the next calcMagnitude. The device limit
    // (the attenuator's sweep settings) is not needed here.
    void setLimit(const Bands& bands_, const DeviceLimit& limit);
    // A full copy of info; the limits follow, the phase traces stay.
    void updateBaseInfo(const BaseInfo& info);
    // Stores the reference, recomputes the limits and the phase of ports 0 and 2.
    void setLoadAttenuator(const AttenuatorReference& r);
    void setAttenuator(int port, const AttenuatorMeasurement& m);
    void calcMagnitude();
    // The port's measurement and magnitude trace, and the phase traces of its pair.
    void removePortPair(int port);
    // Empties every stored measurement (the entries stay) and both plot data.
    void clearAll();
    void clearData();

    AttenuatorReference reference;
    QMap<int, AttenuatorMeasurement> measurements;
    Bands bands;
    // Members are destroyed in reverse order: the phase plot data go first.
    std::unique_ptr<PlotDataThreeLimit> mgData;
    std::unique_ptr<PlotDataTwoLimit> phData;

private:
    bool hasReference() const;
    const QVector<double>& referencePhase(int port) const;
    // Aligns, subtracts and folds the stored phase of the port and publishes it; nothing
    // without a reference phase or with a phase of another length (a warning names
    // `operation`).
    void publishPhase(int port, const char* operation);
    void emptyMeasurements();
};

#endif // LOWREFLECTION_H
