#ifndef POINTSOLT1_H
#define POINTSOLT1_H

#include <QMetaType>
#include <QVector>

// One worst point of a band as the residual block hands it to the reflection-accuracy
// blocks: three term values and either the point's frequency or its grid index, each with a
// flag telling whether it is set.
template <typename T>
class PointSOLT1
{
public:
    T ed{};
    T es{};
    T er{};
    bool hasFreq = false;
    double freq = 0.0;
    bool hasIndex = false;
    int index = 0;
};

Q_DECLARE_METATYPE(PointSOLT1<double>)

// Registers PointSOLT1<double> and QVector<PointSOLT1<double>> (Qt declares the vector of
// every declared element type) with the meta-type system, so that signals carrying them
// can be connected by signature and queued. Safe to call any number of times.
void registerPointSOLT1MetaTypes();

#endif // POINTSOLT1_H
