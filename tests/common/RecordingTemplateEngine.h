/*
 * Sits between a caller and the real template engine in tests. The public overrides, getModeEngine
 * aside, turn each call into a line of text in one shared list and then either answer from the
 * scripted results or pass the call on to the base class. A scripted answer takes the place of the
 * base call, so the work behind it does not run. Calls the base class makes to its own virtual
 * methods come back through these overrides and are listed too. Scripts and replacement functions
 * have to be set before the call they are meant to change.
 */
#pragma once

#include "VNATemplateEngine.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <functional>

// The engine as its callers' tests see it: the calls the application core and the windows make
// are recorded, oldest first, e.g. "LoadConfig(ZN1103, 0)", "setFullReportPath(<path>)",
// "LoadTemplate"; setScriptedResult() decides what LoadTemplate, GetInstructionsForAllTemplates,
// GetConfig and getModeEngine answer. Quitting the application and the waveguide configuration
// builder can be replaced. Everything else is the engine itself.
class RecordingTemplateEngine : public VNATemplateEngine
{
public:
    using WaveguideConfigBuilder =
        std::function<QDomDocument(VNADeviceInfo waveguide, QDomDocument config, QDomDocument analyzerConfig,
                                   QDomDocument waveguides)>;

    using VNATemplateEngine::VNATemplateEngine;
    using VNATemplateEngine::ShowMessage;

    // Returns a snapshot: calls made later do not show up in a list already fetched.
    QStringList recordedCalls() const { return calls; }
    void clearRecordedCalls() { calls.clear(); }
    // What `operation` returns from now on; an invalid value restores the engine's answer.
    void setScriptedResult(const QString& operation, const QVariant& result)
    {
        // Validity decides, not truth: QVariant(false) is valid and is stored, so LoadTemplate
        // then answers false, while QVariant() removes the entry.
        if (result.isValid())
            scriptedResults.insert(operation, result);
        else
            scriptedResults.remove(operation);
    }
    // Replaces the queued QCoreApplication::quit of a failed load.
    void setQuitRequest(const std::function<void()>& request) { quitRequest = request; }
    // Replaces createWaveguideConfig.
    void setWaveguideConfigBuilder(const WaveguideConfigBuilder& builder) { waveguideBuilder = builder; }

