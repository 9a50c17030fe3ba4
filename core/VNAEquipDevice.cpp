#include "VNAEquipDevice.h"

#include <QDebug>

QString VNAEquipDevice::toString() const
{
    // All eight fields in one pass, so that a "%n" inside a field stays as it is.
    return QStringLiteral("tag name:    %1\ntype:        %2\nmodel:       %3\ndescription: %4\nserial num:  %5\n"
                          "sert number: %6\ncal due:     %7\ntrace value: %8\n")
        .arg(tagName, type, model, desc, serial, sertNum, calDue, traceVal);
}

bool operator==(const VNAEquipDevice &a, const VNAEquipDevice &b)
{
    return a.tagName == b.tagName && a.type == b.type && a.model == b.model && a.desc == b.desc
        && a.serial == b.serial && a.sertNum == b.sertNum && a.calDue == b.calDue && a.traceVal == b.traceVal;
}

QDebug operator<<(QDebug debug, const VNAEquipDevice &device)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << device.toString();
    return debug;
}
