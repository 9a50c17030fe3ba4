// The models' constructors from an analyzer record. The record type comes with the
// detection library and carries XML types, so these two are compiled above the numeric
// layer (see model/CMakeLists.txt); the models themselves only keep the device text.
#include "VNADeviceInfo.h"
#include "VNAModel.h"
#include "VNAThreadModel.h"

VNAModel::VNAModel(const VNADeviceInfo& info, QObject* parent)
    : VNAModel(info.deviceName, parent)
{
}

VNAThreadModel::VNAThreadModel(const VNADeviceInfo& info, QObject* parent)
    : VNAThreadModel(info.deviceName, parent)
{
}
