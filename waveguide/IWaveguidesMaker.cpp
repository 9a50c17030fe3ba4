#include "IWaveguidesMaker.h"

IWaveguidesMaker::~IWaveguidesMaker() = default;

QString IWaveguidesMaker::formatNumber(double value)
{
    return QString::number(value, 'g', 6);
}

double IWaveguidesMaker::readNumber(const QString& text)
{
    // QString::toDouble reads in the C locale whatever the program's locale is.
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

void IWaveguidesMaker::sortBetween(double low, double high, QVector<double>& edges)
{
    std::sort(edges.begin(), edges.end());
    const int first = edges.indexOf(low);
    const int last = edges.indexOf(high, std::max(first, 0));
    // A caller always adds both ends; without them there is no band to cut to.
    if (first < 0 || last < 0 || high < low) {
        edges.clear();
        return;
    }
    edges = edges.mid(first, last - first + 1);
}
