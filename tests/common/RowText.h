#ifndef ROWTEXT_H
#define ROWTEXT_H

#include <QStringList>
#include <QVariantMap>

// A result row as text for comparing in tables: {key: value, ...} with the keys sorted,
// numbers to `digits` significant digits (values that went through a logarithm), null,
// true/false and 'text'.
inline QString rowText(const QVariantMap& row, int digits = 9)
{
    QStringList cells;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        QString value;
        if (it.value().isNull())
            value = QStringLiteral("null");
        else if (it.value().type() == QVariant::Bool)
            value = it.value().toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (it.value().type() == QVariant::String)
            value = QLatin1Char('\'') + it.value().toString() + QLatin1Char('\'');
        else
            value = QString::number(it.value().toDouble(), 'g', digits);
        cells << it.key() + QStringLiteral(": ") + value;
    }
    return QLatin1Char('{') + cells.join(QStringLiteral(", ")) + QLatin1Char('}');
}

#endif // ROWTEXT_H
