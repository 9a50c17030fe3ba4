#include "VNATemplateEngine.h"

#include "Settings.h"

namespace {

// Page modes
constexpr int ModeEdit = 0;
constexpr int ModeRead = 1;
constexpr int ModeInstruction = 3;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

VNATemplateEngine::VNATemplateEngine(QVBoxLayout* layout, QObject* mainWindow, Settings* settings, QObject* parent)
    : QObject(parent)
    , templatesLayout(layout)
    , mainWindow(mainWindow)
    , settings(settings)
{
}

VNATemplateEngine::~VNATemplateEngine() = default;

void VNATemplateEngine::record(const QString& call)
{
    calls.append(call);
}

QVariant VNATemplateEngine::scripted(const QString& operation, const QVariant& fallback) const
{
    return scriptedResults.value(operation, fallback);
}

void VNATemplateEngine::setScriptedResult(const QString& operation, const QVariant& result)
{
    if (result.isValid())
        scriptedResults.insert(operation, result);
    else
        scriptedResults.remove(operation);
}

void VNATemplateEngine::setMarlowChecker(QWidget* window)
{
    mainWindow = window;
    record(QStringLiteral("setMarlowChecker"));
}

void VNATemplateEngine::setTemplatesLayout(QVBoxLayout* layout)
{
    templatesLayout = layout;
    record(QStringLiteral("setTemplatesLayout"));
}

void VNATemplateEngine::setBrannock(VNABrannockThread* thread)
{
    visaThread = thread;
    record(QStringLiteral("setBrannock"));
}

void VNATemplateEngine::setLocalizationCore(Tools::LocalizationCore* core)
{
    localizationCore = core;
    record(QStringLiteral("setLocalizationCore"));
}

void VNATemplateEngine::setSocketController(SocketController* controller)
{
    socketController = controller;
    record(QStringLiteral("setSocketController"));
}

void VNATemplateEngine::slotSetDeviceReady(bool ready)
{
    modeEngine = ready ? ModeEdit : ModeRead;
    record(QStringLiteral("slotSetDeviceReady(%1)").arg(boolText(ready)));
}

void VNATemplateEngine::checkInitType(VNATemplateEngine::TypeInitTemplateEngine type)
{
    switch (type) {
    case CONNECT:
    case RESTART: modeEngine = ModeEdit; break;
    case OPEN_REPORT: break;
    case OPEN_REPORT_READ: modeEngine = ModeRead; break;
    case INSTRUCTION: modeEngine = ModeInstruction; break;
    }
}

void VNATemplateEngine::LoadConfig(VNADeviceInfo info, VNATemplateEngine::TypeInitTemplateEngine type)
{
    deviceInfo = info;
    checkInitType(type);
    record(QStringLiteral("LoadConfig(%1, %2)").arg(info.model).arg(int(type)));
}

void VNATemplateEngine::LoadConfigForWaveguideDevice(VNADeviceInfo waveguide, VNATemplateEngine::TypeInitTemplateEngine type)
{
    checkInitType(type);
    record(QStringLiteral("LoadConfigForWaveguideDevice(%1, %2)").arg(waveguide.model).arg(int(type)));
}

bool VNATemplateEngine::LoadTemplate(QObject*)
{
    record(QStringLiteral("LoadTemplate"));
    return scripted(QStringLiteral("LoadTemplate"), false).toBool();
}

bool VNATemplateEngine::GetInstructionsForAllTemplates()
{
    record(QStringLiteral("GetInstructionsForAllTemplates"));
    return scripted(QStringLiteral("GetInstructionsForAllTemplates"), false).toBool();
}

QString VNATemplateEngine::getCurrentConfig() const
{
    return settings ? settings->getConfigName() : QString();
}

void VNATemplateEngine::ShowTemplate(int number)
{
    record(QStringLiteral("ShowTemplate(%1)").arg(number));
}

void VNATemplateEngine::ShowMessage(const QString& strTitle, const QString& strMessage, int typeMessage)
{
    record(QStringLiteral("ShowMessage(%1, %2, 0x%3)").arg(strTitle, strMessage).arg(typeMessage, 8, 16, QLatin1Char('0')));
}

void VNATemplateEngine::setFullReportPath(const QString& path)
{
    configReport.setFullPath(path);
    record(QStringLiteral("setFullReportPath(%1)").arg(path));
}

int VNATemplateEngine::getModeEngine() const
{
    return scripted(QStringLiteral("getModeEngine"), modeEngine).toInt();
}

VNADeviceInfo VNATemplateEngine::GetDeviceInfo() const
{
    return deviceInfo;
}

void VNATemplateEngine::updateDeviceInfo(const VNADeviceInfo& info)
{
    deviceInfo = info;
    record(QStringLiteral("updateDeviceInfo(%1)").arg(info.model));
}

void VNATemplateEngine::resetCurrentDevice()
{
    deviceInfo = VNADeviceInfo();
    record(QStringLiteral("resetCurrentDevice"));
}

void VNATemplateEngine::SaveToFile()
{
    record(QStringLiteral("SaveToFile"));
}

VNAConfig* VNATemplateEngine::getConfigReport()
{
    return &configReport;
}

QVariant VNATemplateEngine::GetConfig(int id)
{
    record(QStringLiteral("GetConfig(%1)").arg(id));
    return scripted(QStringLiteral("GetConfig"), QVariant());
}
