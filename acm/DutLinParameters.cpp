/*
 * Converts the page's map into plain vectors and tells whether a record can be compared; fill
 * accepts whatever arrives, so isUsable must be asked before indexing.
 */
#include "DutLinParameters.h"

#include "VNAMath.h"

void DutLinParameters::fill(const QVariantMap& map)
{
    S11amp = VNAMath::VariantListToVector(map.value(QStringLiteral("S11amp")).toList());
    S21amp = VNAMath::VariantListToVector(map.value(QStringLiteral("S21amp")).toList());
    S12amp = VNAMath::VariantListToVector(map.value(QStringLiteral("S12amp")).toList());
    S22amp = VNAMath::VariantListToVector(map.value(QStringLiteral("S22amp")).toList());
    frequency = VNAMath::VariantListToVector(map.value(QStringLiteral("frequency")).toList());
}

bool DutLinParameters::isUsable() const
{
    if (sourcePort < 0 || receiverPort < 0)
        return false;
    // Refusing empty vectors also guarantees a non-empty grid, so callers may read its first and
    // last point.
    for (const QVector<double>* v : {&S11amp, &S21amp, &S12amp, &S22amp}) {
        if (v->isEmpty() || v->size() != frequency.size())
            return false;
    }
    return true;
}
