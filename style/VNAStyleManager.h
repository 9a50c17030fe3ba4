#pragma once

#include "VNAStyle.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class Settings;

// The one keeper of the colour schemes: loads the built-in, user and custom schemes, knows the
// current one, carries the font-size step and the page scale to every window, and writes the
// page style sheets of the data folder from the current scheme.
//
// Windows take a copy of getCurrentStyle() when they are built and connect
// signalUpdateCurrentFont(int) to their UpdateFontSize(int) and signalUpdateStyle(VNAStyle)
// to their UpdateViewCss(VNAStyle). The manager's own connections are made first, so the
// current scheme has already changed when a window's slot runs.
class VNAStyleManager : public QObject
{
    Q_OBJECT

public:
    static VNAStyleManager* instance();

    // Needed by prepareCssForTemplates; set once the settings store is initialised.
    void setSettings(Settings* settings);

    VNAStyle getCurrentStyle() const;
    int getCurrentStyleNum() const { return currentStyleNum; }
    int getCurrentFontSize() const;
    double getScale() const { return scale; }
    bool isInstructionImagesInverted() const;

    QList<VNAStyle> getStyles() const { return styles; }
    void setStyles(const QList<VNAStyle>& list);
    // An index outside the list gives the first scheme.
    VNAStyle& getStyle(int index);
    bool setStyle(int index, const VNAStyle& style);
    void addStyle(const VNAStyle& style);
    // An index at or past the end puts the scheme in front of the last one.
    void insertStyle(int index, const VNAStyle& style);

    bool isCustomStyleLoaded() const { return customStyleLoaded; }
    void setCustomStyleLoaded(bool loaded) { customStyleLoaded = loaded; }
    bool isCurrentStyleCustom() const;

    // Writes `targetPath` from the template at `sourcePath`, every /*{{KEY}}*/ of a key in
    // `values` replaced by its text. Placeholders of other keys stay.
    bool LocalizeFile(const QString& sourcePath, const QString& targetPath, const QMap<QString, QString>& values);

    // Where the user's own schemes are kept (documents folder), ending with a separator.
    static QString userStylesFolder();
    // The custom scheme's file in the data folder.
    QString customStylePath() const;

signals:
    void signalUpdateCurrentFont(int step);
    void signalUpdateStyle(VNAStyle style);
    void signalChangeScale(double scale);

public slots:
    bool prepareCssForTemplates();
    void setCurrentStyleNum(int value);
    void setCurrentFont(int value);
    void updateCurrentStyle(VNAStyle _style);
    void updateScales(double value);

    VNAStyle loadStyleFromFile(QString path, bool& fSuccess);
    bool saveStyleToFile(VNAStyle obj, QString path);

    bool initStyles();
    bool loadBaseStyles();
    bool loadUserStyles();
    bool loadCustomStyle();
    bool loadStyles(QStringList files_list);
    bool deleteStyle(VNAStyle& style);
    bool deleteCustomStyle();

private:
    VNAStyleManager();
    QString programFolder() const;

    QList<VNAStyle> styles;
    int currentStyleNum = 0;
    double scale = 1.0;
    bool customStyleLoaded = false;
    const int styleFileVersion = 1;
    Settings* settings = nullptr;
};
