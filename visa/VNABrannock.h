#pragma once

#include "PellanGlobal.h"
#include "VNADeviceType.h"
#include "VisaLibrary.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class VNADevice;
class VNASpectrumAnalyzerInterface;
class VNASpectrumAnalyzerThread;

// Owns the VISA resource-manager session: lists resources, connects the GPIB
// spectrum analyzer found at the configured primary address and attaches it to the
// script interface, and creates devices for direct use.
class PELLAN_EXPORT VNABrannock : public QObject
{
    Q_OBJECT
public:
    explicit VNABrannock(QObject *parent = nullptr);
    ~VNABrannock() override;

public slots:
    bool init();
    // request numbers a search made for a waiting caller; searchComplite carries it.
    void searchDevices(const QString &mask, quint64 request = 0);
    void connectDevices(const QString &mask);
    virtual bool connectDevice(const QString &connect_path, VNADeviceType dType);
    VNADevice *getConnectDevice(const QString &connect_path, VNADeviceType dType = VNADeviceType::Common);
    void abort();
    void remove();
    int getStatus() const;
    void setSpectrumAnalyzerId(int id);
    bool isAnalyzerReady() const;
    VNASpectrumAnalyzerInterface *getSpectrumAnalyzer() const;
    QStringList getDevices() const;
    bool isInited() const;

signals:
    void logging(const QString &text);
    void finished();
    void searchComplite(quint64 request, const QStringList &devices);
    void abortComplite();
    void initComplite();

private:
    void connectMatching(const QString &mask);
    // Makes thread the attached analyzer; the one attached before is ended.
    void attachAnalyzer(VNASpectrumAnalyzerThread *thread);

    std::atomic<int> m_status{0};
    std::atomic<ViSession> m_defaultRM{0};
    QStringList m_devices;
    std::atomic<VNASpectrumAnalyzerThread *> m_analyzerThread{nullptr};
    VNASpectrumAnalyzerInterface *m_interface;
    std::atomic<int> m_analyzerAddress{18};
    std::atomic<bool> m_inited{false};
    // Connection attempts run one at a time; masks that arrive meanwhile wait here.
    bool m_connecting = false;
    QStringList m_pendingMasks;
};
