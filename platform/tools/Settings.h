#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

namespace Tools {
class LocalizationCore;
}

// The program's settings store.
//
// Stored values live in one INI file, "Tessara/Tessara.ini" under the user's configuration
// folder, with one section per configuration name; the current configuration name itself is
// kept in the [General] section. Every setter saves at once. The debug, demo, mode and
// version values are set by the launcher at every start and are held in memory only.
//
// Pages see this object as SETTINGS: only the Q_INVOKABLE getters below are callable from
// page scripts; nothing a page calls can change a setting.
class Settings : public QObject
{
    Q_OBJECT

public:
    enum VNAModeApp {
        ModeInteractive = 0,
        ModeSingleAction = 1,
    };
    Q_ENUM(VNAModeApp)

    // The two sites where certificates are issued.
    enum Location {
        FirstSite = 0,
        SecondSite = 1,
    };
    Q_ENUM(Location)

    Settings(const QString& programFolder, Tools::LocalizationCore* localizationCore, QObject* parent = nullptr);
    ~Settings() override;

    // Reads the stored values for `configNames` (the names the program knows) and announces
    // the stored colour scheme, font-size step and scale.
    void init(const QStringList& configNames);

    // The file the values are kept in.
    QString getSettingsFilePath() const;
    QStringList getConfigNames() const;
    Tools::LocalizationCore* getLocalizationCore() const;

    // Launcher values (memory only)
    void setDebug(bool debug);
    bool isDebug() const;
    void setWebDebug(bool webDebug);
    bool isWebDebug() const;
    void setDemo(bool demo);
    bool isDemo() const;
    void setApplicationMode(Settings::VNAModeApp mode);
    int getApplicationMode() const;
    void setAppVesrion(const QString& version);
    QString GetAppVersion() const;
    void setBuildType(const QString& buildType);
    QString getBuildType() const;
    void setFileVesrion(const QString& version);
    QString getFileVersion() const;
    void setIsDatabaseEnabled(bool enabled);
    bool isDatabaseEnabled() const;
    void setGitRevision(const QString& revision);
    void setInstructionMode(bool instructionMode);
    bool isInstructionMode() const;

    // The configuration whose section the getters below read. Stored.
    void setConfigName(const QString& name);
    QString getConfigName() const;

    // 0 English, 1 Russian
    int getLocalization() const;
    // The program folder, without a trailing separator
    QString getExecPath() const;
    // The reports folder, ending with a separator
    QString getDefaultReportPath() const;
    void setDefaultReportPath(const QString& path);
    QString getManufacturer() const;

    // Start screen
    bool isRecentReportsBlockEnabled() const;
    void setRecentReportsBlockEnabled(bool enabled);
    int getRecentReportsBlockPosition() const;
    void setRecentReportsBlockPosition(int position);
    bool isWaveguidesSelectionEnabled() const;
    void setWaveguidesSelectionState(bool enabled);

    // Instruments, style and analyzer addresses
    QString getGpibSpectrumAnalyzerId() const;
    void setGpibSpectrumAnalyzerId(const QString& id);
    void setStyleCurrentColorScheme(int scheme);
    void setStyleCurrentFontSize(int step);
    void setStyleCurrentScale(double scale);
    // File names of the power-sensor plug-ins the program may load from its "extdevlib" folder
    QStringList getPowerSensorPlugins() const;
    void setPowerSensorPlugins(const QStringList& names);
    // "ip:port" entries
    QStringList getAddressList() const;
    void setAddressList(const QStringList& addresses);

    // Operator, certificates, equipment files and report database
    // [name, function, database user name]
    QStringList getUserInfo() const;
    void setUserInfo(const QString& name, const QString& function);
    void setDbUsername(const QString& name);
    int GetNumCert() const;
    // [general equipment file, the same in instruction mode, factory equipment file,
    //  repair equipment file], relative to the data folder's "resource/"
    QStringList getPerformanceInfo() const;
    // Scheme and host of the report database, e.g. "http://127.0.0.1:8080"
    QString getReportDatabaseUrl() const;
    void setReportDatabaseUrl(const QString& url);
    // Where the general equipment pages are written (documents folder + "/Tessara/GeneralEquipment"
    // unless set); one folder for every configuration.
    QString getGeneralEquipmentFolder() const;
    void setGeneralEquipmentFolder(const QString& folder);
    // Host of the report database's XML query service, reached over https; "host" or "host:port"
    // (port 443 when none is given).
    QString getReportDatabaseQueryHost() const;
    void setReportDatabaseQueryHost(const QString& host);

    // Location and signatories
    void setCalibrationLocation(Settings::Location location);
    void setFactoryLocation(Settings::Location location);
    void setAuthorizedByName(const QString& text);
    void setAuthorizedByFunction(const QString& text);
    void setCalibratedByName(const QString& text);
    void setCalibratedByTitle(const QString& text);
    void setApprovedByName(const QString& text);
    void setApprovedByTitle(const QString& text);
    QString getAuthorizedBySignaturePath() const;
    void setAuthorizedBySignaturePath(const QString& path);
    QString getCalibratedBySignaturePath() const;
    void setCalibratedBySignaturePath(const QString& path);
    QString getApprovedBySignaturePath() const;
    void setApprovedBySignaturePath(const QString& path);
    QString getLocationStampPath() const;
    void setLocationStampPath(const QString& path);

    // Read by certificate pages
    Q_INVOKABLE Settings::Location getCalibrationLocation() const;
    Q_INVOKABLE Settings::Location getFactoryLocation() const;
    Q_INVOKABLE QString getAuthorizedByName() const;
    Q_INVOKABLE QString getAuthorizedByFunction() const;
    Q_INVOKABLE QString getCalibratedByName() const;
    Q_INVOKABLE QString getCalibratedByTitle() const;
    Q_INVOKABLE QString getApprovedByName() const;
    Q_INVOKABLE QString getApprovedByTitle() const;

signals:
    void signalCurrentColorSchemeChanged(int scheme);
    void signalCurrentFontSizeChanged(int step);
    void signalScaleChagned(double scale);
    void gpibSpectrumAnalyzerIdChanged(int id);
    void recentReportsBlockVisibilityChanged(bool enabled);

private:
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    QString text(const QString& key, const QString& defaultValue = QString()) const;
    void store(const QString& key, const QVariant& value);
    void storeGlobal(const QString& key, const QVariant& value);
    void save();
    void reportFileProblem(const char* when);
    void announceStyle();

    struct Private;
    std::unique_ptr<Private> d;
};
