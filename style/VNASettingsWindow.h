#pragma once

#include "VNABaseMessageWindow.h"

class AddressListWidget;
class GlobalSettingsWidget;
class LocationSettingsWidget;
class QDialogButtonBox;
class QLabel;
class QListWidget;
class QStackedWidget;
class ScaleAndFontSettingsWidget;
class StyleSettingsWidget;
class TessaraCore;

// The settings window: a navigation list beside a stack of settings pages, with OK, Cancel and
// Apply. The window stores nothing itself: every page writes its own values into the settings
// store when the window applies (Apply, OK). Cancel only keeps the colour-scheme page's custom
// scheme file; the title bar's close button and Escape keep nothing.
//
// Built per opening by its caller, run with exec() and destroyed afterwards; it always opens on
// "General".
class VNASettingsWindow : public VNABaseMessageWindow
{
    Q_OBJECT

public:
    VNASettingsWindow(QWidget* centerOn, TessaraCore* core, QWidget* parent = nullptr);
    ~VNASettingsWindow() override;

public slots:
    void applyAction();
    void acceptAction();
    void rejectAction();
    void UpdateCss() override;

protected:
    StyleSettingsWidget* styleSettingsWidget = nullptr;
    GlobalSettingsWidget* globalSettingsWidget = nullptr;
    // Only for the configuration "factory_halvern"
    LocationSettingsWidget* locationSettingsWidget = nullptr;
    ScaleAndFontSettingsWidget* scaleAndFontSettingsWidget = nullptr;
    AddressListWidget* addressListWidget = nullptr;
    QLabel* navigationLabel = nullptr;
    QListWidget* navigationList = nullptr;
    QStackedWidget* pageStack = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    TessaraCore* core = nullptr;
};
