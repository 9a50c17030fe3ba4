#ifndef DUTLINPARAMETERS_H
#define DUTLINPARAMETERS_H

#include <QVariantMap>
#include <QVector>

// Linear S-parameter magnitudes of a two-port device on one frequency grid, for the port
// pair (sourcePort, receiverPort), as the page sends them under "S11amp", "S21amp",
// "S12amp", "S22amp" and "frequency".
struct DutLinParameters
{
    // Replaces the five vectors from the page's map; a missing key or a value that is no
    // list empties its vector, an element that is no number reads as 0.
    void fill(const QVariantMap& map);
    // Both ports >= 0 and the four magnitude vectors non-empty, each as long as the grid.
    bool isUsable() const;

    int sourcePort = -1;
    int receiverPort = -1;
    QVector<double> S11amp;
    QVector<double> S21amp;
    QVector<double> S12amp;
    QVector<double> S22amp;
    QVector<double> frequency;
};

#endif // DUTLINPARAMETERS_H
