/*
 * Merging inserts the other item's colours one by one, so on an equal name the other's value wins.
 */
#include "StyleItem.h"

StyleItem::StyleItem(const QString& name, const QMap<QString, VNAColor>& colors)
    : name(name)
    , colors(colors)
{
}

void StyleItem::mergeColors(const StyleItem& other)
{
    for (auto it = other.colors.cbegin(); it != other.colors.cend(); ++it)
        colors.insert(it.key(), it.value());
}
