#ifndef ADAPTERSPARAMETERS_H
#define ADAPTERSPARAMETERS_H

#include <QVector>

#include <complex>

// The S-parameters of the reference adapter at one port on the test's grid. The page reads
// the adapter's file in real/imaginary form and sends the parts in its "mg"/"ph" lists:
// each vector takes its real parts from the first list of its pair and its imaginary parts
// from the second (ReferenceBuilder::adapter).
class AdapterSParameters
{
public:
    QVector<std::complex<double>> S11;
    QVector<std::complex<double>> S21;
    QVector<std::complex<double>> S12;
    QVector<std::complex<double>> S22;
};

#endif // ADAPTERSPARAMETERS_H
