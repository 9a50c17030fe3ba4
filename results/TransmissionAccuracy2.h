#ifndef TRANSMISSIONACCURACY2_H
#define TRANSMISSIONACCURACY2_H

#include "AxisScale.h"
#include "BandTable.h"
#include "Bands.h"
#include "BaseInfo.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QVector>

#include <memory>

class ReflectionAccuracyPlotData;
class VNAViewer;

// How accurately the analyzer measures transmission in one transmission band after the
// user's calibration: a tracking term and a noise term (the noise floor against the
// calibration power, widened by the IF bandwidth), drawn over an axis of transmission levels
// as the magnitude error in dB (dbPlot) and the phase error in degrees (degPlot).
//
// Without a result for a port each plot shows the "low" line of the residual-parameter table
// (columns 3, 5 and 9, looked up by frequency at the first grid point above the start of the
// band's "ET" band). With the worst residual transmission tracking of the band from the
// residual block (updateMaxEt), the "low" line is the curve of the band's limit and series
// PORT the port's own curve, whose noise is the measured noise floor of its direction (S21
// for port 0, S12 for the others). A plot has one "low" line: the one drawn last.
//
// Each port keeps its own state: a change of a noise floor redraws every port from its own
// last result, or from the table when it has none.
class TransmissionAccuracy2 : public QObject, public BaseInfo
{
    Q_OBJECT

public:
    explicit TransmissionAccuracy2(QObject* parent = nullptr);
    TransmissionAccuracy2(const BaseInfo& info, int band_);
    ~TransmissionAccuracy2() override;

    void setBandIndex(int band_);
    // The "ET" band list; only the start of band `band` is read.
    void setBands(const Bands& bands);
    // Take effect at the next drawing.
    void updateBaseInfo(const BaseInfo& info);
    void setCalibrationPower(const BandTable& table);
    // Forgets every port's result: the next noise-floor change draws table curves.
    void resetHeld();
    // Stores the axis and draws it with the table's "low" line; a plot without viewer gets a
    // warning instead.
    void setLogScale(const AxisScale& scale);
    // Store the table and redraw every port of the test information.
    void setNoiseFloorS21(const BandTable& table);
    void setNoiseFloorS12(const BandTable& table);
    void setDbPlot(QSharedPointer<VNAViewer> plot);
    void setDegPlot(QSharedPointer<VNAViewer> plot);

    bool isHeld(int port) const { return held.contains(port); }

    // Per port, the three vectors of its last result (one entry per "ET" band).
    QMap<int, QVector<double>> freqPoints;
    QMap<int, QVector<double>> points;
    QMap<int, QVector<double>> limits;
    // The ports whose curves show a result of the residual block.
    QSet<int> held;
    int band = 0;
    Bands etBands;
    // Hz; written directly by the owning test.
    double ifbw = 1.0;
    // dBm per band.
    BandTable calibrationPower;
    // dB per band, forward and reverse.
    BandTable noiseFloorS21;
    BandTable noiseFloorS12;
    AxisScale logScale;
    // Members are destroyed in reverse order: degPlot, then dbPlot.
    std::unique_ptr<ReflectionAccuracyPlotData> dbPlot;
    std::unique_ptr<ReflectionAccuracyPlotData> degPlot;

public slots:
    // find false: the port's series go and the table lines come back. find true: the limit
    // curve as "low" and the port's curve as series PORT, from the entries at `band`, with an
    // information dump in the log; vectors that do not reach band are refused with a warning
    // and change nothing.
    void updateMaxEt(bool find, int PORT, const QVector<double>& freq_points, const QVector<double>& points,
                     const QVector<double>& limits);

private:
    struct Curves
    {
        QVector<double> db;
        QVector<double> deg;
    };

    // The first grid frequency above the start of band `band`; NaN, with a warning, when the
    // band is not in `etBands` or the grid is empty.
    double tableFrequency() const;
    // The curves of the residual-parameter table at f: noise from column 5, tracking column 3,
    // phase term column 9.
    Curves tableCurves(double f) const;
    Curves curves(double noise, double tracking, double phase) const;
    // Warns when the residual-parameter table has no rows: every value read from it is NaN.
    void checkTable() const;
    double noise(double levelDb, double power) const;
    void redrawPorts();
};

#endif // TRANSMISSIONACCURACY2_H
