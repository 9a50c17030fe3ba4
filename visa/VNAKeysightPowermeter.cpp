/*
 * Drives a power sensor with blocking SCPI commands that go through execCommand() without
 * complete(), so no commandComplite follows them.
 */
#include "VNAKeysightPowermeter.h"

#include "ScpiArgument.h"

#include <QDebug>

VNAKeysightPowermeter::VNAKeysightPowermeter(ViSession defaultRM, QObject *parent)
    : VNADevice(defaultRM, parent)
{
}

bool VNAKeysightPowermeter::setFreq(const QString &freq)
{
    if (!ScpiArgument::isNumber(freq)) {
        qWarning() << "VNAKeysightPowermeter::setFreq: not a frequency, nothing sent:" << freq;
        setRejected();
        return false;
    }
    execCommand(QStringLiteral("FREQ %1").arg(freq), 10000);
    return !isError();
}

bool VNAKeysightPowermeter::zeroing()
{
    // Blocks the calling thread for up to 100 s, ten times the limit in setFreq().
    execCommand(QStringLiteral("CAL?"), 100000);
    return !isError();
}

bool VNAKeysightPowermeter::measure()
{
    execCommand(QStringLiteral("MEAS?"), 100000);
    return !isError();
}
