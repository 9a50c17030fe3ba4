#include "ScpiArgument.h"

#include <QRegularExpression>

bool ScpiArgument::isNumber(const QString &value)
{
    // Only blanks may stand between number and unit: a line end there would start
    // a command of its own ("1\nABOR").
    static const QRegularExpression number(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?[ \t]*[A-Za-z]*)")));
    return number.match(value).hasMatch();
}

bool ScpiArgument::isSwitch(const QString &value)
{
    return value == QLatin1String("0") || value == QLatin1String("1") || value == QLatin1String("ON")
        || value == QLatin1String("OFF");
}
