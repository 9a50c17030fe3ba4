#pragma once

#include "VNAColor.h"

#include <QMap>
#include <QString>

// A named group of colours of a colour scheme, such as "BUTTON" with its button colours.
class StyleItem
{
public:
    StyleItem() = default;
    StyleItem(const QString& name, const QMap<QString, VNAColor>& colors);

    // Every colour of `other` replaces or joins the colour of the same name; the item's name
    // and the colours `other` lacks stay.
    void mergeColors(const StyleItem& other);

    QString name;
    QMap<QString, VNAColor> colors;
};
