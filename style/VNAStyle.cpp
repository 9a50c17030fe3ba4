/*
 * Keeps a scheme's fonts and items in two maps ordered by name and hands out copies, so a change
 * takes effect only when it is put back through a setter. The font-size step is stored beside the
 * fonts and pushed into each of them by setCurrentFontSize, which assign and clear also use.
 */
#include "VNAStyle.h"

#include <QDebug>

VNAFont VNAStyle::getFont(const QString& name) const
{
    const auto it = fonts.constFind(name);
    if (it == fonts.constEnd()) {
        qCritical().noquote() << QStringLiteral("VNAStyle::getFont: Font ") + name + QStringLiteral("not found!");
        return VNAFont();
    }
    return it.value();
}

StyleItem VNAStyle::getItem(const QString& name) const
{
    const auto it = items.constFind(name);
    if (it == items.constEnd()) {
        qCritical().noquote() << QStringLiteral("VNAStyle::getItem: StyleItem ") + name + QStringLiteral("not found!");
        return StyleItem();
    }
    return it.value();
}

void VNAStyle::setFont(const QString& name, const VNAFont& font)
{
    fonts.insert(name, font);
}

void VNAStyle::setItem(const QString& name, const StyleItem& item)
{
    items.insert(name, item);
}

void VNAStyle::updateItem(const StyleItem& item)
{
    // The item's own name is the key here, whereas setItem takes the key separately.
    const auto it = items.find(item.name);
    if (it != items.end())
        it->mergeColors(item);
    else
        items.insert(item.name, item);
}

void VNAStyle::setCurrentFontSize(int step)
{
    // Iterating by reference changes the stored fonts themselves; other copies of the scheme keep
    // their step, because the map detaches first.
    for (VNAFont& font : fonts)
        font.setCurrentSize(step);
    currentFontSize = step;
}

void VNAStyle::assign(const VNAStyle& other)
{
    // Entries of the same name are replaced. With fonts A and B here and B and C in the other
    // scheme, the result is A, the other's B, and C.
    for (auto it = other.fonts.cbegin(); it != other.fonts.cend(); ++it)
        fonts.insert(it.key(), it.value());
    for (auto it = other.items.cbegin(); it != other.items.cend(); ++it)
        items.insert(it.key(), it.value());
    instructionImagesStyle = other.instructionImagesStyle;
    // Comes after the inserts so that fonts only this scheme has take over the step too.
    setCurrentFontSize(other.currentFontSize);
}

void VNAStyle::clear()
{
    fonts.clear();
    items.clear();
    instructionImagesStyle = 0;
    setCurrentFontSize(0);
}

void VNAStyle::printInfo() const
{
    qInfo("=== VNAStyle Info =============");
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it)
        qInfo().noquote().nospace() << it.key() << ": " << it.value();
}

QDebug operator<<(QDebug debug, const VNAStyle& style)
{
    // Restores the stream's quoting and spacing for whatever the caller prints next.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace();
    debug << "- - - - - - - - - - - - - - - - - - - -\n";
    debug << "style name: " << style.name;
    debug << "pics inverted: " << (style.instructionImagesStyle == 1 ? "yes\n" : "no\n");
    debug << "style items:\n";
    for (const StyleItem& item : style.items) {
        debug << "\tname:" << item.name;
        for (const VNAColor& color : item.colors)
            debug << "\t\t" << color;
    }
    debug << "style fonts:\n";
    for (auto it = style.fonts.cbegin(); it != style.fonts.cend(); ++it) {
        debug << "\tname:     " << it.key();
        debug << "\tfontname: " << it.value().getFamily();
        debug << "\tsizes:    " << it.value().sizesToString(QStringLiteral(", "));
    }
    return debug;
}
