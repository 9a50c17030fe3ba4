/*
 * Collects the rows of a result table and derives one verdict from their "ver" values.
 * setArguments has to register the row keys first, because Set refuses unknown ones and Get walks
 * the registered keys in their order. Set raises the updated flag when a row really changes, and
 * Get lowers it while building the map for the page.
 */
#include "VNATableResult.h"

#include "VerdictRow.h"

#include <QDebug>

namespace {
using VerdictRow::kVer;
using VerdictRow::kRes;
const QString kVerdict = QStringLiteral("verdict");
} // namespace

VNATableResult::~VNATableResult() = default;

void VNATableResult::setArguments(const QVariantMap& arg)
{
    const auto it = arg.constFind(QStringLiteral("string_res"));
    // Arguments without "string_res" leave the registered keys as they were.
    if (it != arg.cend())
        rowKeys = it.value().toStringList();
}

void VNATableResult::Set(const QString& key, const QVariantMap& data)
{
    if (!rowKeys.contains(key)) {
        qWarning().noquote() << QStringLiteral("VNATableResult: Set(): Tr '%1' not registration!").arg(key);
        return;
    }
    const auto it = rows.constFind(key);
    if (it != rows.cend() && it.value() == QVariant(data))
        return;
    rows.insert(key, data);
    updated = true;
}

void VNATableResult::clear()
{
    rows.insert(kVerdict, QString());
    for (const QString& key : qAsConst(rowKeys))
        rows.insert(key, QVariantMap());
}

QVariantMap VNATableResult::Get()
{
    updated = false;
    // Works on a copy: the verdict and the null results filled in below reach the caller, while
    // the stored rows stay as Set received them.
    QVariantMap result = rows;
    result.insert(QStringLiteral("info"), descriptions.toStringList());
    result.insert(kVerdict, QString());
    // A table without registered rows has nothing to judge yet.
    if (rowKeys.isEmpty())
        return result;

    bool complete = true;
    for (const QString& key : qAsConst(rowKeys)) {
        const auto it = result.constFind(key);
        if (it == result.cend()) {
            // A registered row that is not stored ends the judgement at once; this overwrites a
            // failure noted for an earlier row.
            result.insert(kVerdict, QString());
            return result;
        }
        QVariantMap row = it.value().toMap();
        // A band without a point to judge carries a null "ver": like a missing one, it
        // leaves the verdict open instead of failing the table.
        const QVariant ver = row.value(kVer);
        if (!ver.isValid() || ver.isNull()) {
            result.insert(kVerdict, QString());
            complete = false;
            continue;
        }
        if (!row.contains(kRes)) {
            row.insert(kRes, QVariant());
            result.insert(key, row);
            continue;
        }
        if (!ver.toBool())
            result.insert(kVerdict, VerdictRow::kFail);
    }
    // An open row outweighs a failed one: with "ver" false in the first row and null in the
    // second, the verdict stays open. The reset is repeated here because a failed row after the
    // open one may have set it again.
    if (!complete) {
        result.insert(kVerdict, QString());
        return result;
    }
    if (result.value(kVerdict).toString() != VerdictRow::kFail)
        result.insert(kVerdict, VerdictRow::kPass);
    return result;
}

std::string VNATableResult::debugString()
{
    // The longest key sets the column width, so that the values line up. A row that is not stored
    // reads as an empty map and prints its numbers as 0.
    int width = 0;
    for (const QString& key : qAsConst(rowKeys))
        width = qMax(width, key.size());

    QString text;
    for (const QString& key : qAsConst(rowKeys)) {
        const QVariantMap row = rows.value(key).toMap();
        auto fixed = [&row](const QString& name, int decimals) {
            return QString::number(row.value(name).toDouble(), 'f', decimals);
        };
        text += QStringLiteral("\n %1: freq: %2  hi: %3  res: %4  low: %5  %6   k: %7 port: %8")
                    .arg(key.leftJustified(width, QLatin1Char(' ')), fixed(VerdictRow::kFreq, 3), fixed(VerdictRow::kHi, 3),
                         fixed(kRes, 7), fixed(VerdictRow::kLow, 3),
                         row.value(kVer).toBool() ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
                         fixed(VerdictRow::kK, 3), QString::number(row.value(VerdictRow::kPort).toInt()));
    }
    return text.toStdString();
}
