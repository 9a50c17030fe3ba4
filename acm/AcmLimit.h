#ifndef ACMLIMIT_H
#define ACMLIMIT_H

#include "Bands.h"

#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>

// The limit of one curve of the calibration-module test: bands with an upper limit, a lower
// limit or both, expanded onto the test's frequency grid so that every grid point has its
// own limit (NaN where no band holds the point).
//
// Band runs: `runStarts` holds the first point of every maximal stretch of points with the
// same first band (bandOf), then the point count. Points before the first point inside a
// band start no run; a stretch outside every band that follows a band is a run of its own,
// with NaN limits. The worst-point search walks these runs.
//
// Complete when the constructor returns and never changed afterwards, so it is shared
// between threads without a lock.
class AcmLimit : public QObject, public Bands
{
    Q_OBJECT

public:
    enum Type { Upper = 0, Lower = 1, UpperLower = 2 };

    // Series of one plot keyed by port: one value per point of the limit's grid.
    using SeriesMap = QMap<int, QVector<double>>;
    // One worst-point record per band run, see calcWorstPoints.
    using WorstPoint = QMap<QString, double>;
    // The keys of a worst-point record beside those of a verdict row (VerdictRow.h).
    static const QString KeyBand;
    static const QString KeyJudged;

    // `limit`: rows [start, stop, value] (types 0 and 1) or [start, stop, lower, upper]
    // (type 2) concatenated; an incomplete last row is ignored and a cell that is not a
    // number reads as 0. Any other type gives a limit without bands and without points.
    AcmLimit(const QVariantList& limit, const QVector<double>& frequency, int type);
    ~AcmLimit() override;

    int type() const { return limitType; }
    // Per-band values; -1.0 for a band outside the table.
    double bandUpper(int band) const;
    double bandLower(int band) const;
    // The limit of the first band holding f; NaN when none holds it or the type has none.
    double upperAt(double f) const;
    double lowerAt(double f) const;
    // The first band holding f; -1 when none (also for NaN).
    int bandIndex(double f) const { return bandOf(f); }
    QVector<double> upperPoints() const { return upperByPoint; }
    QVector<double> lowerPoints() const { return lowerByPoint; }
    // The greatest finite per-point upper limit; NaN when there is none.
    double maxUpper() const;

    // The worst point over all series for every band run, in run order (types 0 and 2 only),
    // under the verdict-row keys: "res", "hi", "low" (type 2), "ver" (1.0 pass, 0.0 fail),
    // "freq" as the search finds them; and "band", the run's band (-1 outside every band),
    // and "judged" (1.0 when at least one finite value met a finite limit in the run).
    QVector<WorstPoint> calcWorstPoints(SeriesMap series) const;
    // The value at the worst point of all series over their whole length and the verdict
    // (true = pass); (0.0, true) for types other than 0 and 2 and for no series.
    QPair<double, bool> checkLimits(SeriesMap series) const;
    // True when at least one finite value of the series meets a finite limit: the verdict
    // of checkLimits rests on data.
    bool judgesAny(const SeriesMap& series) const;
    // True when there is at least one series and each of them holds a finite value that
    // meets a finite limit: every curve was checked somewhere inside the bands.
    bool judgesEvery(const SeriesMap& series) const;

    int limitType = Upper;
    QVector<double> upperByBand;
    QVector<double> lowerByBand;
    QVector<double> upperByPoint;
    QVector<double> lowerByPoint;
    QVector<int> runStarts;
    QVector<double> frequency;

private:
    // The distance (type 0) or signed margin (type 2) of value v at point i; NaN when the
    // point cannot be judged (NaN value, NaN limit, point beyond the grid).
    double distance(double v, int i) const;
    double margin(double v, int i) const;
    double upperAtPoint(int i) const;
    double lowerAtPoint(int i) const;
    bool judgesSeries(const QVector<double>& values) const;
};

#endif // ACMLIMIT_H
