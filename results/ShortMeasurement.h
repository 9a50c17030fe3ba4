#ifndef SHORTMEASUREMENT_H
#define SHORTMEASUREMENT_H

#include <QVector>

#include <complex>

// A short as the page measured it at one port; nothing is interpolated.
class ShortMeasurement
{
public:
    // Back to four empty vectors: the port holds no measurement.
    void clear()
    {
        S11_smith.clear();
        S11_max_smith.clear();
        S11mg.clear();
        S11ph.clear();
    }

    // S11 with the analyzer's correction off, on the test's sweep.
    QVector<std::complex<double>> S11_smith;
    // S11 with the correction off, on the page's second ("max") sweep.
    QVector<std::complex<double>> S11_max_smith;
    // Corrected S11, dB and degrees.
    QVector<double> S11mg;
    QVector<double> S11ph;
};

#endif // SHORTMEASUREMENT_H
