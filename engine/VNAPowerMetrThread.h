#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QThread;
class VNAPowerMetr;

// The power-sensor host of a test page (POWER_METER).
//
// GetPower and Zeroing are blocking calls for the page script: the request goes to the worker's
// thread and the call waits in a local event loop, so the window stays responsive. The wait ends
// at the request's own answer, at Cancel (the engine's message window calls it through the page)
// or when the wait time runs out. Requests are numbered; a call never takes the answer of an
// earlier request that was abandoned.
//
// Only the slots and signals are reachable from pages; the plain public functions are for the
// page owner and for tests.
class VNAPowerMetrThread : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultWaitTimeout = 300000;
    static constexpr int StopTimeout = 3000;

    explicit VNAPowerMetrThread(QObject* parent = nullptr);
    // Stops the worker and waits at most StopTimeout ms for its thread. A worker still inside a
    // plug-in call finishes that call and then ends its thread and itself.
    ~VNAPowerMetrThread() override;

    bool isDemo() const;
    bool isCanceled() const { return canceled; }
    VNAPowerMetr* getWorker() const { return worker; }

    // Where the plug-ins are looked for; the program folder's "extdevlib" unless set.
    void setPluginFolder(const QString& folder);
    // The file names that may be loaded as plug-ins; empty (the default): any file of the folder.
    void setAcceptedPlugins(const QStringList& names);
    // Longest time, in ms, of each of a call's two waits.
    void setWaitTimeout(int ms) { waitTimeout = ms; }

public slots:
    QVariantMap GetPower(double Frequency);
    QVariantMap Zeroing();
    void Cancel();
    void setDemo(bool value);

signals:
    void signalGetPower(double Frequency, quint64 request = 0);
    void signalZeroing(quint64 request = 0);
    void signalCancel();

private:
    enum class RequestKind { Power, Zeroing };

    QVariantMap guardedCall(RequestKind kind, double Frequency);
    QVariantMap call(RequestKind kind, double Frequency);

    bool canceled = false;
    VNAPowerMetr* worker = nullptr;
    QThread* thread = nullptr;
    quint64 lastRequest = 0;
    int waitTimeout = DefaultWaitTimeout;
};
