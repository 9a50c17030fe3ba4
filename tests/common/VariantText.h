#pragma once

#include <QStringList>
#include <QVariant>

// A compact text of a variant tree that shows the types, for comparing in tables:
// 12 (int), 1.5d / 0d (double), true, 'text' (string), null, [a, b] (list), {k: v} (map, keys sorted).
inline QString variantText(const QVariant &value)
{
    if (value.isNull() && value.type() == QVariant::Invalid)
        return QStringLiteral("null");
    switch (value.type()) {
    case QVariant::Int:
        return QString::number(value.toInt());
    case QVariant::Double:
        return QString::number(value.toDouble(), 'g', 17) + QLatin1Char('d');
    case QVariant::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QVariant::String:
        return QLatin1Char('\'') + value.toString() + QLatin1Char('\'');
    case QVariant::List:
    case QVariant::StringList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items.append(variantText(item));
        return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    case QVariant::Map: {
        QStringList entries;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            entries.append(it.key() + QLatin1String(": ") + variantText(it.value()));
        return QLatin1Char('{') + entries.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    default:
        return QStringLiteral("<%1 %2>").arg(QString::fromLatin1(value.typeName()), value.toString());
    }
}
