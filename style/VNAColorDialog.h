#pragma once

#include "VNABaseMessageWindow.h"

#include <QColor>

class QColorDialog;

// Qt's colour picker inside a frameless dialog of the program.
class VNAColorDialog : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    explicit VNAColorDialog(QWidget* parent = nullptr);

    void InitInterface(QWidget* centerOn, const QColor& color);

public slots:
    void UpdateCss() override;
    // Shows the dialog modally until the picker is closed: 1 when a colour was confirmed,
    // otherwise 0 (Cancel, Escape or the title bar's close button).
    int showDialog();
    QColor getColor() const;

protected:
    QColorDialog* picker = nullptr;
    QWidget* centerOn = nullptr;
};
