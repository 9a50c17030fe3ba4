#pragma once

#include <QDomDocument>
#include <QString>
#include <QVector>

#include <algorithm>
#include <array>
#include <cstddef>

// One maker per test kind rewrites that test's element of the waveguide configuration (A) for
// the waveguide's band, taking what belongs to the analyzer from the analyzer's configuration
// (B). The builder makes one maker per test, calls make() once and deletes it.
//
// How to add a maker:
//   1. Derive a class named after the test ("<Test>Maker") from IWaveguidesMaker, without data
//      members, and implement make(): find its test in A (and B) with WaveguideElements, do
//      nothing when an element it needs is missing, and report nothing.
//   2. Give its id in waveguideTestTypes (WaveguideTestTypes.cpp) a constructor in the
//      factory table there; an id without one is skipped by the builder.
//   3. Cut band tables with collectBandEdges or BandRowText::recut and write every number
//      with formatNumber or joinNumbers, so all makers write the same texts.
class IWaveguidesMaker
{
public:
    virtual ~IWaveguidesMaker();
    virtual void make(QDomDocument& config, QDomDocument& analyzerConfig) = 0;

    // The number format of every text the makers write: general format, six significant
    // digits (12400 as "12400", 1000000 as "1e+06").
    static QString formatNumber(double value);
    // A number of a configuration text; "." as decimal point, anything unreadable is 0.
    static double readNumber(const QString& text);

    // Sorts the edges ascending and keeps those from the first equal to `low` to the first
    // equal to `high`. Empty when either is missing or high lies below low.
    static void sortBetween(double low, double high, QVector<double>& edges);

    // The edges that cut [low, high] by a list of band records (any type whose first two
    // members are its lower and upper frequency): low and high, every record edge once,
    // ascending, those outside [low, high] dropped.
    template<typename Band>
    static QVector<double> collectBandEdges(const QVector<Band>& bands, double low, double high)
    {
        QVector<double> edges{low, high};
        const auto add = [&edges](double edge) {
            if (!edges.contains(edge))
                edges.append(edge);
        };
        for (const Band& band : bands) {
            add(band.start);
            add(band.stop);
        }
        sortBetween(low, high, edges);
        return edges;
    }

    // The numbers in the number format, joined by "," without blanks or brackets.
    template<std::size_t N>
    static QString joinNumbers(const std::array<double, N>& numbers)
    {
        QString text;
        for (std::size_t i = 0; i < N; ++i) {
            if (i > 0)
                text += QLatin1Char(',');
            text += formatNumber(numbers[i]);
        }
        return text;
    }
};
