#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class QDomDocument;
class QIODevice;

// One entry of the WaveguidesRanges list of the waveguides file: a waveguide and its band.
struct WaveguideRange
{
    QString tag;        // the entry's element name, such as "WR90WGFlag"
    QString name;       // the tag without "WGFlag": the waveguide's model
    double startHz = 0; // band edges, given in GHz, here in whole hertz
    double stopHz = 0;
};

// Reads the WaveguidesRanges list of the waveguides configuration file
// ("waveguides_configuration.xml") for the start screen's waveguide question and the
// configuration builder's band; shows nothing, the window decides what to tell.
class WaveguideRanges
{
public:
    // The entries of the file's WaveguidesRanges list, in order; none when the device
    // holds no such list or no XML.
    static QVector<WaveguideRange> read(QIODevice& file);
    // The same entries of a parsed waveguides file.
    static QVector<WaveguideRange> read(const QDomDocument& document);
    // The names of the entries whose band lies within minHz..maxHz (inclusive), in order.
    static QStringList supported(const QVector<WaveguideRange>& ranges, double minHz, double maxHz);
};
