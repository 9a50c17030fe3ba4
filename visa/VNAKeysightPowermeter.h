#pragma once

#include "VNADevice.h"

// A Keysight USB power sensor reached through VISA. The three commands run
// synchronously on the calling thread and return true when they succeeded; the
// reply stays in the result map (getData()).
class PELLAN_EXPORT VNAKeysightPowermeter : public VNADevice
{
    Q_OBJECT
public:
    explicit VNAKeysightPowermeter(ViSession defaultRM, QObject *parent = nullptr);

    // freq: a number with an optional unit; anything else is not sent.
    bool setFreq(const QString &freq);
    bool zeroing();
    bool measure();
};
