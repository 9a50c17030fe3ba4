#pragma once

#include "VNADeviceInfo.h"

#include <QStringList>

class QIODevice;

// The description file of a device folder: what the program knows of one
// supported model. Its format (root "device_description", format="1"):
//
//   <device_description format="1">
//     <kind>analyzer</kind>          analyzer | calibration_module | extender | waveguide
//     <models>                       model names the analyzer reports to "*IDN?";
//       <model>ZN1103</model>        the first one names the model
//     </models>
//     <device_name>ZN1103</device_name>          optional; default: the first model
//     <displayed_model>ZN1103</displayed_model>  optional; default: the first model
//     <description>…</description>                optional
//     <application name="NetScope2" family="NetScope2">
//       <supported_version>23.1.0</supported_version>   one or more
//     </application>
//     <revision>1</revision>                      optional revision text
//     <hardware_revision supported="true">1</hardware_revision>   optional
//     <frequency min="100000" max="3000000000"/>  hertz
//     <ports count="2"/>
//     <connectors><connector>N-type</connector></connectors>      optional
//     <connected_device model="…"/>   calibration_module and extender: the attached device
//     <components>                     extender: one component per port
//       <component port="1" model="…"/>
//     </components>
//   </device_description>
//
// Unknown elements are ignored. devices/device_description.xsd states the same.
struct DeviceDescription
{
    static const QString FileName; // "device.xml"

    QStringList models;
    bool waveguide = false;
    // Everything the description gives; per-connection fields stay empty.
    VNADeviceInfo record;

    // Reads a description; folder is the device folder it belongs to. On
    // failure returns false with the reason (line and column for XML errors).
    static bool read(QIODevice& device, const QString& folder, DeviceDescription* description, QString* error);
    // Reads folder/device.xml.
    static bool readFolder(const QString& folder, DeviceDescription* description, QString* error);
};
