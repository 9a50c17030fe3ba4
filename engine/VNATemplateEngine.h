#pragma once

#include "VNAConfig.h"
#include "VNADeviceInfo.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QVBoxLayout;
class QWidget;
class Settings;
class SocketController;
class VNABrannockThread;

namespace Tools {
class LocalizationCore;
}

// The test engine of the current device: loads the device's report configuration, builds the
// test pages and keeps the report document.
//
// For now the engine keeps the device record, the mode, the report path and what it was given,
// and records the calls that would load or show pages instead of doing the work:
// recordedCalls() lists them in order, and setScriptedResult() decides what the operations that
// answer (LoadTemplate, GetInstructionsForAllTemplates, GetConfig, getModeEngine) return.
class VNATemplateEngine : public QObject
{
    Q_OBJECT

public:
    // The kind of a configuration load; it sets the engine mode.
    enum TypeInitTemplateEngine {
        CONNECT = 0,          // a device was chosen or reconnected: edit mode
        OPEN_REPORT = 1,      // a report reopened on its own device: mode unchanged
        OPEN_REPORT_READ = 2, // a report opened read-only: read mode
        RESTART = 3,          // the current configuration reloaded: edit mode
        INSTRUCTION = 4,      // loaded to print instructions: instruction mode
    };
    Q_ENUM(TypeInitTemplateEngine)

    // `mainWindow` and `layout` may be null and given later (setMarlowChecker,
    // setTemplatesLayout). Nothing passed in is owned.
    VNATemplateEngine(QVBoxLayout* layout, QObject* mainWindow, Settings* settings, QObject* parent = nullptr);
    ~VNATemplateEngine() override;

    void setMarlowChecker(QWidget* mainWindow);
    void setTemplatesLayout(QVBoxLayout* layout);
    void setBrannock(VNABrannockThread* visaThread);
    void setLocalizationCore(Tools::LocalizationCore* localizationCore);
    void setSocketController(SocketController* socketController);

    // Sets the engine mode for a load of kind `type` without loading anything.
    void checkInitType(VNATemplateEngine::TypeInitTemplateEngine type);
    void LoadConfig(VNADeviceInfo info, VNATemplateEngine::TypeInitTemplateEngine type);
    void LoadConfigForWaveguideDevice(VNADeviceInfo waveguide, VNATemplateEngine::TypeInitTemplateEngine type);
    bool LoadTemplate(QObject* parent);
    bool GetInstructionsForAllTemplates();
    QString getCurrentConfig() const;
    void ShowTemplate(int number);
    void ShowMessage(const QString& strTitle, const QString& strMessage, int typeMessage = 0x00400000);
    void setFullReportPath(const QString& path);
    // Page mode: 0 edit, 1 read, 2 print, 3 instruction
    int getModeEngine() const;
    VNADeviceInfo GetDeviceInfo() const;
    void updateDeviceInfo(const VNADeviceInfo& info);
    void resetCurrentDevice();
    void SaveToFile();
    // The report document, owned by the engine.
    VNAConfig* getConfigReport();

    QObject* getMarlowChecker() const { return mainWindow; }
    QVBoxLayout* getTemplatesLayout() const { return templatesLayout; }
    VNABrannockThread* getBrannock() const { return visaThread; }
    Tools::LocalizationCore* getLocalizationCore() const { return localizationCore; }
    SocketController* getSocketController() const { return socketController; }
    Settings* getSettings() const { return settings; }

    // Calls made so far, oldest first, e.g. "LoadConfig(ZN1103, 0)", "slotSetDeviceReady(true)".
    QStringList recordedCalls() const { return calls; }
    void clearRecordedCalls() { calls.clear(); }
    // What `operation` returns from now on; an invalid value restores its default.
    void setScriptedResult(const QString& operation, const QVariant& result);

public slots:
    // Edit mode when the analyzer is ready, read mode otherwise.
    void slotSetDeviceReady(bool ready);
    // The validated configuration block of page `id` (-1: the active page) for page scripts.
    QVariant GetConfig(int id = -1);

signals:
    void signalCloseMessage();

private:
    void record(const QString& call);
    QVariant scripted(const QString& operation, const QVariant& fallback) const;

    int modeEngine = 1;
    QVBoxLayout* templatesLayout = nullptr;
    QObject* mainWindow = nullptr;
    Settings* settings = nullptr;
    Tools::LocalizationCore* localizationCore = nullptr;
    VNABrannockThread* visaThread = nullptr;
    SocketController* socketController = nullptr;
    VNADeviceInfo deviceInfo;
    VNAConfig configReport;

    QStringList calls;
    QHash<QString, QVariant> scriptedResults;
};
