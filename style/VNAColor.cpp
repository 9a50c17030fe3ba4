/*
 * Turns a named colour into one style-sheet declaration, where the type chooses the property and
 * the code text is inserted unchecked.
 */
#include "VNAColor.h"

#include <QDebug>

VNAColor::VNAColor(const QString& name, const QString& code, ColorType type)
    : name(name)
    , code(code)
    , type(type)
{
}

QString VNAColor::getTypeName() const
{
    switch (type) {
    case Text: return QStringLiteral("Text");
    case Background: return QStringLiteral("Background");
    case Border: return QStringLiteral("Border");
    case Stroke: return QStringLiteral("Stroke");
    case Fill: return QStringLiteral("Fill");
    default: return QString();
    }
}

// A Stroke colour with the code red gives "stroke: red;". A type outside the enumeration, such as
// the initial -1, returns before the pattern is used.
QString VNAColor::getCss() const
{
    QString pattern;
    switch (type) {
    case Text: pattern = QStringLiteral("color: %1;"); break;
    case Background: pattern = QStringLiteral("background-color: %1;"); break;
    case Border: pattern = QStringLiteral("border-color: %1;"); break;
    case Stroke: pattern = QStringLiteral("stroke: %1;"); break;
    case Fill: pattern = QStringLiteral("fill: %1;"); break;
    default: return QString();
    }
    return pattern.arg(code);
}

QDebug operator<<(QDebug debug, const VNAColor& color)
{
    // Restores the caller's quoting and spacing settings on return.
    QDebugStateSaver saver(debug);
    // The three texts are inserted in one pass, so a name containing %2 is printed as it stands.
    debug.noquote().nospace() << QStringLiteral("Name: %1; Code: %2; ColorType: %3")
                                     .arg(color.getName(), color.getCode(), QString::number(int(color.getType())));
    return debug;
}
