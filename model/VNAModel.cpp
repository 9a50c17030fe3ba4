#include "VNAModel.h"

#include "HandOver.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResult.h"

#include <QDebug>

#include <cmath>

namespace {

// Holds the model's lock for one operation; the operation may come from a call queued on
// another thread (see HandOver.h).
class Lock
{
public:
    Lock(std::recursive_mutex& mutex, const VNAModel* model)
        : m_lock(mutex)
    {
        handOverAcquire(model);
    }

private:
    std::lock_guard<std::recursive_mutex> m_lock;
};

} // namespace

VNAModel::VNAModel(const QString& deviceText_, QObject* parent)
    : QObject(parent)
    , deviceText(deviceText_)
{
}

VNAModel::~VNAModel()
{
    Lock lock(mutex, this);
    qDeleteAll(observers);
}

void VNAModel::setTestComputation(Computation computation)
{
    Lock lock(mutex, this);
    testComputation = std::move(computation);
}

void VNAModel::Process()
{
}

void VNAModel::Init(int type_test_)
{
    Lock lock(mutex, this);
    RemoveViewers();
    RemoveData();
    type_test = type_test_;
}

void VNAModel::SetReCalc(bool f)
{
    Lock lock(mutex, this);
    reCalc = f;
    if (f)
        Update(false);
}

void VNAModel::SetReCalcForced(bool f)
{
    Lock lock(mutex, this);
    if (!f) {
        autoUpdate = false;
        return;
    }
    Update(true);
    autoUpdate = true;
    UpdateAllVieversForced();
}

void VNAModel::UpdateAllVieversForced()
{
    Lock lock(mutex, this);
    announceChangedViewers(true);
}

void VNAModel::UpdateAllVievers()
{
    Lock lock(mutex, this);
    if (heldBack) {
        heldBack->changes.push_back([this] { announceChangedViewers(false); });
        return;
    }
    announceChangedViewers(false);
}

QStringList VNAModel::descriptionsOf(const VNAViewer* viewer) const
{
    QStringList descriptions;
    for (int i = 0; i < viewer->descriptionCount(); ++i)
        descriptions << viewer->getDescription(i);
    return descriptions;
}

void VNAModel::announceChangedViewers(bool forced)
{
    if (!forced && !autoUpdate)
        return;
    QList<QPair<QString, QStringList>> notifications;
    for (auto it = observers.cbegin(); it != observers.cend(); ++it) {
        if (it.value()->isUpdated())
            notifications.append({it.key(), descriptionsOf(it.value())});
    }
    emitNotifications(notifications);
}

// The page may call back into the model from a notification delivered on the calling
// thread (and even register or drop viewers): notify from copies, not from the map.
void VNAModel::emitNotifications(const QList<QPair<QString, QStringList>>& notifications)
{
    handOverRelease(this);
    for (const auto& notification : notifications) {
        for (const QString& description : notification.second)
            emit signalUpdateModel(notification.first, description);
    }
}

void VNAModel::notifyViewer(const QString& name)
{
    Lock lock(mutex, this);
    if (heldBack) {
        heldBack->changes.push_back([this, name] { notifyViewer(name); });
        return;
    }
    const VNAViewer* viewer = observers.value(name);
    if (!autoUpdate || !viewer)
        return;
    emitNotifications({{name, descriptionsOf(viewer)}});
}

void VNAModel::Update(bool fUpdate)
{
    Lock lock(mutex, this);
    if (!fUpdate && !autoUpdate)
        return;
    runComputations();
    handOverRelease(this);
    emit signalFinishUpdate();
}

bool VNAModel::runStep(const std::function<bool()>& computation)
{
    HeldBack* const outer = heldBack;
    HeldBack held;
    if (outer)
        held.written = outer->written;
    bool result = false;
    try {
        heldBack = &held;
        result = computation();
        heldBack = outer;
        // A viewer may still refuse what it is given (lines that do not fit its axis).
        for (std::function<void()>& change : held.changes)
            change();
    } catch (const VNAMath::Exception& e) {
        heldBack = outer;
        qDebug().noquote() << QStringLiteral("VNAModel::Update(): ") + e.message();
        handOverRelease(this);
        emit signalError(e.message());
        return false;
    }
    return result;
}

