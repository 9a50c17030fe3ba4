/*
 * Walks the expected rows, looks each one up by key in the table and turns each mismatch into a
 * line of text, so that a test can compare the result with an empty string and show the
 * differences when it fails. The expected rows lead: a row that only the table has is not looked
 * at.
 */
#ifndef GOLDENROWS_H
#define GOLDENROWS_H

// The result rows of a test's table against the rows of a golden file, given as
// {key: {port, point, hi, lo, res, ver}} (accuracy_run_numpy.json).

#include "../results/ResultRows.h"
#include "GoldenData.h"

#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

// Every difference as text, one per line; empty when all rows agree.
inline QString goldenRowDifferences(const QVariantMap& table, const QJsonObject& expected)
{
    QStringList differences;
    for (const QString& key : expected.keys()) {
        // A key the table lacks gives an empty map, whose port and point read as 0.
        const QVariantMap r = table.value(key).toMap();
        const QJsonObject e = expected.value(key).toObject();
        const QString at = QStringLiteral("%1: ").arg(key);
        if (r.value("port").toInt() != e.value("port").toInt()
            || r.value("num_point").toInt() != e.value("point").toInt())
            differences << at + QStringLiteral("worst point %1:%2, expected %3:%4")
                                    .arg(r.value("port").toInt())
                                    .arg(r.value("num_point").toInt())
                                    .arg(e.value("port").toInt())
                                    .arg(e.value("point").toInt());
        using Column = QPair<const char*, const char*>;
        for (const Column& pair : {Column("hiLim", "hi"), Column("loLim", "lo"), Column("res", "res")}) {
            // Compared as numbers; a mismatch is printed with 17 significant digits, enough to
            // tell two different doubles apart.
            const double actual = cell(r, pair.first).toDouble();
            const double wanted = goldenNumber(e.value(QLatin1String(pair.second)));
            if (!same(actual, wanted, 1e-9))
                differences << at + QStringLiteral("%1 %2, expected %3")
                                        .arg(QLatin1String(pair.first))
                                        .arg(actual, 0, 'g', 17)
                                        .arg(wanted, 0, 'g', 17);
        }
        if (verdictOf(r) != e.value("ver").toString())
            differences << at + QStringLiteral("verdict %1, expected %2").arg(verdictOf(r), e.value("ver").toString());
    }
    // One row can add up to five lines: the worst point, three numbers and the verdict.
    return differences.join('\n');
}

#endif // GOLDENROWS_H
