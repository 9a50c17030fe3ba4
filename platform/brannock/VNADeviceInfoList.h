#pragma once

#include "VNADeviceInfo.h"

#include <QList>
#include <QMetaType>

// An ordered list of device records (the waveguide devices, for one).
class VNADeviceInfoList : public QList<VNADeviceInfo>
{
public:
    // A copy of the first record whose model equals name; a default record
    // (kind -1) when there is none.
    VNADeviceInfo getDeviceInfoByModel(const QString& name) const;
};

Q_DECLARE_METATYPE(VNADeviceInfoList)
