#ifndef HIGHREFLECTION_H
#define HIGHREFLECTION_H

#include "BaseInfo.h"
#include "Bands.h"
#include "ShortMeasurement.h"
#include "ShortReference.h"

#include <QMap>
#include <QObject>
#include <QVector>

#include <memory>

class PlotDataThreeLimit;
class PlotDataTwoLimit;

// The result block of one short used as a high-reflection standard: per port the measured
// reflection magnitude against the short's reference magnitude plus and minus the expected
// measurement error, and the measured phase's difference to the reference phase (folded
// into [-180, 180] degrees point by point) against plus and minus the expected phase error,
// one row per band of `bands` each.
//
// The errors come from the residual terms, the calibration kit and the short's own
// characterisation (the `unc_short` entry of `shortIndex`). Points whose linear reference
// magnitude lies below the test's low limit are not judged for phase, nor for magnitude in
// dB. The magnitude is published in dB (format 1) or linear (format 0); the phase plot's
// uncertainty budget always reads the measured magnitude in dB.
//
// A port's phase trace needs the reference: it is drawn when both are there, whichever came
// first. A measured phase of another length than the reference is not drawn (a warning says
// so). An emptied port keeps an entry of four empty vectors.
class HighReflection : public QObject, public BaseInfo
{
    Q_OBJECT

public:
    // A default record; both plot data on the default traces, without names.
    HighReflection();
    // Plot data on the traces 0 to count_ports - 1 of info.
    explicit HighReflection(const BaseInfo& info);
    HighReflection(const BaseInfo& info, const QVector<int>& traces);
    ~HighReflection() override;

    // 1 dB, 0 linear; converts nothing already published.
    void setFormat(int format_);
    // Names the plot data "high_reflection_shotr_<n>_mg" / "_ph" and makes n the short index.
    void setShortIndex(int n);
    // Level 0 names the plot data "low_refl_short_mg" / "_ph", level 1 "high_refl_short_mg" /
    // "_ph", other levels keep the names; the level becomes the short index.
    void setReflectionLevel(int level);
    // A full copy of info; the limits follow, the phase traces stay.
    void updateBaseInfo(const BaseInfo& info);
    // Stores the reference and hands its wrapped phase to the phase plot; limits and phase
    // traces follow when `bands` holds a band.
    void setLoadShort(const ShortReference& r);
    void setShort(int port, const ShortMeasurement& m);
    void calcMagnitude();
    void calcPhase();
    void removePort(int port);
    // Ports 0 and 1 for port 0 or 1, ports 2 and 3 otherwise.
    void removePortPair(int port);
    void clearAll();
    void clearData();
    // With `on`, the traces judged are the port pairs (0, 1) and (2, 3) that hold a
    // measurement on either port, both ports of such a pair needed for a verdict; while no
    // port holds one, the traces given at construction. For analyzers with more ports than
    // one pair, where the operator may measure the shorts on either pair or on both.
    void setJudgedPairsFollowMeasurements(bool on);

    ShortReference reference;
    QMap<int, ShortMeasurement> measurements;
    // Written directly by the owning test from the page's limit of this short.
    Bands bands;
    int shortIndex = 0;
    int format = 1;
    // Members are destroyed in reverse order: the phase plot data go first.
    std::unique_ptr<PlotDataThreeLimit> mgData;
    std::unique_ptr<PlotDataTwoLimit> phData;

private:
    bool hasReference() const;
    void setIndex(int n);
    void setNames(const QString& mg, const QString& ph);
    void emptyMeasurements();
    void updateJudgedTraces();

    bool followMeasuredPairs = false;
    QVector<int> builtTraces;
};

#endif // HIGHREFLECTION_H
