#ifndef BANDS_H
#define BANDS_H

#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>

// The frequency bands of a table the page sent, in the page's order (not sorted, merged or
// checked for overlap), in the unit of the test's frequency grid.
//
// One membership rule serves every look-up of the accuracy tests: band i holds f when
// f <= stop and either f > start, or i == 0 and f == start. Band 0 is closed, every later
// band half-open, so a frequency on a shared edge belongs to the lower band. Every
// comparison with NaN is false: a NaN frequency lies in no band.
class Bands
{
public:
    // From rows [start, stop, start, stop, ...]; a trailing incomplete row is ignored.
    static Bands fromList(const QVariantList& list);

    void append(double start, double stop);

    // The membership rule for band i (a valid index).
    bool inBand(double f, int i) const;
    // False for an index outside the table, else the membership rule.
    bool isInBand(double f, int i) const;
    // The first band holding f, or -1.
    int bandOf(double f) const;
    bool findBand(double f) const { return bandOf(f) >= 0; }
    // values[i] of the first band i holding f; NaN when none holds it or values is short.
    double valueAt(double f, const QVector<double>& values) const;

    // The limits of band i; NaN outside the table.
    double bandStart(int i) const;
    double bandStop(int i) const;

    // The first element of the ascending grid strictly above the start of band i; the
    // last element when none is; NaN for an empty grid.
    double firstPointAbove(const QVector<double>& grid, int i) const;

    // "[start, stop], [start, stop]" with six significant digits; empty for no bands.
    QString toString() const;

    int count = 0;
    QVector<QPair<double, double>> bands;
};

#endif // BANDS_H
