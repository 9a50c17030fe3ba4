#ifndef STABILITIES_H
#define STABILITIES_H

#include "BandTable.h"
#include "BaseInfo.h"
#include "OnePortCalibration.h"
#include "PlotDataMap.h"
#include "TwoLimitTable.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <complex>

class PlotDataTwoLimit;
class UncorrectedPlotData;
class VNAViewer;

// How stable the analyzer's error terms stay between two measurements of one port: the
// difference of each term in dB, per port, judged per band. Directivity "eED", source match
// "eES" and load match "eEL" against one upper limit (plot data "stabilities_directivity",
// "stabilities_source_match", "stabilities_load_match"); reflection tracking "eER" and
// transmission tracking "eET" between two lines ("stabilities_reflection",
// "stabilities_transmission"). The one-path analyzer (device_type 1) has no "eEL": every
// call about it does nothing, as does a call with a key the block does not hold.
//
// The terms keep the test information the block was built with. When a and b differ in
// length, a term is computed over the points both hold.
class Stabilities : public QObject
{
    Q_OBJECT

public:
    using ComplexVector = QVector<std::complex<double>>;

    explicit Stabilities(const BaseInfo& info);
    ~Stabilities() override;

    // Binds "eED", "eES", "eER" and "eET", in this order.
    void setPlots(QSharedPointer<VNAViewer> ed, QSharedPointer<VNAViewer> es, QSharedPointer<VNAViewer> er,
                  QSharedPointer<VNAViewer> et);
    void setLoadMatchPlot(QSharedPointer<VNAViewer> plot);
    // One-limit terms "eED", "eES", "eEL".
    void setLimit(const QString& key, const LimitTable& limit);
    // Two-limit terms "eER", "eET".
    void setTwoLimit(const QString& key, const TwoLimitTable& table);
    // Calibrations 0 (a) and 1 (b) of port: directivity, source match and reflection
    // tracking, handed on in this order.
    void setCalibrations(int port, const OnePortCalibration& a, const OnePortCalibration& b);
    void setLoadMatch(int port, const ComplexVector& a, const ComplexVector& b);
    void setTransmissionTracking(int port, const ComplexVector& a, const ComplexVector& b);
    void removePortPair(int port);
    // Empties "eED", "eES" and "eER" (a new calibration follows).
    void clearReflectionTerms();
    void clear();

    // Owned for the block's life. Members go in reverse order: the two-limit terms first.
    PlotDataMap<UncorrectedPlotData> uncorrectedTerms;
    PlotDataMap<PlotDataTwoLimit> twoLimitTerms;

private:
    UncorrectedPlotData* uncorrected(const QString& key) const;
    PlotDataTwoLimit* twoLimit(const QString& key) const;
};

#endif // STABILITIES_H
