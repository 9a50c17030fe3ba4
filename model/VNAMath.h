#ifndef VNAMATH_H
#define VNAMATH_H

#include <QString>
#include <QVariantList>
#include <QVector>

// Stateless numeric functions shared by the computations and the viewers.
//
// Data shapes: a value list is a QVariantList of numbers (an element that is not a
// number reads as 0); a point list is a QVariantList of [frequency, value] lists.
// Frequencies carry no unit: every frequency of one call is in the same unit.
namespace VNAMath {

// The one exception type of the computations: thrown by value on inputs that cannot
// be computed (mismatched lengths and the like) and caught where the model updates.
class Exception
{
public:
    explicit Exception(const QString& message) : m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// How a grid look-up treats a segment whose two frequencies are equal.
enum class EqualSegments { Tried, Skipped };

// The look-up every interpolating function shares: the value at f on the grid g with
// values y (n points). Below the grid the first value, above it the last; otherwise
// segments are tried from searchStart on: an equal grid frequency gives its value, a
// frequency strictly inside a segment is interpolated linearly. searchStart becomes
// the segment that gave the result. A frequency no segment holds gives 0.
// An empty grid gives NaN.
double gridValue(const double* g, const double* y, int n, double f, int& searchStart,
                 EqualSegments equalSegments);

// Appends to outFrequency/outData the points of frequency/data inside the band
// [start, stop] and returns how many it appended. The lower edge is open when the
// first frequency of the list lies below start. The walk ends at the first point
// above stop. Throws when frequency and data differ in length.
int FindPointsInBand(double start, double stop, const QVariantList& frequency,
                     const QVariantList& data, QVariantList& outFrequency,
                     QVariantList& outData);

// base_data (given on base_freq) read at every frequency of new_freq, which must ascend:
// the search for a segment resumes where the previous frequency was found.
// Throws when base_freq and base_data differ in length.
QVariantList VecotForNewFreq(const QVariantList& base_freq, const QVariantList& base_data,
                             const QVariantList& new_freq);

// The point list [[x0, y0], [x1, y1], ...]; empty when x and y differ in length.
QVariantList pairsToVariant(const QVariantList& x, const QVariantList& y);

// The value of the point list at f; segments of two equal frequencies are skipped.
// 0 for an empty list.
double valueAtFrequency(double f, const QVariantList& points);

// Every element of a value list read as a number (0 when it is not one).
QVector<double> VariantListToVector(const QVariantList& list);

} // namespace VNAMath

#endif // VNAMATH_H
