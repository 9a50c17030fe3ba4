#ifndef REFERENCEBUILDER_H
#define REFERENCEBUILDER_H

#include "AdapterSParameters.h"
#include "AttenuatorReference.h"
#include "ShortReference.h"

#include <QString>
#include <QVector>

// Brings the lists of a reference file (attenuator, adapter, short) from the file's
// frequencies onto the test's grid, both in the same unit.
//
// Every list is interpolated linearly and held flat beyond the file's range
// (VNAMath::InterpolateVector). A phase list (degrees) is unwrapped along the file first, so
// that a step from 170 to -170 is read as 170 to 190 and not as a swing through 0, then
// interpolated (the unwrapped field) and wrapped back (the wrapped field).
//
// Lists are checked before anything is built: a non-empty list whose length differs from
// a non-empty frequency list throws VNAMath::Exception ("InterpolateVector: Error length base_freq
// or base_data."). An empty list leaves its field empty. Without a frequency list or without
// S11 data an attenuator or short reference keeps its S11 fields empty, which blocks read as
// "no reference loaded", and a warning says so: the file could not be placed on the grid,
// and a flat NaN curve in its place would look like data.
class ReferenceBuilder
{
public:
    struct Phase
    {
        QVector<double> wrapped;
        QVector<double> unwrapped;
    };

    ReferenceBuilder(const QVector<double>& fileFrequency, const QVector<double>& grid);

    // The list on the grid; empty for an empty list or an empty frequency list.
    QVector<double> onGrid(const QVector<double>& values) const;
    // Unwrapped along the file, on the grid, and wrapped into (-180, 180].
    Phase phaseOnGrid(const QVector<double>& degrees) const;

    AttenuatorReference attenuator(const QVector<double>& s11mg, const QVector<double>& s11ph,
                                   const QVector<double>& s21mg, const QVector<double>& s21ph,
                                   const QVector<double>& s12mg, const QVector<double>& s12ph,
                                   const QVector<double>& s22mg, const QVector<double>& s22ph) const;
    // Each pair gives one complex vector: real parts from the first list, imaginary parts
    // from the second; a pair with an empty list gives an empty vector.
    AdapterSParameters adapter(const QVector<double>& s11re, const QVector<double>& s11im,
                               const QVector<double>& s21re, const QVector<double>& s21im,
                               const QVector<double>& s12re, const QVector<double>& s12im,
                               const QVector<double>& s22re, const QVector<double>& s22im) const;
    // mg in dB, ph in degrees; the linear magnitude is left to ShortReference::linearMagnitude.
    ShortReference shortReference(const QVector<double>& mg, const QVector<double>& ph) const;

private:
    void checkLengths(std::initializer_list<const QVector<double>*> lists) const;
    // False, with a warning naming `operation`, when the frequency list or one of the two
    // S11 lists is empty.
    bool hasS11(const char* operation, const QVector<double>& mg, const QVector<double>& ph) const;

    QVector<double> m_fileFrequency;
    QVector<double> m_grid;
};

#endif // REFERENCEBUILDER_H