void VNAModel::runComputations()
{
    auto step = [this](void (VNAModel::*computation)()) {
        return runStep([this, computation] {
            (this->*computation)();
            return true;
        });
    };
    if (testComputation) {
        runStep([this] {
            testComputation(*this, data.toVariants());
            return true;
        });
        return;
    }
    // A computation that fails ends itself and those that read what it writes into the
    // store (they would judge what it left there from an earlier update); the others go on.
    switch (type_test) {
    case UncorrectedParameters:
        if (step(&VNAModel::calcUncorrectedParameters))
            step(&VNAModel::calcUncorrectedParametersResult);
        break;
    case TCMaPAT:
        if (runStep([this] { return calcTCMaPAT(); }))
            step(&VNAModel::calcTCMaPATResult);
        break;
    case Example:
        step(&VNAModel::calcExample);
        break;
    case AccuracyMeasurement:
        if (step(&VNAModel::calcUncorrectedParameters))
            step(&VNAModel::checkReference);
        Q_FALLTHROUGH();
    case AccuracyMeasurementNoUncorrected:
        if (step(&VNAModel::calcResidualParameters)) {
            step(&VNAModel::calcResidualParametersResult);
            step(&VNAModel::calcReflectionAccuracy);
            step(&VNAModel::calcTransmissionAccuracy);
        }
        break;
    default:
        qDebug().noquote() << QStringLiteral("Model: SetData: type_test: %1").arg(type_test);
        break;
    }
}

void VNAModel::Clear()
{
    Lock lock(mutex, this);
    data.clear();
    for (VNAViewer* viewer : qAsConst(observers))
        viewer->clear();
}

void VNAModel::RemoveViewers()
{
    Lock lock(mutex, this);
    qDeleteAll(observers);
    observers.clear();
}

void VNAModel::RemoveData()
{
    Lock lock(mutex, this);
    data.clear();
}

void VNAModel::SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r)
{
    Lock lock(mutex, this);
    VNAViewer* viewer = observers.value(name_plot);
    if (!viewer) {
        qWarning().noquote() << QStringLiteral("VNAModel: SetMarker(): Plot %1 not found!").arg(name_plot);
        return;
    }
    if (frequency_l >= frequency_r && std::abs(frequency_r + 1) > 1e-10) {
        qWarning().noquote() << QStringLiteral("VNAModel: SetMarker(): Uncorrect parameters 'frequency_l'!");
        return;
    }
    // The page calls this directly: a plot whose lines do not fit its axis is reported
    // like a failed computation instead of leaving the page's call with an exception.
    try {
        if (viewer->SetMarker(num_masker, frequency_l, frequency_r))
            notifyViewer(name_plot);
    } catch (const VNAMath::Exception& e) {
        qDebug().noquote() << QStringLiteral("VNAModel::SetMarker(): ") + e.message();
        handOverRelease(this);
        emit signalError(e.message());
    }
}

void VNAModel::SetData(const QString& name_data, const QVariantList& new_data)
{
    SetData(name_data, new_data, true);
}

void VNAModel::SetData(const QString& name_data, const QVariantList& new_data, bool oneReCalc)
{
    // The one conversion of the page's array, before the lock is taken. From a queued call
    // the array is another thread's: take the hand-over first (see HandOver.h).
    handOverAcquire(this);
    SetArray(name_data, StoredArray::fromVariants(new_data), oneReCalc);
}

void VNAModel::SetArray(const QString& name_data, StoredArray array, bool oneReCalc)
{
    Lock lock(mutex, this);
    // An array that reads as the stored one changes nothing the computations see.
    if (!array.isEmpty() && data.array(name_data).sameAs(array))
        return;
    data.insert(name_data, std::move(array));
    if (oneReCalc && reCalc && autoUpdate)
        Update(false);
}

QVariantMap VNAModel::GetNewData(const QString& name)
{
    Lock lock(mutex, this);
    VNAViewer* viewer = observers.value(name);
    return viewer ? viewer->Get() : QVariantMap();
}

void VNAModel::RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt)
{
    RegObserver(type_object, name_object_js, name_object_qt, QVariantMap());
}

void VNAModel::RegObserver(int type_object, const QString& name_object_js, const QString& name_object_qt,
                           const QVariantMap& arg)
{
    Lock lock(mutex, this);
    VNAViewer* viewer = observers.value(name_object_qt);
    if (!viewer) {
        if (type_object == PLOT) {
            viewer = new VNAPlot;
        } else if (type_object == TableResult) {
            viewer = new VNATableResult;
            if (!arg.isEmpty())
                viewer->setArguments(arg);
        } else {
            return;
        }
        observers.insert(name_object_qt, viewer);
    }
    viewer->addDescription(name_object_js);
}

