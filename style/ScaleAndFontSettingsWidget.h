#pragma once

#include "VNAWidget.h"

class QComboBox;
class QListView;

// The settings page "Scale & Font": the zoom of the test pages (60 % to 200 %) and the
// font-size step of every window.
class ScaleAndFontSettingsWidget : public VNAWidget
{
    Q_OBJECT

public:
    ScaleAndFontSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent = nullptr);

public slots:
    void applyAll();
    void UpdateCss() override;

protected:
    QComboBox* scaleComboBox = nullptr;
    QComboBox* fontComboBox = nullptr;
    QListView* scaleListView = nullptr;
    QListView* fontListView = nullptr;

private:
    void InitInterface();
};
