#ifndef TRANSMISSION_H
#define TRANSMISSION_H

#include "AttenuatorMeasurement.h"
#include "AttenuatorReference.h"
#include "BaseInfo.h"
#include "Bands.h"
#include "DeviceLimit.h"

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

class PlotTwoDataThreeLimit;
class PlotTwoDataTwoLimit;
class VNAViewer;

// The transmission result block of one attenuator: its reference, its limits and the last
// measurement of every port, judged in both directions (key 2: S21, measured from ports 0
// and 2; key 4: S12, from ports 1 and 3) by a magnitude and a phase plot data.
//
// The limit lines of a direction are its reference magnitude plus and minus the
// transmission error at each point (the residual terms, the kit, the attenuator's sweep
// settings and uncertainty), and plus and minus the phase error around a zero phase
// deviation; the reverse direction only when the analyzer is not one-path. A direction
// whose reference magnitude does not cover the grid gets no lines (a warning says so). A
// port's phase deviation is its unwrapped phase, moved at most one turn towards the
// reference, minus the unwrapped reference phase of its direction; a port whose phase and
// reference phase differ in length is not drawn.
//
// Limits set with setLimit take effect at the next calc (a new reference or new test
// information).
class Transmission : public QObject, public BaseInfo
{
    Q_OBJECT

public:
    // Plot data on the traces 0 to 3, without names.
    Transmission();
    explicit Transmission(const BaseInfo& info);
    ~Transmission() override;

    // Names the plot data "attenuation_transmission_atten_<n>_mg" and "_ph": the prefixes of
    // the block's row keys.
    void setAttenuatorIndex(int n);
    // Stores the bands and the sweep settings; nothing is recomputed.
    void setLimit(const Bands& bands_, const DeviceLimit& limit);
    void setMgPlot(int key, QSharedPointer<VNAViewer> plot);
    void setPhPlot(int key, QSharedPointer<VNAViewer> plot);

    // With a reference: the limit lines of the directions served, then the phase deviation
    // of every measured port again (magnitudes are not resent).
    void calc();
    void setLoadAttenuator(const AttenuatorReference& r);
    void setAttenuator(int port, const AttenuatorMeasurement& m);
    void updateBaseInfo(const BaseInfo& info);
    // Empties the measurements of ports 0 to 3 (the entries stay) and both plot data.
    void clearAll();
    void clearAllData();
    // Empties the measurements of the pair holding `port` (a port below 0 or above 1 names
    // ports 2 and 3) and drops the pair from both plot data.
    void removePortPair(int port);

    AttenuatorReference reference;
    Bands bands;
    DeviceLimit deviceLimit;
    // Members are destroyed in reverse order: measurements, the phase, then the magnitude
    // plot data.
    std::unique_ptr<PlotTwoDataThreeLimit> mgData;
    std::unique_ptr<PlotTwoDataTwoLimit> phData;
    QMap<int, AttenuatorMeasurement> measurements;

private:
    bool hasReference() const;
    void setDirectionLimits(int key, const QVector<double>& magnitude, const QVector<double>& sourceMatch,
                            const QVector<double>& loadMatch);
    // A warning names `operation` when the port's phase cannot be compared.
    void drawPhase(int port, const char* operation);
};

// "attenuation_transmission_atten_<n>_S<sParameter>_mg" (or "_ph"): the plots of block n.
QString attenuationTransmissionName(int n, const QString& sParameter, bool magnitude);

#endif // TRANSMISSION_H
