#pragma once

#include "StyleItem.h"
#include "VNAFont.h"

#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

class QDebug;

// One colour scheme of the user interface: fonts and style items by name, the font-size step
// every font follows, and where the scheme came from. Every window keeps its own copy.
class VNAStyle
{
public:
    // A copy of the font; the default font (and a critical line) for a name the scheme lacks.
    VNAFont getFont(const QString& name) const;
    // A copy of the item; an empty item (and a critical line) for a name the scheme lacks.
    StyleItem getItem(const QString& name) const;
    void setFont(const QString& name, const VNAFont& font);
    void setItem(const QString& name, const StyleItem& item);
    // Merges the colours of `item` into the item of the same name, or adds it.
    void updateItem(const StyleItem& item);

    // Every font takes the size of `step`; the step is kept also when there are no fonts.
    void setCurrentFontSize(int step);
    int getCurrentFontSize() const { return currentFontSize; }

    // Takes over the fonts, items, images option and font-size step of `other` by name;
    // fonts and items only this scheme has stay, and so do its name, path and custom flag.
    void assign(const VNAStyle& other);
    // Empties both tables and resets the images option and step; name, path and flag stay.
    void clear();

    QStringList getFontNames() const { return fonts.keys(); }
    QStringList getItemNames() const { return items.keys(); }

    QString getName() const { return name; }
    void setName(const QString& value) { name = value; }
    QString getPath() const { return path; }
    void setPath(const QString& value) { path = value; }
    bool isCustom() const { return custom; }
    void setCustom(bool value) { custom = value; }
    // 0 normal, 1 inverted pictures in instruction pages
    int getInstructionImagesStyle() const { return instructionImagesStyle; }
    void setInstructionImagesStyle(const int& value) { instructionImagesStyle = value; }

    void printInfo() const;

private:
    friend QDebug operator<<(QDebug debug, const VNAStyle& style);

    QMap<QString, VNAFont> fonts;
    QMap<QString, StyleItem> items;
    int instructionImagesStyle = 0;
    int currentFontSize = 0;
    QString name;
    QString path;
    bool custom = false;
};

QDebug operator<<(QDebug debug, const VNAStyle& style);

Q_DECLARE_METATYPE(VNAStyle)
