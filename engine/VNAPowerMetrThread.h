#pragma once

#include <QObject>

// The power-sensor host of a test page (POWER_METER).
//
// For now the host only keeps the demo flag and the cancel request; measuring through the
// sensor plug-ins joins it later.
class VNAPowerMetrThread : public QObject
{
    Q_OBJECT

public:
    explicit VNAPowerMetrThread(QObject* parent = nullptr);

    bool isDemo() const { return demo; }
    bool isCanceled() const { return canceled; }

public slots:
    void setDemo(bool value);
    void Cancel();

signals:
    void signalCancel();

private:
    bool demo = false;
    bool canceled = false;
};
