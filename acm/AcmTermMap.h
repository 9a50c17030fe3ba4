#ifndef ACMTERMMAP_H
#define ACMTERMMAP_H

#include <QMap>
#include <QString>
#include <QVector>

// Residual error terms of a calibration comparison: term ("ED", "ES", "ER", "EL", "ET"),
// then direction (0 forward, the pair's first port driving; 1 reverse), then one value per
// point of the test's frequency grid. An empty map means there was nothing to compare.
using AcmTermMap = QMap<QString, QMap<int, QVector<double>>>;

#endif // ACMTERMMAP_H
