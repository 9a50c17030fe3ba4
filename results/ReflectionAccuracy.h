#ifndef REFLECTIONACCURACY_H
#define REFLECTIONACCURACY_H

#include "AccuracyCurves.h"
#include "AxisScale.h"
#include "BaseInfo.h"
#include "PointSOLT1.h"

#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include <memory>

class ReflectionAccuracyPlotData;
class VNAViewer;

// How accurately the analyzer measures reflection in one reflection band after the user's
// calibration: a constant term, a term proportional to the reflection magnitude and one
// proportional to its square, drawn over a reflection axis on three plots: the absolute
// error against the linear magnitude (linPlot), the magnitude error in dB (dbPlot) and the
// phase error in degrees (degPlot) against the level in dB.
//
// Without a result for a port each plot shows the "low" line of the residual-parameter table
// (columns 0, 1 and 4 of row `band`; past the last row the last row). With the worst point of
// the band from the residual block (updateMaxSumm), the "low" line is the curve of the band's
// limits and series PORT the port's own curve. A plot has one "low" line: the one drawn last.
//
// Each port keeps its own state: a port with a result keeps its series when the test
// information changes, while the ports without one are redrawn from the new table.
class ReflectionAccuracy : public QObject, public BaseInfo
{
    Q_OBJECT

public:
    ReflectionAccuracy();
    ReflectionAccuracy(const BaseInfo& info, int band_);
    ~ReflectionAccuracy() override;

    void setBandIndex(int band_);
    void setLinPlot(QSharedPointer<VNAViewer> plot);
    void setDbPlot(QSharedPointer<VNAViewer> plot);
    void setDegPlot(QSharedPointer<VNAViewer> plot);
    // Store the axis and draw it with the table's "low" line; a plot without viewer gets a
    // warning instead.
    void setLinScale(const AxisScale& scale);
    void setLogScale(const AxisScale& scale);
    // Takes the new information and redraws the table curves of every port without a result.
    void updateBaseInfo(const BaseInfo& info);

    bool isHeld(int port) const { return held.contains(port); }

    // Row of the residual-parameter table and index into the records of updateMaxSumm.
    int band = 0;
    AxisScale linScale;
    AxisScale logScale;
    // The ports whose curves show a result of the residual block.
    QSet<int> held;
    // Members are destroyed in reverse order: degPlot, dbPlot, linPlot.
    std::unique_ptr<ReflectionAccuracyPlotData> linPlot;
    std::unique_ptr<ReflectionAccuracyPlotData> dbPlot;
    std::unique_ptr<ReflectionAccuracyPlotData> degPlot;

public slots:
    // find false: the port's series go and the table lines come back. find true: the limit
    // curves of limits[band] as "low", the curves of points[band] as series PORT; records
    // that do not reach band are refused with a warning and change nothing.
    void updateMaxSumm(bool find, int PORT, const QVector<PointSOLT1<double>>& points,
                       const QVector<PointSOLT1<double>>& limits);

private:
    // D, S and R of row `band`; NaN, with a warning, when the table has no row.
    AccuracyCurves::ReflectionTerms tableTerms() const;
};

#endif // REFLECTIONACCURACY_H
