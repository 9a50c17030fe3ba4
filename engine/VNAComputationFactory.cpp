/*
 * Maps a computation kind to the functions that make its live object, make its plain object and
 * end the live one. The table starts with the built-in kinds on first use and registerKind changes
 * it; creation and removal look the kind up again on each call. An object from createLive must go
 * back to removeLive with the same kind, because the built-in removers cast the pointer to the
 * class of their kind without a check.
 */
#include "VNAComputationFactory.h"

#include "Accuracy210KX.h"
#include "AccuracyTest.h"
#include "HighLowReflectionTest.h"
#include "MeasurementAccuracyAcm.h"
#include "VNAModel.h"
#include "VNAThreadAccuracy210KX.h"
#include "VNAThreadAccuracyTest.h"
#include "VNAThreadHighLowReflectionTest.h"
#include "VNAThreadMeasurementAccuracyAcm.h"
#include "VNAThreadModel.h"

#include <QDebug>
#include <QMap>
#include <QMetaObject>

namespace {

// Members may be empty: an empty maker makes its create function return null, and an empty remover
// makes removeLive call Remove() by name.
struct Makers
{
    VNAComputationFactory::Maker live;
    VNAComputationFactory::Maker plain;
    VNAComputationFactory::Remover remove;
};

// The accuracy tests' wrappers end their worker and free themselves.
void removeTest(QObject* live)
{
    // Shared by kinds 2, 4 and 5. The cast is unchecked, so a live class that uses this remover
    // must derive from VNATemplateThreadAccTest.
    static_cast<VNATemplateThreadAccTest*>(live)->Remove();
}

// The computations the library holds itself.
QMap<int, Makers> builtInKinds()
{
    QMap<int, Makers> table;
    table.insert(1, {[](const VNADeviceInfo& device) { return new VNAThreadModel(device); },
                     [](const VNADeviceInfo& device) { return new VNAModel(device); },
                     [](QObject* live) { static_cast<VNAThreadModel*>(live)->Remove(); }});
    table.insert(3, {[](const VNADeviceInfo&) { return new VNAThreadMeasurementAccuracyAcm(); },
                     [](const VNADeviceInfo&) { return new MeasurementAccuracyAcm(); },
                     [](QObject* live) { static_cast<VNAThreadMeasurementAccuracyAcm*>(live)->Remove(); }});
    table.insert(2, {[](const VNADeviceInfo&) { return new VNAThreadAccuracyTest(); },
                     [](const VNADeviceInfo&) { return new AccuracyTest(); }, removeTest});
    table.insert(4, {[](const VNADeviceInfo&) { return new VNAThreadAccuracy210KX(); },
                     [](const VNADeviceInfo&) { return new Accuracy210KX(); }, removeTest});
    table.insert(5, {[](const VNADeviceInfo&) { return new VNAThreadHighLowReflectionTest(); },
                     [](const VNADeviceInfo&) { return new HighLowReflectionTest(); }, removeTest});
    return table;
}

// Pages are built on the GUI thread only, so the table needs no lock.
QMap<int, Makers>& makers()
{
    // A function-local static is built on the first call, so a registration made during static
    // initialisation also finds the built-in kinds in place.
    static QMap<int, Makers> table = builtInKinds();
    return table;
}

} // namespace

void VNAComputationFactory::registerKind(int kind, const Maker& live, const Maker& plain, const Remover& remove)
{
    // One maker is enough to keep the kind. The insert replaces the whole entry, so registering a
    // built-in kind without a remover also drops its built-in remover.
    if (!live && !plain)
        makers().remove(kind);
    else
        makers().insert(kind, {live, plain, remove});
}

bool VNAComputationFactory::hasKind(int kind)
{
    return makers().contains(kind);
}

QObject* VNAComputationFactory::createLive(int kind, const VNADeviceInfo& device)
{
    // An unknown kind gives an entry with empty functions, so the test below covers it as well as
    // a kind without a live maker.
    const Makers m = makers().value(kind);
    return m.live ? m.live(device) : nullptr;
}

QObject* VNAComputationFactory::createPlain(int kind, const VNADeviceInfo& device)
{
    const Makers m = makers().value(kind);
    return m.plain ? m.plain(device) : nullptr;
}

void VNAComputationFactory::removeLive(int kind, QObject* live)
{
    if (!live)
        return;
    const Makers m = makers().value(kind);
    if (m.remove) {
        // The lookup by name needs Remove() to be a slot or invokable. The direct connection runs
        // it in the calling thread, before removeLive returns.
        m.remove(live);
    } else if (!QMetaObject::invokeMethod(live, "Remove", Qt::DirectConnection)) {
        qWarning().noquote() << QStringLiteral("VNAComputationFactory::removeLive: %1 has no Remove(), deleted later")
                                    .arg(QString::fromLatin1(live->metaObject()->className()));
        live->deleteLater();
    }
}
