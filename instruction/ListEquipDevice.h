#pragma once

#include "VNAEquipDevice.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Tools {
class Localizator;
}

// The certificate equipment list of the data folder in memory: every piece of measuring
// equipment once, under its key (the tag name of its element).
//
// File form: root "EQUIPMENTS" holding "table", which holds one element per device; each device
// element holds "type", "model", "desc", "serial", "sertNum", "calDue" and "traceVal" in any
// order. A root of another name is read when it holds a "table". Every child node of the list
// element gives one record, in document order; a node that is no element (a comment) gives an
// empty record at its place.
//
// A plain value: copies are independent.
class ListEquipDevice
{
public:
    ListEquipDevice() = default;
    ListEquipDevice(const ListEquipDevice& other) = default;
    ListEquipDevice& operator=(const ListEquipDevice& other) = default;
    ~ListEquipDevice() = default;

    // Reads the file at `path` and appends its records (the list is not cleared first). False,
    // with the reason logged and nothing appended, when the file cannot be opened, is not XML or
    // holds no list element.
    bool init(const QString& path);

    // Index of the first record whose tag name is exactly `tagName`, or -1.
    int indexOf(const QString& tagName) const;
    // The first record with that tag name, or null; valid while the list is not changed.
    VNAEquipDevice* find(const QString& tagName);
    // For each key in order, a copy of its first record; unknown keys are skipped and a key
    // given twice gives its record twice.
    ListEquipDevice select(const QStringList& keys) const;
    ListEquipDevice& append(const ListEquipDevice& other);

    // Description and trace value of every record through `localizator`.
    ListEquipDevice& localize(const Tools::Localizator& localizator);
    // "&mdash;" and "&nbsp;" in descriptions and trace values as the characters themselves.
    ListEquipDevice& replaceCodes();

    // One row of seven texts per record, the row form of the equipment list writer: type, model,
    // description, serial number, certificate number, calibration due date, trace value.
    QVariantList toVariantList() const;
    // Logs the list, one record per message.
    void print() const;

    QList<VNAEquipDevice> records() const { return devices; }
    int count() const { return devices.size(); }

private:
    QList<VNAEquipDevice> devices;
};
