/*
 * Supplies the behaviour a viewer kind falls back on: setters drop their data, queries answer
 * empty or false, and the numeric setters turn vectors into variant lists and hand them to virtual
 * calls, so a kind that overrides only the variant forms still gets the numbers.
 */
#include "VNAViewer.h"

#include "VNAMath.h"

#include <QDebug>

QVariantMap VNAViewer::Get()
{
    return QVariantMap();
}

void VNAViewer::Set(const QString& key, const QVariantMap& data)
{
    qDebug() << "VNAViewer::Set(): " << key << data;
}

void VNAViewer::setFrequency(const QVariantList&)
{
}

void VNAViewer::setLimit(const QString&, const QVariantList&)
{
}

void VNAViewer::setData(int, const QVariantList&)
{
}

bool VNAViewer::SetMarker(int, double, double)
{
    return false;
}

void VNAViewer::setArguments(const QVariantMap&)
{
    qDebug() << "VNAViewer: FAIL!!!";
}

// Lowers the flag and nothing else; the descriptions stay.
void VNAViewer::clear()
{
    updated = false;
}

bool VNAViewer::isUpdated()
{
    return updated;
}

// Shares the flag with isUpdated(), so the two differ only where a derived kind overrides one.
bool VNAViewer::isChanged()
{
    return updated;
}

void VNAViewer::setFrequencyNumbers(std::vector<double> frequency)
{
    setFrequency(VNAMath::NumbersToVariantList(frequency));
}

void VNAViewer::setLimitNumbers(const QString& name, std::vector<double> values)
{
    setLimit(name, VNAMath::NumbersToVariantList(values));
}

void VNAViewer::setDataNumbers(int index, std::vector<double> values)
{
    // Goes through Set() and not setData(): index 2 with 1.5 and 2.5 arrives as key "plot" with
    // {"2": [1.5, 2.5]}.
    Set(QStringLiteral("plot"), QVariantMap{{QString::number(index), VNAMath::NumbersToVariantList(values)}});
}

bool VNAViewer::holdsFrequencyNumbers(const std::vector<double>&) const
{
    return false;
}

bool VNAViewer::holdsLimitNumbers(const QString&, const std::vector<double>&) const
{
    return false;
}

bool VNAViewer::holdsDataNumbers(int, const std::vector<double>&) const
{
    return false;
}

void VNAViewer::setDataTurnPhLoad(int, const QVariantList&)
{
}

void VNAViewer::setDataTurnPhMeas(int, const QVariantList&)
{
}

std::string VNAViewer::debugString()
{
    return std::string();
}

VNAViewer::~VNAViewer() = default;
