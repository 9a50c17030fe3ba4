/*
 * Finds a record by exact, case-sensitive model text, scanning in list order.
 */
#include "VNADeviceInfoList.h"

VNADeviceInfo VNADeviceInfoList::getDeviceInfoByModel(const QString& name) const
{
    for (const VNADeviceInfo& record : *this) {
        if (record.model == name)
            return record;
    }
    return VNADeviceInfo();
}
