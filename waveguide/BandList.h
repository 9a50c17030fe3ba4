#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>
#include <QVector>

// Band lists kept as elements: one `band` per frequency range, with its edges in MHz and its
// settings as numbers in child elements, as the accuracy pages read them. A layout tells where
// a band keeps what; every list of this kind is read, cut to the waveguide band and written
// back through it, so that all of them follow one cut rule (BandRowText::recut).
namespace BandList {

struct Layout
{
    // One element holding "start,stop", or two paths holding start and stop each.
    QStringList edges;
    // A count_points written after the edges; the old bands' own count is never read.
    bool countPoints = false;
    // The settings in written order; "a/b" is element b inside element a, and neighbouring
    // paths of one parent share it.
    QStringList values;
};

struct Band
{
    double start = 0; // MHz
    double stop = 0;
    double points = 0;
    QVector<double> values; // in the layout's order; a missing or unreadable value is 0
};

// The element children of the list, in document order: a comment or white space between bands
// is never read as a band. An edge text may hold blanks, quotes and brackets ("[0.1, 1000]");
// an edges element is found by its name in any case (MHz or Mhz), else it is the band's first
// child element.
QVector<Band> read(const QDomElement& list, const Layout& layout);
// [min, max] cut at every edge of the bands, each piece with the values of the last band
// covering it and `points` points; no bands give no pieces.
QVector<Band> cut(const QVector<Band>& bands, double min, double max, double points);
// A new band element in the layout, every number in the waveguide number format.
QDomElement create(QDomDocument document, const Layout& layout, const Band& band);
// Every node of the list replaced by `bands` in the layout.
void write(const QDomElement& list, const Layout& layout, const QVector<Band>& bands);
// read, cut and write in one; the bands written. A null list is left alone and gives none.
QVector<Band> rewrite(const QDomElement& list, const Layout& layout, double min, double max, double points);

} // namespace BandList
