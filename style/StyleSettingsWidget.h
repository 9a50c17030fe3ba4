#pragma once

#include "VNAWidget.h"

#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QListView;
class QPushButton;
class StyleItemsWidget;

namespace Tools {
class Localizator;
}

// The settings page "Color scheme". The page works on its own copy of the style manager's
// schemes (built-in ones first, then the user's, then "Custom" when present) and hands it
// back when the window applies.
//
// An edit of any scheme but Custom leaves that scheme alone and goes into the single Custom
// entry, made from the scheme shown. Custom can be saved under a name as a user scheme file;
// user schemes can be deleted. Those two file operations happen at once; the custom scheme's
// file is written when the window applies or is cancelled.
class StyleSettingsWidget : public VNAWidget
{
    Q_OBJECT

public:
    StyleSettingsWidget(const QString& title, TessaraCore* core, QWidget* parent = nullptr);
    ~StyleSettingsWidget() override;

    // Builds the page; `dialog` is the settings window (centre of the name and colour
    // dialogs), `current` the scheme to show.
    void setupPage(QWidget* dialog, const VNAStyle& current);

public slots:
    // Hands the page's schemes to the style manager and stores the selected one.
    void updateMainStyle();
    void changeScheme(int index);
    void saveOrDeleteStyle();
    int getStyleNum() const;
    void saveCustomStyle();
    bool deleteCustomStyleFile();
    bool deleteStyle(int index);
    // After a colour or the images option was edited.
    void processColorSchemes();
    void updateStyleWithDataFromView(VNAStyle& target);
    void setViewStyle(const VNAStyle& value);
    void UpdateCss() override;
    void updateView();
    void initStyleList();

protected:
    QComboBox* schemeComboBox = nullptr;
    QCheckBox* inverseImagesCheckBox = nullptr;
    QListView* schemeListView = nullptr;
    StyleItemsWidget* itemsWidget = nullptr;
    QPushButton* saveDeleteButton = nullptr;
    QVBoxLayout* contentLayout = nullptr;
    QWidget* dialog = nullptr;
    VNAStyle shownStyle;
    std::unique_ptr<Tools::Localizator> localizator;
    QList<VNAStyle> styles;
    bool customPresent = false;
    bool saveMode = true;

private:
    // Where the next user scheme is written; empty when every name is taken.
    QString nextUserStylePath() const;
    QString displayName(const QString& schemeName) const;
};