    void setFullReportPath(const QString& path) override
    {
        // Recorded before the base call, so that overridden methods the base calls on the way are
        // listed after this entry.
        record(QStringLiteral("setFullReportPath(%1)").arg(path));
        VNATemplateEngine::setFullReportPath(path);
    }
    void LoadConfig(VNADeviceInfo info, VNATemplateEngine::TypeInitTemplateEngine type) override
    {
        record(QStringLiteral("LoadConfig(%1, %2)").arg(info.model).arg(int(type)));
        VNATemplateEngine::LoadConfig(info, type);
    }
    void LoadConfigForWaveguideDevice(VNADeviceInfo waveguide, VNATemplateEngine::TypeInitTemplateEngine type) override
    {
        record(QStringLiteral("LoadConfigForWaveguideDevice(%1, %2)").arg(waveguide.model).arg(int(type)));
        VNATemplateEngine::LoadConfigForWaveguideDevice(waveguide, type);
    }
    bool LoadTemplate(QObject* parent) override
    {
        record(QStringLiteral("LoadTemplate"));
        // A missing key yields an invalid QVariant, which is how "nothing scripted" is told from a
        // scripted false.
        const QVariant answer = scriptedResults.value(QStringLiteral("LoadTemplate"));
        return answer.isValid() ? answer.toBool() : VNATemplateEngine::LoadTemplate(parent);
    }
    bool GetInstructionsForAllTemplates() override
    {
        record(QStringLiteral("GetInstructionsForAllTemplates"));
        const QVariant answer = scriptedResults.value(QStringLiteral("GetInstructionsForAllTemplates"));
        return answer.isValid() ? answer.toBool() : VNATemplateEngine::GetInstructionsForAllTemplates();
    }
    void ShowTemplate(int number) override
    {
        record(QStringLiteral("ShowTemplate(%1)").arg(number));
        VNATemplateEngine::ShowTemplate(number);
    }
    int getModeEngine() const override
    {
        // Not recorded: the method is const, and record() changes the list.
        const QVariant answer = scriptedResults.value(QStringLiteral("getModeEngine"));
        return answer.isValid() ? answer.toInt() : VNATemplateEngine::getModeEngine();
    }
    void updateDeviceInfo(const VNADeviceInfo& info) override
    {
        // Here the base runs first, so the entries of overridden methods it calls come before this
        // one; resetCurrentDevice keeps the same order.
        VNATemplateEngine::updateDeviceInfo(info);
        record(QStringLiteral("updateDeviceInfo(%1)").arg(info.model));
    }
    void resetCurrentDevice() override
    {
        VNATemplateEngine::resetCurrentDevice();
        record(QStringLiteral("resetCurrentDevice"));
    }
    void slotSetDeviceReady(bool ready) override
    {
        // Written as words because arg() would print a bool as 1 or 0.
        record(QStringLiteral("slotSetDeviceReady(%1)").arg(QLatin1String(ready ? "true" : "false")));
        VNATemplateEngine::slotSetDeviceReady(ready);
    }
    // Called without an argument it is recorded as "GetConfig(-1)". A scripted answer serves every
    // id alike.
    QVariant GetConfig(int id = -1) override
    {
        record(QStringLiteral("GetConfig(%1)").arg(id));
        const QVariant answer = scriptedResults.value(QStringLiteral("GetConfig"));
        return answer.isValid() ? answer : VNATemplateEngine::GetConfig(id);
    }
    void slotShowError(const char* msg) override
    {
        // Each byte becomes one character, so a non-ASCII UTF-8 message is recorded with several
        // characters per letter.
        record(QStringLiteral("slotShowError(%1)").arg(QLatin1String(msg)));
        VNATemplateEngine::slotShowError(msg);
    }
    void slotModelError(QString error) override
    {
        record(QStringLiteral("slotModelError(%1)").arg(error));
        VNATemplateEngine::slotModelError(error);
    }
    void ShowMessage(QString strTitle, QString strMessage, int typeMessage) override
    {
        // Title and message go in with one arg() call, so a "%2" inside the title is not filled
        // with the message. The type is padded to eight hex digits: 1024 gives 0x00000400.
        record(QStringLiteral("ShowMessage(%1, %2, 0x%3)")
                   .arg(strTitle, strMessage)
                   .arg(typeMessage, 8, 16, QLatin1Char('0')));
        VNATemplateEngine::ShowMessage(strTitle, strMessage, typeMessage);
    }

protected:
    void requestQuit() override
    {
        // An empty function counts as not set, so setQuitRequest({}) brings the base behaviour
        // back.
        if (quitRequest)
            quitRequest();
        else
            VNATemplateEngine::requestQuit();
    }
    QDomDocument buildWaveguideConfig(VNADeviceInfo waveguide, QDomDocument config, QDomDocument analyzerConfig,
                                      QDomDocument waveguides) override
    {
        // QDomDocument copies share their nodes, so a builder that edits its arguments edits the
        // caller's documents.
        if (waveguideBuilder)
            return waveguideBuilder(waveguide, config, analyzerConfig, waveguides);
        return VNATemplateEngine::buildWaveguideConfig(waveguide, config, analyzerConfig, waveguides);
    }

private:
    void record(const QString& call) { calls.append(call); }

    QStringList calls;
    // Keyed by the bare method name, without the arguments that entries in calls carry.
    QHash<QString, QVariant> scriptedResults;
    std::function<void()> quitRequest;
    WaveguideConfigBuilder waveguideBuilder;
};
