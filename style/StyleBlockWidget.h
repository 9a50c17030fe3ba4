#pragma once

#include "StyleItem.h"

#include <QMap>
#include <QString>
#include <QWidget>

class ColorButton;

namespace Tools {
class Localizator;
}

// One style item in the colour editor: a row per colour, its localised name and a colour
// button, in a scroll area.
class StyleBlockWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StyleBlockWidget(QWidget* parent = nullptr);
    StyleBlockWidget(const StyleItem& item, const Tools::Localizator* localizator, QWidget* caller,
                     QWidget* parent = nullptr);
    ~StyleBlockWidget() override;

    // The item given at construction with the buttons' current colours written into it.
    StyleItem getEditedItem();

signals:
    void colorChanged();

public slots:
    // Repaints the buttons whose colour names `new_colors` holds; the others keep theirs.
    void updateColors(QMap<QString, VNAColor> new_colors);
    QMap<QString, VNAColor> getColors() const;

private:
    StyleItem item;
    QMap<QString, ColorButton*> buttons;
};
