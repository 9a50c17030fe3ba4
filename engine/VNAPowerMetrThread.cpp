#include "VNAPowerMetrThread.h"

VNAPowerMetrThread::VNAPowerMetrThread(QObject* parent)
    : QObject(parent)
{
}

void VNAPowerMetrThread::setDemo(bool value)
{
    demo = value;
}

void VNAPowerMetrThread::Cancel()
{
    canceled = true;
    emit signalCancel();
}
