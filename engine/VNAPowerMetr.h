#pragma once

#include "PowerSensorPlugin.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

// The worker of a page's power-sensor host. It lives on a thread of its own, chooses the first
// plug-in of the plug-in folder whose Check answers true and calls its entry points, so that a slow
// sensor never blocks the window.
//
// Every request carries the number its host gave it; the answer comes back with that number in
// requestAnswered, followed by finishMeasurement.
class VNAPowerMetr : public QObject
{
    Q_OBJECT

public:
    explicit VNAPowerMetr(QObject* parent = nullptr);

    // Thread-safe getters and setters.
    bool isDemo() const { return demo.load(); }
    bool isBusy() const { return busy.load(); }
    QVariantMap getResult() const;
    // File name of the chosen plug-in; "none" before a search, "error" after a failed one.
    QString getDllName() const;
    QString getPluginFolder() const;
    void setPluginFolder(const QString& folder);
    // The file names that may be loaded as plug-ins; empty: any file of the folder.
    QStringList getAcceptedPlugins() const;
    void setAcceptedPlugins(const QStringList& names);
    // Requests that arrive after this are dropped unanswered (the host is going away).
    void setStopping() { stopping.store(true); }

    // The plug-in folder of the program: "extdevlib" in the program folder.
    static QString defaultPluginFolder();

public slots:
    void GetPower(double Frequency, quint64 request = 0);
    void Zeroing(quint64 request = 0);
    void Stop();
    void setDemo(bool value);

signals:
    void requestAnswered(quint64 request, QVariantMap result);
    void finishMeasurement();
    void finishPowerMetr();

private:
    enum class RequestKind { Power, Zeroing };

    void serve(RequestKind kind, double Frequency, quint64 request);
    QVariantMap callPlugin(RequestKind kind, double Frequency);
    QVariantMap entryPointMissing(const QString& text);
    void findPlugin();
    void setResult(const QVariantMap& value);

    std::atomic<bool> demo{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> stopping{false};

    mutable QMutex mutex; // guards result, dllName, dllPath, pluginFolder and acceptedPlugins
    QVariantMap result;
    QString dllName = QStringLiteral("none");
    QString dllPath; // canonical path of the chosen plug-in
    QString pluginFolder;
    QStringList acceptedPlugins;

    // Entry points of the plug-in in entryPointsPath, kept once resolved.
    PowerSensorPlugin::GetPowerFunction getPowerFn = nullptr;
    PowerSensorPlugin::ZeroingFunction zeroingFn = nullptr;
    QString entryPointsPath;
};
