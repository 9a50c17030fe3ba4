#ifndef COMPRESSION_H
#define COMPRESSION_H

#include "BaseInfo.h"
#include "PlotDataMap.h"
#include "ThruMeasurement.h"
#include "TwoLimitTable.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <complex>

class PlotDataTwoLimit;
class VNAViewer;

// Gain compression of the receivers: the change in dB of a reflection (the short chosen for
// compression) and of a transmission (the thru) measured at the maximum source level against
// the normal level, per port, judged per band between a lower and an upper line. Keys
// "transmission" (plot data "compression_transmission") and "reflection"
// ("compression_reflection"); a call with another key does nothing. A receiver that
// compresses gives a negative value.
//
// The plot data keep the test information the block was built with. When the two levels'
// vectors differ in length, the ratio is computed over the points both hold.
class Compression : public QObject
{
    Q_OBJECT

public:
    using ComplexVector = QVector<std::complex<double>>;

    explicit Compression(const BaseInfo& info);
    ~Compression() override;

    void setPlots(QSharedPointer<VNAViewer> transmission, QSharedPointer<VNAViewer> reflection);
    // The upper limit becomes the line "hi", the lower one the line "low".
    void setLimit(const QString& key, const TwoLimitTable& table);
    // s11 at the normal level, s11Max at the maximum level. No guard against a zero s11.
    void setReflection(int port, const ComplexVector& s11, const ComplexVector& s11Max);
    // t_max against t; nothing happens without t_max. The divisor carries 1e-10 on its real
    // part, so a zero t gives a large finite value.
    void setTransmission(int port, const ThruMeasurement& thru);
    void removeReflectionPort(int port);
    void removePortPair(int port);
    void clear();

    // Owned for the block's life.
    PlotDataMap<PlotDataTwoLimit> plots;

private:
    PlotDataTwoLimit* plot(const QString& key) const;
};

#endif // COMPRESSION_H
