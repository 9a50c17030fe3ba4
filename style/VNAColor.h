#pragma once

#include <QColor>
#include <QString>

class QDebug;

// One named colour of a style item; its type selects the style-sheet property it fills.
class VNAColor
{
public:
    // Any other value (a style file may name no valid type) gives no declaration.
    enum ColorType : int {
        Text = 0,
        Background = 1,
        Border = 2,
        Stroke = 3,
        Fill = 4,
    };

    VNAColor() = default;
    VNAColor(const QString& name, const QString& code, ColorType type);

    QString getName() const { return name; }
    void setName(const QString& value) { name = value; }
    QString getCode() const { return code; }
    void setCode(const QString& value) { code = value; }
    ColorType getType() const { return static_cast<ColorType>(type); }
    void setType(ColorType value) { type = value; }

    // "Text", "Background", ...; empty for a value outside the enumeration.
    QString getTypeName() const;
    // The declaration for this colour, such as "background-color: #005AFF;"; empty without a type.
    QString getCss() const;
    QColor getColor() const { return QColor(code); }

private:
    QString name;
    QString code;
    int type = -1;
};

QDebug operator<<(QDebug debug, const VNAColor& color);
