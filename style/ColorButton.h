#pragma once

#include "VNAColor.h"

#include <QPushButton>

// A button painted in one colour of a style item; a click lets the operator choose a new
// colour in a colour dialog centred on the caller window.
class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);
    ColorButton(const VNAColor& color, QWidget* caller, QWidget* parent = nullptr);
    ~ColorButton() override;

    // Takes the whole colour and paints the button in it; emits nothing.
    void setColor(const VNAColor& color);
    VNAColor getColor() const { return color; }

signals:
    // The operator confirmed a colour in the dialog.
    void colorChanged();

public slots:
    void showColorPicker();

private:
    VNAColor color;
    QWidget* caller = nullptr;
};
