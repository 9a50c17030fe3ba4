#pragma once

#include "VNADeviceInfo.h"

#include <QObject>

#include <functional>

// Makes the computation objects of a test page by the template's computation kind (the
// `model` of its info.ini): 1 the general model, 2 the accuracy test, 3 the calibration-
// module measurement accuracy, 4 the two-port accuracy test of the one-path series, 5 the
// high and low reflection test. Each kind has a live object, which computes on a worker
// thread and is the page's MODEL, and a plain object of the same computation for print views.
//
// Kinds 1 to 5 are built in. How to add a kind: register makers for both objects once, before pages are built, e.g.
//     VNAComputationFactory::registerKind(1,
//         [](const VNADeviceInfo& device) { return new VNAThreadModel(device); },
//         [](const VNADeviceInfo& device) { return new VNAModel(device); },
//         [](QObject* live) { static_cast<VNAThreadModel*>(live)->Remove(); });
// The live object needs the signals signalError(QString), signalUpdateModel(QString,
// QString) and signalEndUpdate(). When the page ends, the remover asks it to finish its
// worker; the live object's class deletes it afterwards (the default remover calls a slot
// Remove()). The page deletes the plain object itself.
class VNAComputationFactory
{
public:
    using Maker = std::function<QObject*(const VNADeviceInfo& device)>;
    using Remover = std::function<void(QObject* live)>;

    // Replaces the makers of `kind`; two empty makers remove the kind.
    static void registerKind(int kind, const Maker& live, const Maker& plain, const Remover& remove = Remover());
    static bool hasKind(int kind);
    // Null for a kind without makers. The objects have no parent.
    static QObject* createLive(int kind, const VNADeviceInfo& device);
    static QObject* createPlain(int kind, const VNADeviceInfo& device);
    // Asks a live object of `kind` to finish; see above.
    static void removeLive(int kind, QObject* live);
};
