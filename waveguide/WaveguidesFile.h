#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVector>

// The configuration builder's readers of the waveguides file (waveguides_configuration.xml):
// the band of the waveguide being loaded and the calibration-kit values cut to that band.
namespace WaveguidesFile {

// Start and stop in MHz of every WaveguidesRanges entry named like mainA's device_info/model
// ("WGFlag" dropped from the entry's name), in document order; empty when none matches.
QVector<double> readWaveguideRange(const QDomElement& mainA, const QDomDocument& waveguides);

// The calibration-kit rows of [min, max]: the FrequencyRanges list named `device` (General
// when none is), cut at its items' start and stop attributes (MHz); each sub-band takes the
// values of the last item that covers it, a sub-band no item covers gives no row. In the text
// form of bandRowsToText.
QString buildWaveguideCalKitData(const QDomDocument& waveguides, const QString& device, double min, double max);

// "[[n,n,...],[n,...]]" in the waveguide number format; "[]" for no rows.
QString bandRowsToText(const QVector<QVector<double>>& rows);

} // namespace WaveguidesFile
