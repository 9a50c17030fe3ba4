/*
 * Keeps one colour and paints the button background with it through a style sheet. A click opens a
 * dialog that starts at this colour, and a confirmed choice is stored and painted before
 * colorChanged() goes out, so receivers read the new value from getColor(). Setting the colour
 * from code takes the same painting step but stays silent.
 */
#include "ColorButton.h"

#include "VNAColorDialog.h"

#include <QColor>
#include <QDebug>

namespace {

const QString kColorSheet = QStringLiteral("QPushButton{  background-color:%1;}");

} // namespace

ColorButton::ColorButton(QWidget* parent)
    : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &ColorButton::showColorPicker);
}

ColorButton::ColorButton(const VNAColor& color, QWidget* caller, QWidget* parent)
    : ColorButton(parent)
{
    this->caller = caller;
    setColor(color);
}

ColorButton::~ColorButton() = default;

void ColorButton::setColor(const VNAColor& value)
{
    color = value;
    setStyleSheet(kColorSheet.arg(color.getCode()));
}

void ColorButton::showColorPicker()
{
    // The constructor that takes only a parent leaves the caller null, so a click then logs and
    // opens no dialog.
    if (!caller) {
        qCritical("ColorButton::showColorPicker() caller is nullptr!");
        return;
    }
    VNAColorDialog dialog;
    dialog.InitInterface(caller, QColor(color.getCode()));
    if (dialog.showDialog() != 1)
        return;
    // QColor::name() gives "#" and six lower-case hexadecimal digits.
    color.setCode(dialog.getColor().name());
    setStyleSheet(kColorSheet.arg(color.getCode()));
    emit colorChanged();
}
