#ifndef PORTNAMES_H
#define PORTNAMES_H

#include <QDebug>
#include <QString>

// How many of a computation's `count` ports have data names. The names come in pairs (the
// forward and the reverse side of a port pair, at least one pair), so a count above 1 that
// is odd leaves the last port without names: it is skipped, with a warning.
inline int portsWithNames(int count, const char* computation)
{
    const int pairs = count >= 2 ? count / 2 : 1;
    const int named = qMin(count, 2 * pairs);
    if (count > named) {
        qWarning().noquote() << QStringLiteral("VNAModel::%1(): %2 ports have names for %3; the last is skipped.")
                                    .arg(QLatin1String(computation))
                                    .arg(count)
                                    .arg(named);
    }
    return qMax(named, 0);
}

#endif // PORTNAMES_H
