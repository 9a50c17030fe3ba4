#pragma once

#include "VNAWidget.h"

class QCheckBox;
class QLineEdit;

// The settings page "General": the spectrum analyzer's GPIB address and the start screen's
// recent-reports and waveguide options.
class GlobalSettingsWidget : public VNAWidget
{
    Q_OBJECT

public:
    GlobalSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent = nullptr);

public slots:
    void applyAll();
    void UpdateCss() override;

protected:
    QLineEdit* gpibAddressEdit = nullptr;
    QCheckBox* recentReportsCheckBox = nullptr;
    QCheckBox* waveguidesCheckBox = nullptr;
};
