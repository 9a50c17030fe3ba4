/*
 * Binds page scripts to a test's viewers: registration attaches script expressions to a viewer,
 * update() announces the changed ones, and GetNewData() answers with their data. These steps share
 * the `observers` map, which must be filled first, since a registration for a name not in it is
 * dropped with a debug line. The working slots pass lambdas to guarded(), while registerObserver()
 * and newData() stay unguarded so that their exceptions reach the calling slot's guard.
 */
#include "TemplateAccTest.h"

#include <QDebug>

namespace {

const QString kTableResult = QStringLiteral("table_result");

} // namespace

TemplateAccTest::TemplateAccTest(QObject* parent)
    : QObject(parent)
{
}

TemplateAccTest::~TemplateAccTest() = default;

void TemplateAccTest::regObserver(const QString& name_object_js, const QString& name_object_qt,
                                  const QVariantMap& arg)
{
    guarded("regObserver", [&] { registerObserver(name_object_js, name_object_qt, arg); });
}

void TemplateAccTest::regObserver(const QString& name_object_js, const QString& name_object_qt)
{
    guarded("regObserver", [&] { registerObserver(name_object_js, name_object_qt, QVariantMap()); });
}

void TemplateAccTest::registerObserver(const QString& name_object_js, const QString& name_object_qt,
                                       const QVariantMap& arg)
{
    // Registration needs the exact name, whereas newData() accepts any name containing it:
    // "table_result_2" is looked up among the viewers here.
    if (name_object_qt == kTableResult) {
        regObserverTableResult(name_object_js, arg);
        return;
    }
    const QSharedPointer<VNAViewer> viewer = observers.value(name_object_qt);
    if (!viewer) {
        // Before init() the page's registrations have nothing to bind to.
        qDebug() << "regObserver: " << name_object_qt << name_object_js << " not found";
        return;
    }
    viewer->addDescription(name_object_js);
}

void TemplateAccTest::SetMarker(const QString& name_plot, int num_masker, double frequency_l, double frequency_r)
{
    guarded("SetMarker", [&] {
        const QSharedPointer<VNAViewer> viewer = observers.value(name_plot);
        if (!viewer)
            return;
        // Written as a negation so that a NaN frequency_r, which fails both comparisons, is
        // ignored too; (5, 3) is ignored, (5, -1) and (3, 5) pass.
        if (!(frequency_r > frequency_l || frequency_r == -1))
            return;
        if (viewer->SetMarker(num_masker, frequency_l, frequency_r))
            announce(name_plot, *viewer);
    });
}

void TemplateAccTest::update()
{
    guarded("update", [&] {
        // A page handler reached through a direct connection runs inside the loop: walk a
        // copy of the map.
        const QMap<QString, QSharedPointer<VNAViewer>> viewers = observers;
        for (auto it = viewers.cbegin(); it != viewers.cend(); ++it) {
            if (it.value() && it.value()->isChanged())
                announce(it.key(), *it.value());
        }
        // If this or a viewer above throws, signalEndUpdate is not emitted and the page gets
        // signalError instead.
        updateTableResult();
        qDebug() << "emit signalEndUpdate()";
        emit signalEndUpdate();
    });
}

QVariantMap TemplateAccTest::GetNewData(const QString& name)
{
    return guarded("GetNewData", QVariantMap(), [&] { return newData(name); });
}

QVariantMap TemplateAccTest::newData(const QString& name)
{
    const auto it = observers.constFind(name);
    // A name entered with a null viewer answers an empty map and does not fall through to the
    // table.
    if (it != observers.constEnd())
        return it.value() ? it.value()->Get() : QVariantMap();
    if (name.contains(kTableResult))
        return getTableResult();
    return QVariantMap();
}

void TemplateAccTest::clear()
{
}

void TemplateAccTest::Remove()
{
    emit finished();
}

void TemplateAccTest::regObserverTableResult(const QString&, const QVariantMap&)
{
}

void TemplateAccTest::updateTableResult()
{
}

QVariantMap TemplateAccTest::getTableResult()
{
    return QVariantMap();
}

std::function<void()> TemplateAccTest::restorePoint()
{
    // Copies the map, not the viewers: the shared pointers keep them alive, but changes made
    // inside a viewer are not undone.
    const QMap<QString, QSharedPointer<VNAViewer>> saved = observers;
    return [this, saved] { observers = saved; };
}

void TemplateAccTest::announce(const QString& name, const VNAViewer& viewer)
{
    // A viewer without script expressions emits nothing, even when it has changed.
    for (int i = 0; i < viewer.descriptionCount(); ++i)
        emit signalUpdateModel(name, viewer.getDescription(i));
}

void TemplateAccTest::reportError(const char* slot, const QString& message)
{
    if (slot)
        qWarning().noquote() << QStringLiteral("%1: %2(): %3")
                                    .arg(QLatin1String(metaObject()->className()), QLatin1String(slot), message);
    emit signalError(message);
}
