#pragma once

#include "AddressTCPIP.h"
#include "ComplexList.h"

#include <QChar>
#include <QMetaType>
#include <QString>
#include <QStringList>

// Describes one analyzer: a supported model from a device folder, an analyzer
// found by detection, or the analyzer a saved report was made on. A value
// type, copied whole; the default record stands for "no analyzer".
//
// The record does not own connectedDevice: a waveguide record points to the
// analyzer it is attached to (the caller's record), a composite record to a
// record kept by the Brannock object that made it.
class VNADeviceInfo
{
public:
    VNADeviceInfo() = default;

    // Reads the analyzer record of a saved report (.orf). Returns 0 when read,
    // -1 when there is no file at path, -2 when the file cannot be read, is
    // not XML or is not a report; errorMessage then holds the reason.
    // A report keeps the record under its root's "main" element:
    //   device_info/device, serial_number, description, com_name, com_version,
    //   connectors (joined with ","), connected_device; complex_info (composite);
    //   info/tessara_version, and the revision text in info/release or, for a
    //   report written by a beta build, in info/beta.
    int initFromFile(const QString& path, QString* errorMessage = nullptr);

    // The model text of a device-list row.
    QString getFullDisplayedModel() const;
    // "host:port" of the analyzer software, shown in "(…)" after a device-list row.
    QString getFullConnectAddress() const;
    // The model in page headers and reports.
    QString getDisplayedModel() const;
    // The device's own model (the first part of "A & B" for a composite).
    QString getDeviceModel() const;
    // Empty unless a waveguide configuration is loaded.
    QString getWaveguideDeviceModel() const { return waveguideDeviceModel; }
    // The model on the start screen; a composite shows both of its parts.
    QString getDisplayedModelFirstScreen() const;
    // configFolder + configFileName: the report skeleton (or report) to load.
    QString getConfigPath() const { return configFolder + configFileName; }

    // -1 none, 0 analyzer alone, 1 analyzer with calibration module,
    // 2 analyzer with extender (composite: connected device + component list).
    int kind = -1;
    // Kinds 1 and 2: the attached device; on a waveguide record the analyzer.
    VNADeviceInfo* connectedDevice = nullptr;
    // Model text of the connected device, used while connectedDevice is null.
    QString connectedDeviceModel;

    QString model;          // as the analyzer reports it; may hold "/"
    QString displayedModel; // as lists, headers and reports show it
    QString deviceName;     // series identifier (pages' key "device"); empty: no analyzer
    QString description;
    QString verificationName; // the configuration name the record was made for
    QString serialNumber;
    QString listText;         // shown behind the model in the device list

    QString applicationName;  // analyzer software that serves the SCPI socket
    QString softwareFamily;   // family of that software
    QStringList supportedSoftwareVersions;
    QString softwareVersion;  // the version the analyzer software reported

    QString revision;               // revision text of the configuration
    QChar hardwareRevision;
    bool revisionSupported = false; // the hardware revision has its own configuration

    QString version;    // report records: program version, four numbers
    bool fBeta = false; // report records: written by a beta build

    int status = -1;    // connection result 0..9 (Brannock::ConnectStatus); -1 not connected yet
    AddressTCPIP address;

    int portCount = 0;
    QStringList connectorNames;
    ComplexList complexList;
    double minFrequency = 0; // Hz
    double maxFrequency = 0; // Hz

    QString configFolder;   // ends with a separator
    QString configFileName;
    QString dataFolder;     // ends with a separator
    QString deviceFolder;   // the data folder without its trailing separator

    QString waveguideDeviceModel;
    QString waveguideDataFolder;

    bool fOpenReport = false; // the record describes a report read from a file
};

Q_DECLARE_METATYPE(VNADeviceInfo)