template <typename Change>
void VNAModel::publish(const QString& name, bool nothingToPublish, bool quiet, const QString& written, Change change)
{
    Lock lock(mutex, this);
    if (nothingToPublish || !observers.contains(name))
        return;
    auto apply = [this, name, quiet, change = std::move(change)]() mutable {
        VNAViewer* viewer = observers.value(name);
        if (!viewer)
            return;
        change(viewer);
        if (!quiet && viewer->isUpdated())
            notifyViewer(name);
    };
    if (heldBack) {
        if (!written.isEmpty())
            heldBack->written.insert(written);
        heldBack->changes.push_back(std::move(apply));
    } else {
        apply();
    }
}

template <typename Holds, typename Store>
void VNAModel::publishNumbers(const QString& name, const QString& part, const Numbers& values, bool quiet,
                              Holds holds, Store store)
{
    Lock lock(mutex, this);
    const VNAViewer* viewer = observers.value(name);
    if (values.empty() || !viewer)
        return;
    const QString written = name + QLatin1Char('/') + part;
    const bool pending = heldBack && (heldBack->written.contains(name) || heldBack->written.contains(written));
    if (!pending && holds(*viewer)) {
        // Storing them would change nothing; the announcement of a viewer that is updated
        // still goes out as it would after a store.
        publish(name, false, quiet, QString(), [](VNAViewer*) {});
        return;
    }
    // The change owns a copy of the numbers (it may run after the computation's vectors are
    // gone), made once: a plain capture of the const reference would hold a const vector,
    // which every later move of the change copies whole.
    publish(name, false, quiet, written,
            [values = Numbers(values), store](VNAViewer* target) mutable { store(*target, std::move(values)); });
}

// Each change owns its values: it may run after the computation's lists are gone.
void VNAModel::setViewerFrequency(const QString& name, const QVariantList& values, bool quiet)
{
    publish(name, values.isEmpty(), quiet, name, [values](VNAViewer* viewer) { viewer->setFrequency(values); });
}

void VNAModel::setViewerLimit(const QString& name, const QVariantList& values, const QString& limit, bool quiet)
{
    publish(name, values.isEmpty(), quiet, name,
            [values, limit](VNAViewer* viewer) { viewer->setLimit(limit, values); });
}

void VNAModel::setViewerSeries(const QString& name, const QVariantList& values, int index, bool quiet)
{
    publish(name, values.isEmpty(), quiet, name, [values, index](VNAViewer* viewer) {
        viewer->Set(QStringLiteral("plot"), QVariantMap{{QString::number(index), values}});
    });
}

void VNAModel::setViewerFrequencyNumbers(const QString& name, const Numbers& values, bool quiet)
{
    publishNumbers(
        name, QStringLiteral("frequency"), values, quiet,
        [&values](const VNAViewer& viewer) { return viewer.holdsFrequencyNumbers(values); },
        [](VNAViewer& viewer, Numbers numbers) { viewer.setFrequencyNumbers(std::move(numbers)); });
}

void VNAModel::setViewerLimitNumbers(const QString& name, const Numbers& values, const QString& limit, bool quiet)
{
    publishNumbers(
        name, QStringLiteral("limit ") + limit, values, quiet,
        [&](const VNAViewer& viewer) { return viewer.holdsLimitNumbers(limit, values); },
        [limit](VNAViewer& viewer, Numbers numbers) { viewer.setLimitNumbers(limit, std::move(numbers)); });
}

void VNAModel::setViewerSeriesNumbers(const QString& name, const Numbers& values, int index, bool quiet)
{
    publishNumbers(
        name, QStringLiteral("series %1").arg(index), values, quiet,
        [&](const VNAViewer& viewer) { return viewer.holdsDataNumbers(index, values); },
        [index](VNAViewer& viewer, Numbers numbers) { viewer.setDataNumbers(index, std::move(numbers)); });
}

void VNAModel::setViewerMap(const QString& name, const QString& key, const QVariantMap& map, bool quiet)
{
    publish(name, map.isEmpty(), quiet, name, [key, map](VNAViewer* viewer) { viewer->Set(key, map); });
}

// ---- Computations of the test types ---------------------------------------------------
// Each test type's computations have their own source: VNAModelUncorrected.cpp (types 1
// and 4), VNAModelResidual.cpp and VNAModelAccuracy.cpp (types 4 and 5),
// VNAModelAttenuator.cpp (type 2).

void VNAModel::calcExample()
{
    qDebug() << "calcExample";
}
