#pragma once

#include <QString>

class QDebug;

// One piece of measuring equipment as an equipment list describes it. The tag
// name is the device's key in the list, the name that key lists of tests use.
struct VNAEquipDevice
{
    QString tagName;
    QString type;
    QString model;
    QString desc;
    QString serial;
    QString sertNum;  // calibration certificate number
    QString calDue;   // calibration due date
    QString traceVal; // traceability value

    // The record as the multi-line text that equipment lists log.
    QString toString() const;
};

bool operator==(const VNAEquipDevice &a, const VNAEquipDevice &b);
inline bool operator!=(const VNAEquipDevice &a, const VNAEquipDevice &b) { return !(a == b); }
// Records used as map keys are ordered by the tag name alone (case-sensitive).
inline bool operator<(const VNAEquipDevice &a, const VNAEquipDevice &b) { return a.tagName < b.tagName; }

QDebug operator<<(QDebug debug, const VNAEquipDevice &device);
