#include "VNATableResult.h"

#include <QDebug>

namespace {
const QString kVer = QStringLiteral("ver");
const QString kRes = QStringLiteral("res");
const QString kVerdict = QStringLiteral("verdict");
} // namespace

VNATableResult::~VNATableResult() = default;

void VNATableResult::setArguments(const QVariantMap& arg)
{
    const auto it = arg.constFind(QStringLiteral("string_res"));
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
            result.insert(kVerdict, QStringLiteral("fail"));
    }
    if (!complete) {
        result.insert(kVerdict, QString());
        return result;
    }
    if (result.value(kVerdict).toString() != QLatin1String("fail"))
        result.insert(kVerdict, QStringLiteral("pass"));
    return result;
}

std::string VNATableResult::debugString()
{
    int width = 0;
    for (const QString& key : qAsConst(rowKeys))
        width = qMax(width, key.size());

    QString text;
    for (const QString& key : qAsConst(rowKeys)) {
        const QVariantMap row = rows.value(key).toMap();
        auto fixed = [&row](const char* name, int decimals) {
            return QString::number(row.value(QLatin1String(name)).toDouble(), 'f', decimals);
        };
        text += QStringLiteral("\n %1: freq: %2  hi: %3  res: %4  low: %5  %6   k: %7 port: %8")
                    .arg(key.leftJustified(width, QLatin1Char(' ')), fixed("freq", 3), fixed("hi", 3),
                         fixed("res", 7), fixed("low", 3),
                         row.value(kVer).toBool() ? QStringLiteral("PASS") : QStringLiteral("FAIL"),
                         fixed("k", 3), QString::number(row.value(QStringLiteral("port")).toInt()));
    }
    return text.toStdString();
}
